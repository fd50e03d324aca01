// The graph of a run in Graphviz's DOT language.
#ifndef TREVICA_GRAPH_DOT_WRITER_H_
#define TREVICA_GRAPH_DOT_WRITER_H_

#include <string>
#include <string_view>

#include "core/program_model.h"
#include "graph/call_graph.h"

namespace trevica {

// One digraph, roots at the left and what they reach to the right (a call
// tree is far wider than deep): a cluster per program, within it a
// cluster per section of drawn paragraphs, its section's node ranked
// before them (by invisible edges), generated node ids (n0, n1, ...) and
// every name only in an escaped label. Sections are boxes, paragraphs
// rounded boxes, entries houses, called programs components, other
// callees dashed rounded boxes; roots are drawn bold and filled; CALL and
// CICS edges are dashed, SORT edges dotted, edges to another program blue,
// and an edge that performs a section ends at its cluster (lhead). A
// cluster "cluster_legend" shows one sample of each kind of node and
// edge there is (ids legend_...).
std::string GraphDot(const CallGraph& graph);
inline std::string RunDot(const RunModel& run) {
  return GraphDot(BuildCallGraph(run));
}

// Appends |text| (UTF-8) as a quoted DOT string.
void AppendDotString(std::string_view text, std::string* out);

}  // namespace trevica

#endif  // TREVICA_GRAPH_DOT_WRITER_H_
