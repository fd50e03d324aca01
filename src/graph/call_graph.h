// The programs of a run as one graph, the common ground of the DOT,
// Mermaid and SVG writers: a cluster per program (per file in legacy
// mode), a node per unit and per callee without a unit, an edge per link.
// Every text is UTF-8.
#ifndef TREVICA_GRAPH_CALL_GRAPH_H_
#define TREVICA_GRAPH_CALL_GRAPH_H_

#include <string>
#include <vector>

#include "core/program_model.h"

namespace trevica {

enum class NodeKind {
  kSection,
  kParagraph,
  kEntry,
  kProgram,  // a callee without a unit that a CALL or CICS link names
  kName,     // a callee without a unit that a PERFORM or SORT names
};

struct GraphNode {
  std::string label;
  NodeKind kind = NodeKind::kSection;
  bool root = false;
  int cluster = -1;
};

struct GraphEdge {
  int from = -1;
  int to = -1;
  std::string label;    // "THRU B", the count when above 1, or both
  bool dashed = false;  // CALL and CICS links
  bool dotted = false;  // SORT procedures
  bool across = false;  // to another program of the run
};

struct GraphCluster {
  std::string label;
  std::vector<int> nodes;
};

struct CallGraph {
  std::vector<GraphCluster> clusters;
  std::vector<GraphNode> nodes;
  std::vector<GraphEdge> edges;
};

// The graph of |run|. A link with Link::program set goes to that
// program's entry (ProgramRef::entry) when it has one. A link written
// outside every unit has no edge.
CallGraph BuildCallGraph(const RunModel& run);

// "THRU B", "3" or "THRU B, 3": the label of a link's edge.
std::string EdgeLabel(const std::string& thru_utf8, std::uint32_t count);

}  // namespace trevica

#endif  // TREVICA_GRAPH_CALL_GRAPH_H_
