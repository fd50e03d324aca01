/*
 * Turns a call graph into the text of a Mermaid flowchart. The subgraphs come first, each
 * top-level cluster writing its nodes and then its inner clusters by recursion; the edges follow,
 * and last the class lines that colour the nodes. The three parts are tied together by ids made
 * from indices, n0 for node 0 and c0 for cluster 0, so names appear only inside quoted labels. A
 * node is declared only through the cluster that lists it.
 */
#include "graph/mermaid_writer.h"

namespace trevica {

namespace {

// The brackets around a node's label for its shape.
struct Shape {
  const char* open;
  const char* close;
};
Shape ShapeOf(NodeKind kind) {
  switch (kind) {
    case NodeKind::kSection:
      return {"[", "]"};
    case NodeKind::kParagraph:
      return {"(", ")"};
    case NodeKind::kEntry:
      return {"{{", "}}"};
    case NodeKind::kProgram:
      return {"[[", "]]"};
    case NodeKind::kName:
      return {"([", "])"};
  }
  // The switch has no default, so a compiler that checks switches can report a kind added later.
  // Until it gets a case, such a kind is drawn as a rectangle.
  return {"[", "]"};
}

}  // namespace

void AppendMermaidString(std::string_view text, std::string* out) {
  out->push_back('"');
  for (char c : text) {
    // Plain char may be signed, and then the bytes of a UTF-8 character would be negative and
    // count as control characters below. As unsigned values they are 0x80 or more and pass
    // through.
    unsigned char b = static_cast<unsigned char>(c);
    // Inside quotes only these characters mean something to Mermaid or to
    // the HTML it makes of a label: they go in as entity codes.
    switch (c) {
      // Each input byte is looked at once, so the # that starts a code is not escaped again: A<"B"
      // becomes A#lt;#quot;B#quot;. The continue goes on to the next byte of the loop, past the
      // push_back after the switch.
      case '"':
        out->append("#quot;");
        continue;
      case '#':
        out->append("#35;");
        continue;
      case '&':
        out->append("#amp;");
        continue;
      case '<':
        out->append("#lt;");
        continue;
      case '>':
        out->append("#gt;");
        continue;
      case '`':
        out->append("#96;");
        continue;
      case '|':
        out->append("#124;");
        continue;
      default:
        break;
    }
    // A line break inside a label would split the statement, so control characters become spaces.
    out->push_back(b < 0x20 || b == 0x7F ? ' ' : c);
  }
  out->push_back('"');
}

namespace {

void AppendNode(const CallGraph& graph, int n, const std::string& indent,
                std::string* out) {
  const GraphNode& node = graph.nodes[static_cast<std::size_t>(n)];
  Shape shape = ShapeOf(node.kind);
  *out += indent + "n" + std::to_string(n) + shape.open;
  AppendMermaidString(node.label, out);
  *out += shape.close;
  *out += "\n";
}

// Cluster |c| as a subgraph, with the subgraphs of its sections.
void AppendSubgraph(const CallGraph& graph, int c, const std::string& indent,
                    std::string* out) {
  const GraphCluster& cluster = graph.clusters[static_cast<std::size_t>(c)];
  *out += indent + "subgraph c" + std::to_string(c) + " [";
  AppendMermaidString(cluster.label, out);
  const std::string inner = indent + "  ";
  *out += "]\n" + inner + "direction TB\n";
  // The head goes first and is left out of the loop after it, so it is declared once even when
  // cluster.nodes contains it. A negative head means the cluster has none.
  if (cluster.head >= 0) AppendNode(graph, cluster.head, inner, out);
  for (int n : cluster.nodes)
    if (n != cluster.head) AppendNode(graph, n, inner, out);
  for (int within : cluster.clusters) AppendSubgraph(graph, within, inner, out);
  *out += indent + "end\n";
}

}  // namespace

std::string GraphMermaid(const CallGraph& graph) {
  std::string out = "flowchart TB\n";
  for (std::size_t c = 0; c < graph.clusters.size(); ++c)
    if (graph.clusters[c].parent < 0)
      AppendSubgraph(graph, static_cast<int>(c), "  ", &out);
  // Edges after every subgraph, so that an edge to another program does
  // not pull its target into the subgraph of the caller.
  for (const GraphEdge& edge : graph.edges) {
    out += "  n" + std::to_string(edge.from);
    // The first match wins, so the three verbs keep their own arrows even on an edge that is also
    // dashed or dotted.
    out += edge.verb == LinkVerb::kGoto         ? " ==>"
           : edge.verb == LinkVerb::kAlter      ? " ==o"
           : edge.verb == LinkVerb::kCicsHandle ? " -.-x"
           : edge.dashed                        ? " -.->"
           : edge.dotted                        ? " --o"
                                                : " -->";
    if (!edge.label.empty()) {
      out += "|";
      AppendMermaidString(edge.label, &out);
      out += "|";
    }
    out += " n" + std::to_string(edge.to) + "\n";
  }
  // The ids are joined by commas, as in n0,n3. The class line is written only for a list with
  // something in it, because the statement needs at least one id.
  std::string roots;
  for (std::size_t n = 0; n < graph.nodes.size(); ++n) {
    if (!graph.nodes[n].root) continue;
    if (!roots.empty()) roots += ",";
    roots += "n" + std::to_string(n);
  }
  out += "  classDef root stroke-width:3px,fill:#ffd966\n";
  out += "  classDef program fill:#fde9d9\n";
  out += "  classDef name stroke-dasharray:4 3\n";
  if (!roots.empty()) out += "  class " + roots + " root\n";
  std::string programs, names;
  for (std::size_t n = 0; n < graph.nodes.size(); ++n) {
    std::string* list = graph.nodes[n].kind == NodeKind::kProgram ? &programs
                        : graph.nodes[n].kind == NodeKind::kName  ? &names
                                                                  : nullptr;
    if (!list) continue;
    if (!list->empty()) *list += ",";
    *list += "n" + std::to_string(n);
  }
  if (!programs.empty()) out += "  class " + programs + " program\n";
  if (!names.empty()) out += "  class " + names + " name\n";
  // Written after the other classes, and here the definition too appears only when a node needs
  // it.
  std::string unreachable;
  for (std::size_t n = 0; n < graph.nodes.size(); ++n) {
    if (!graph.nodes[n].unreachable) continue;
    if (!unreachable.empty()) unreachable += ",";
    unreachable += "n" + std::to_string(n);
  }
  if (!unreachable.empty()) {
    out += "  classDef unreachable fill:#eeeeee,color:#888888,stroke:#aaaaaa\n";
    out += "  class " + unreachable + " unreachable\n";
  }
  return out;
}

}  // namespace trevica
