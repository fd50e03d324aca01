// The programs of a run as one graph, the common ground of the DOT,
// Mermaid and SVG writers: a cluster per program (per file in legacy
// mode), within it a cluster per section that has a drawn paragraph
// (the section's own node first, then its paragraphs), a node per unit
// and per callee without a unit, an edge per link. The end of a THRU
// range that is only that (FoldedRangeEnds) has no node. Every text is
// UTF-8.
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
  bool unreachable = false;  // --modern: a unit control never reaches
  int cluster = -1;
};

struct GraphEdge {
  int from = -1;
  int to = -1;
  std::string label;    // "THRU B", the count when above 1, or both
  bool dashed = false;  // CALL and CICS links
  bool dotted = false;  // SORT procedures
  bool across = false;  // to another program of the run
  // The cluster of the section |to| heads, when the edge enters it from
  // outside; -1 otherwise.
  int to_cluster = -1;
  LinkVerb verb = LinkVerb::kPerform;  // GO TO, ALTER and handlers look apart
};

struct GraphCluster {
  std::string label;
  std::vector<int> nodes;     // its own, not those of the clusters within
  std::vector<int> clusters;  // the clusters within it, in order
  int parent = -1;            // -1 for a program's cluster
  int head = -1;              // a section's cluster: the section's node
};

struct CallGraph {
  std::vector<GraphCluster> clusters;
  std::vector<GraphNode> nodes;
  std::vector<GraphEdge> edges;
};

// The graph of |run|. A link with Link::program set goes to that
// program's entry (ProgramRef::entry) when it has one. A call through a data
// name given literals (ProgramCall::values) has an edge to each of them
// instead: to the program the literal names, or to a callee node of the
// literal. A link written outside every unit has no edge.
CallGraph BuildCallGraph(const RunModel& run);

// Per unit of |program|, whether it is folded into the edges of its
// ranges: a paragraph whose body is the single statement EXIT, the THRU
// end of some link and the target of none.
std::vector<bool> FoldedRangeEnds(const Program& program);

// A graph of more nodes than this is drawn with a line on standard error
// that says so.
constexpr std::size_t kLargeGraphNodes = 2000;

// "THRU B", "3" or "THRU B, 3": the label of a link's edge.
std::string EdgeLabel(const std::string& thru_utf8, std::uint32_t count);

}  // namespace trevica

#endif  // TREVICA_GRAPH_CALL_GRAPH_H_
