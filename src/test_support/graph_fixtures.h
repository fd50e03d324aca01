// Runs shaped like real ones for the graph writers: a program of sections,
// a program of paragraphs with THRU, CALL, CICS and SORT, Japanese names in
// Shift-JIS and UTF-8, names full of quotes and syntax, and programs that
// call each other. Legacy runs come from real scans of sources; modern
// ones are built as the modern scanner fills the model.
#ifndef TREVICA_TEST_SUPPORT_GRAPH_FIXTURES_H_
#define TREVICA_TEST_SUPPORT_GRAPH_FIXTURES_H_

#include <string>
#include <vector>

#include "core/program_model.h"

namespace trevica {

struct GraphFixture {
  std::string name;
  RunModel run;  // with LinkProgramsOfRun applied
};

std::vector<GraphFixture> GraphFixtures();

// One of them by name.
RunModel GraphFixtureRun(const std::string& name);

}  // namespace trevica

#endif  // TREVICA_TEST_SUPPORT_GRAPH_FIXTURES_H_
