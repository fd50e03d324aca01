// --callers=NAME --level=program: the reverse tree of the programs that
// start NAME, up to the jobs that start them, on the console. NAME (a
// program, an external or a procedure) stands at the root; below it every
// program, procedure or job with a call to it, by the verb of the call;
// below each the same for it, and so on up to the jobs (which nothing
// starts). A node already on the path from the root is marked "(R)" and
// not followed again, and one whose callers were listed before ends in
// " [see NNNNN]", the number of the line that listed them.
#ifndef TREVICA_GRAPH_PROGRAM_CALLERS_VIEW_H_
#define TREVICA_GRAPH_PROGRAM_CALLERS_VIEW_H_

#include <string_view>

#include "graph/program_graph.h"

namespace trevica {

class Console;

// Shows the tree of |name| (compared in upper case) after a line naming
// it. When no node has that name, says so on standard error and returns
// false.
bool ShowProgramCallers(const ProgramGraph& graph, std::string_view name,
                        Console* console);

}  // namespace trevica

#endif  // TREVICA_GRAPH_PROGRAM_CALLERS_VIEW_H_
