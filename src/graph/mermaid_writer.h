// The graph of a run as a Mermaid flowchart.
#ifndef TREVICA_GRAPH_MERMAID_WRITER_H_
#define TREVICA_GRAPH_MERMAID_WRITER_H_

#include <string>
#include <string_view>

#include "core/program_model.h"
#include "graph/call_graph.h"

namespace trevica {

// "flowchart TB", a subgraph per program, generated ids (c0.., n0..) and
// every name only in a quoted label with its special characters as entity
// codes. Sections are rectangles, paragraphs rounded, entries hexagons,
// called programs subroutine boxes, other callees stadiums; roots get the
// class "root"; CALL and CICS edges are dotted arrows, SORT edges end in
// a circle.
std::string GraphMermaid(const CallGraph& graph);
inline std::string RunMermaid(const RunModel& run) {
  return GraphMermaid(BuildCallGraph(run));
}

// The largest document Mermaid's renderers draw (its maxTextSize), in
// characters.
constexpr std::size_t kMermaidLargest = 50000;

// Appends |text| (UTF-8) as a quoted Mermaid label.
void AppendMermaidString(std::string_view text, std::string* out);

}  // namespace trevica

#endif  // TREVICA_GRAPH_MERMAID_WRITER_H_
