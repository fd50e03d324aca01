#include "graph/dot_writer.h"

namespace trevica {

namespace {

const char* NodeStyle(const GraphNode& node) {
  switch (node.kind) {
    case NodeKind::kSection:
      return node.root
                 ? "shape=box, style=\"filled,bold\", penwidth=2.5, fillcolor=\"#ffd966\""
                 : "shape=box, style=filled, fillcolor=\"#dae8fc\"";
    case NodeKind::kParagraph:
      return node.root
                 ? "shape=box, style=\"rounded,filled,bold\", penwidth=2.5, fillcolor=\"#ffd966\""
                 : "shape=box, style=\"rounded,filled\", fillcolor=\"#ffffff\"";
    case NodeKind::kEntry:
      return node.root
                 ? "shape=house, style=\"filled,bold\", penwidth=2.5, fillcolor=\"#ffd966\""
                 : "shape=house, style=filled, fillcolor=\"#d5e8d4\"";
    case NodeKind::kProgram:
      return "shape=component, style=filled, fillcolor=\"#fde9d9\"";
    case NodeKind::kName:
      return "shape=box, style=\"rounded,dashed\"";
  }
  return "shape=box";
}

}  // namespace

void AppendDotString(std::string_view text, std::string* out) {
  out->push_back('"');
  for (char c : text) {
    unsigned char b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      // A backslash would otherwise start an escape such as \N or \l.
      out->push_back('\\');
      out->push_back(c);
    } else if (b < 0x20 || b == 0x7F) {
      out->push_back(' ');
    } else {
      out->push_back(c);
    }
  }
  out->push_back('"');
}

std::string GraphDot(const CallGraph& graph) {
  std::string out =
      "digraph trevica {\n"
      "  charset=\"UTF-8\";\n"
      "  rankdir=TB;\n"
      "  newrank=true;\n"
      "  node [fontname=\"Helvetica\", fontsize=12];\n"
      "  edge [fontname=\"Helvetica\", fontsize=10];\n";
  for (std::size_t c = 0; c < graph.clusters.size(); ++c) {
    const GraphCluster& cluster = graph.clusters[c];
    out += "  subgraph cluster_" + std::to_string(c) + " {\n    label=";
    AppendDotString(cluster.label, &out);
    out +=
        ";\n    fontname=\"Helvetica-Bold\";\n    style=rounded;\n    color=\"#888888\";\n";
    for (int n : cluster.nodes) {
      const GraphNode& node = graph.nodes[static_cast<std::size_t>(n)];
      out += "    n" + std::to_string(n) + " [label=";
      AppendDotString(node.label, &out);
      out += ", ";
      out += NodeStyle(node);
      out += "];\n";
    }
    // Roots on the first rank of their program.
    std::string roots;
    for (int n : cluster.nodes)
      if (graph.nodes[static_cast<std::size_t>(n)].root)
        roots += " n" + std::to_string(n) + ";";
    if (!roots.empty()) out += "    { rank=min;" + roots + " }\n";
    out += "  }\n";
  }
  for (const GraphEdge& edge : graph.edges) {
    out +=
        "  n" + std::to_string(edge.from) + " -> n" + std::to_string(edge.to);
    std::string attributes;
    if (!edge.label.empty()) {
      attributes += "label=";
      AppendDotString(edge.label, &attributes);
    }
    auto add = [&](const char* a) {
      if (!attributes.empty()) attributes += ", ";
      attributes += a;
    };
    if (edge.dashed) add("style=dashed");
    if (edge.dotted) add("style=dotted");
    if (edge.across) add("color=\"#1f5fbf\", penwidth=1.5");
    if (!attributes.empty()) out += " [" + attributes + "]";
    out += ";\n";
  }
  out += "}\n";
  return out;
}

}  // namespace trevica
