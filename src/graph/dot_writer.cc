/*
 * Turns a CallGraph into the text of a Graphviz DOT digraph. GraphDot appends to one string in
 * order: the graph settings, the clusters from the outermost inwards with their nodes, the edges,
 * and last a legend. A node is known in the text by "n" and its index in the graph's node list, a
 * cluster by "cluster_" and its index, so edges and cluster references agree with the nodes as
 * long as the lists keep their order. The graph itself is only read.
 */
#include "graph/dot_writer.h"

#include <iterator>

namespace trevica {

namespace {

// Gives a bare attribute list, without brackets or a leading comma, which the callers join into
// their own. The legend takes its samples from here too, so a changed colour or shape shows in
// both places. Being a root makes no difference to a called program or a plain name.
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
  // Reached only for a kind that none of the cases names.
  return "shape=box";
}

}  // namespace

void AppendDotString(std::string_view text, std::string* out) {
  out->push_back('"');
  for (char c : text) {
    // Where char is signed, a byte from 0x80 up would be negative and pass for a control
    // character; as unsigned, the bytes of a UTF-8 sequence go through unchanged.
    unsigned char b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      // A backslash would otherwise start an escape such as \N or \l.
      out->push_back('\\');
      out->push_back(c);
    } else if (b < 0x20 || b == 0x7F) {
      // A line break or tab in a name becomes a blank, so the string stays on one line.
      out->push_back(' ');
    } else {
      out->push_back(c);
    }
  }
  out->push_back('"');
}

namespace {

// A unit that control never reaches is greyed.
constexpr const char* kUnreachableStyle =
    ", color=\"#aaaaaa\", fontcolor=\"#888888\", fillcolor=\"#eeeeee\"";

void AppendNode(const CallGraph& graph, int n, const std::string& indent,
                std::string* out) {
  const GraphNode& node = graph.nodes[static_cast<std::size_t>(n)];
  *out += indent + "n" + std::to_string(n) + " [label=";
  AppendDotString(node.label, out);
  *out += ", ";
  *out += NodeStyle(node);
  // This must follow the node's own style: Graphviz takes the last value of a repeated attribute,
  // so the grey fill replaces the one from NodeStyle while the shape stays.
  if (node.unreachable) *out += kUnreachableStyle;
  *out += "];\n";
}

// Cluster |c| with the clusters within it.
void AppendCluster(const CallGraph& graph, int c, const std::string& indent,
                   std::string* out) {
  const GraphCluster& cluster = graph.clusters[static_cast<std::size_t>(c)];
  // The nesting alone decides the kind: a cluster with a parent is drawn as a section, one without
  // as a program.
  const bool section = cluster.parent >= 0;
  *out += indent + "subgraph cluster_" + std::to_string(c) + " {\n";
  const std::string inner = indent + "  ";
  // A section's name is its node's label, the first in its cluster.
  *out += inner + "label=";
  AppendDotString(section ? "" : cluster.label, out);
  *out += section
              ? ";\n" + inner + "style=\"rounded,filled\";\n" + inner +
                    "fillcolor=\"#f4f7fb\";\n" + inner + "color=\"#9fb3cc\";\n"
              : ";\n" + inner + "fontname=\"Helvetica-Bold\";\n" + inner +
                    "style=rounded;\n" + inner + "color=\"#888888\";\n";
  // The section's own node first.
  if (cluster.head >= 0) AppendNode(graph, cluster.head, inner, out);
  for (int n : cluster.nodes)
    if (n != cluster.head) AppendNode(graph, n, inner, out);
  // Recursion ends only if the clusters form a tree; one that its parent does not list is not
  // written.
  for (int within : cluster.clusters) AppendCluster(graph, within, inner, out);
  // The section's node ranks before its paragraphs, which stand in a
  // column beside it: the cluster reads as the section and its parts.
  if (cluster.head >= 0)
    for (int n : cluster.nodes)
      if (n != cluster.head)
        *out += inner + "n" + std::to_string(cluster.head) + " -> n" +
                std::to_string(n) + " [style=invis];\n";
  if (!section) {
    // Roots on the first rank of their program.
    std::string roots;
    // Each root adds its own leading blank and semicolon: nodes 0 and 3 give "{ rank=min; n0; n3;
    // }".
    for (int n : cluster.nodes)
      if (graph.nodes[static_cast<std::size_t>(n)].root)
        roots += " n" + std::to_string(n) + ";";
    if (!roots.empty()) *out += inner + "{ rank=min;" + roots + " }\n";
  }
  *out += indent + "}\n";
}

// The legend: a sample of each kind of node and edge the graph has.
void AppendLegend(const CallGraph& graph, std::string* out) {
  // Indexed by the numeric value of NodeKind, so each value must stay below 5; a further kind
  // needs a larger array and a row in kSamples.
  bool kinds[5] = {};
  bool root = false;
  bool perform = false, call = false, sort = false, across = false;
  bool go_to = false, alter = false, handle = false, unreachable = false;
  for (const GraphNode& node : graph.nodes) {
    kinds[static_cast<int>(node.kind)] = true;
    root = root || node.root;
    unreachable = unreachable || node.unreachable;
  }
  for (const GraphEdge& edge : graph.edges) {
    go_to = go_to || edge.verb == LinkVerb::kGoto;
    alter = alter || edge.verb == LinkVerb::kAlter;
    handle = handle || edge.verb == LinkVerb::kCicsHandle;
    // PERFORM is what remains when an edge is neither dashed, dotted nor a jump. The flags do not
    // exclude each other: a dashed edge that is also across brings in two samples.
    perform = perform || (!edge.dashed && !edge.dotted && !JumpsTo(edge.verb));
    call = call || edge.dashed;
    sort = sort || edge.dotted;
    across = across || edge.across;
  }
  if (graph.nodes.empty()) return;
  *out +=
      "  subgraph cluster_legend {\n    label=\"legend\";\n"
      "    fontname=\"Helvetica-Bold\";\n    style=dashed;\n"
      "    color=\"#aaaaaa\";\n";
  static const struct {
    NodeKind kind;
    const char* id;
    const char* label;
  } kSamples[] = {
      {NodeKind::kSection, "legend_section", "section"},
      {NodeKind::kParagraph, "legend_paragraph", "paragraph"},
      {NodeKind::kEntry, "legend_entry", "program entry"},
      {NodeKind::kProgram, "legend_program", "called program"},
      {NodeKind::kName, "legend_name", "name without a unit"},
  };
  // The sample written last. Invisible edges chain the samples so that they get successive ranks;
  // with only sections and called programs present, legend_section links straight to
  // legend_program.
  std::string previous;
  for (const auto& sample : kSamples) {
    if (!kinds[static_cast<int>(sample.kind)]) continue;
    GraphNode node;
    node.kind = sample.kind;
    *out += std::string("    ") + sample.id + " [label=\"" + sample.label +
            "\", " + NodeStyle(node) + "];\n";
    if (!previous.empty())
      *out += "    " + previous + " -> " + sample.id + " [style=invis];\n";
    previous = sample.id;
  }
  if (root) {
    GraphNode node;
    node.kind = NodeKind::kParagraph;
    node.root = true;
    *out += std::string("    legend_root [label=\"root\", ") + NodeStyle(node) +
            "];\n";
    if (!previous.empty())
      *out += "    " + previous + " -> legend_root [style=invis];\n";
    previous = "legend_root";
  }
  // Ends the chain of node samples, so it leaves the previous sample as it is; the edge samples
  // below are not linked to it.
  if (unreachable) {
    GraphNode node;
    node.kind = NodeKind::kParagraph;
    *out += std::string("    legend_unreachable [label=\"unreachable\", ") +
            NodeStyle(node) + kUnreachableStyle + "];\n";
    if (!previous.empty())
      *out += "    " + previous + " -> legend_unreachable [style=invis];\n";
  }
  static const struct {
    const char* id;
    const char* label;
    const char* style;
  } kEdges[] = {
      {"perform", "PERFORM", ""},
      {"call", "CALL, CICS LINK/XCTL", ", style=dashed"},
      {"sort", "SORT procedure", ", style=dotted"},
      {"across", "to another program", ", color=\"#1f5fbf\", penwidth=1.5"},
      {"goto", "GO TO", ", color=\"#c0392b\""},
      {"alter", "ALTER", ", color=\"#8e44ad\", style=bold, arrowhead=odiamond"},
      {"handle", "CICS handler", ", color=\"#d68910\", arrowhead=dot"},
  };
  // Matched to kEdges by position: both need the same order and length, since the loop runs over
  // the size of kEdges and indexes this array with it.
  const bool present[] = {perform, call, sort, across, go_to, alter, handle};
  for (std::size_t e = 0; e < std::size(kEdges); ++e) {
    if (!present[e]) continue;
    // DOT draws an edge only between two nodes, so each edge sample gets a pair of tiny points as
    // its ends.
    const std::string from = std::string("legend_") + kEdges[e].id + "_from";
    const std::string to = std::string("legend_") + kEdges[e].id + "_to";
    *out += "    " + from + " [label=\"\", shape=point, width=0.05];\n";
    *out += "    " + to + " [label=\"\", shape=point, width=0.05];\n";
    *out += "    " + from + " -> " + to + " [label=\"" + kEdges[e].label +
            "\"" + kEdges[e].style + "];\n";
  }
  *out += "  }\n";
}

}  // namespace

std::string GraphDot(const CallGraph& graph) {
  std::string out =
      "digraph trevica {\n"
      "  charset=\"UTF-8\";\n"
      "  rankdir=LR;\n"
      "  newrank=true;\n"
      "  compound=true;\n"
      "  node [fontname=\"Helvetica\", fontsize=12];\n"
      "  edge [fontname=\"Helvetica\", fontsize=10];\n";
  // Starts only at clusters without a parent; AppendCluster reaches the nested ones, which would
  // otherwise be written twice.
  for (std::size_t c = 0; c < graph.clusters.size(); ++c)
    if (graph.clusters[c].parent < 0)
      AppendCluster(graph, static_cast<int>(c), "  ", &out);
  // Both ends should be nodes that some cluster has written: Graphviz creates a plain node for an
  // id it has not met.
  for (const GraphEdge& edge : graph.edges) {
    out +=
        "  n" + std::to_string(edge.from) + " -> n" + std::to_string(edge.to);
    std::string attributes;
    if (!edge.label.empty()) {
      attributes += "label=";
      AppendDotString(edge.label, &attributes);
    }
    auto add = [&](const std::string& a) {
      if (!attributes.empty()) attributes += ", ";
      attributes += a;
    };
    if (edge.dashed) add("style=dashed");
    if (edge.dotted) add("style=dotted");
    // The order of these additions matters, as the last value of an attribute counts. A GO TO into
    // another program gets the blue first and then the red, so it is drawn red but keeps the width
    // of 1.5; a dashed edge with the ALTER verb ends up bold.
    if (edge.across) add("color=\"#1f5fbf\", penwidth=1.5");
    // Ends the arrow at the cluster's border instead of at the node; Graphviz heeds lhead only
    // with compound=true, set in the header above.
    if (edge.to_cluster >= 0)
      add("lhead=cluster_" + std::to_string(edge.to_cluster));
    // Control that goes and does not come back, a style per verb.
    if (edge.verb == LinkVerb::kGoto) add("color=\"#c0392b\"");
    if (edge.verb == LinkVerb::kAlter)
      add("color=\"#8e44ad\", style=bold, arrowhead=odiamond");
    if (edge.verb == LinkVerb::kCicsHandle)
      add("color=\"#d68910\", arrowhead=dot");
    // An edge without attributes gets no brackets, as in "n0 -> n1;".
    if (!attributes.empty()) out += " [" + attributes + "]";
    out += ";\n";
  }
  AppendLegend(graph, &out);
  out += "}\n";
  return out;
}

}  // namespace trevica
