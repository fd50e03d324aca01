// The program-level graph of a run (--level=program) as a JSON document,
// in Graphviz's DOT language and as a Mermaid flowchart.
#ifndef TREVICA_GRAPH_PROGRAM_WRITERS_H_
#define TREVICA_GRAPH_PROGRAM_WRITERS_H_

#include <functional>
#include <string>
#include <string_view>

#include "graph/program_graph.h"

namespace trevica {

// {"version": 1, "level": "program", "programs": [...], "calls": [...],
//  "unresolved": [...]}, one node, call or unresolved call per line.
std::string ProgramJson(const ProgramGraph& graph);
// The same document handed to |sink| in pieces of about a megabyte, in
// order, so that a large one is never held whole; stops when |sink|
// returns false, and returns what the last call returned.
bool ProgramJsonInPieces(const ProgramGraph& graph,
                         const std::function<bool(std::string_view)>& sink);

// One digraph: programs are components, externals dashed components, jobs
// folders, procedures tabs; an edge per call labelled with its verb (the
// count after it when above 1, "via" the way a data name was resolved),
// JCL edges solid, CALL and CICS edges dashed.
std::string ProgramDot(const ProgramGraph& graph);

// "flowchart LR" with the same nodes and edges.
std::string ProgramMermaid(const ProgramGraph& graph);

}  // namespace trevica

#endif  // TREVICA_GRAPH_PROGRAM_WRITERS_H_
