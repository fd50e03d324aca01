/*
 * Writes the graph of programs and jobs in two notations, DOT and Mermaid. Both writers list the
 * nodes first, with ids made from their indices, and then the calls, which refer to those ids.
 * They share EdgeText for the label of a call and FromJcl for its line, so both notations show the
 * same facts: a solid line for a call from JCL and a broken one for the rest.
 */
#include "graph/dot_writer.h"
#include "graph/mermaid_writer.h"
#include "graph/program_writers.h"

namespace trevica {

namespace {

const char* DotStyle(ProgramNodeKind kind) {
  switch (kind) {
    case ProgramNodeKind::kProgram:
      return "shape=component, style=filled, fillcolor=\"#fde9d9\"";
    case ProgramNodeKind::kExternal:
      return "shape=component, style=dashed";
    case ProgramNodeKind::kJob:
      return "shape=folder, style=filled, fillcolor=\"#d5e8d4\"";
    case ProgramNodeKind::kProc:
      return "shape=tab, style=filled, fillcolor=\"#dae8fc\"";
  }
  return "shape=box";
}

// The verb, the count when above 1, and how a data name was resolved.
std::string EdgeText(const ProgramEdge& call) {
  // Two sites through X give "call 2 (X)", and a single direct one gives "call".
  std::string text = call.verb;
  if (call.sites.size() > 1) {
    text += ' ';
    text += std::to_string(call.sites.size());
  }
  if (!call.via.empty()) text += " (" + call.via + ")";
  return text;
}

// Compares the verb as text, so these words must match the spelling stored in the graph; a JCL
// verb not listed here is drawn dashed.
bool FromJcl(const ProgramEdge& call) {
  return call.verb == "exec" || call.verb == "exec-proc" ||
         call.verb == "tso-run";
}

}  // namespace

std::string ProgramDot(const ProgramGraph& graph) {
  std::string out =
      "digraph trevica {\n"
      "  charset=\"UTF-8\";\n"
      "  rankdir=LR;\n"
      "  node [fontname=\"Helvetica\", fontsize=12];\n"
      "  edge [fontname=\"Helvetica\", fontsize=10];\n";
  // The id is the position in graph.nodes, the same number that call.from and call.to hold.
  // Skipping or reordering nodes here would attach edges to the wrong boxes.
  for (std::size_t n = 0; n < graph.nodes.size(); ++n) {
    out += "  n" + std::to_string(n) + " [label=";
    AppendDotString(graph.nodes[n].name, &out);
    out += ", ";
    out += DotStyle(graph.nodes[n].kind);
    out += "];\n";
  }
  for (const ProgramEdge& call : graph.calls) {
    out += "  n" + std::to_string(call.from) + " -> n" +
           std::to_string(call.to) + " [label=";
    AppendDotString(EdgeText(call), &out);
    if (!FromJcl(call)) out += ", style=dashed";
    out += "];\n";
  }
  out += "}\n";
  return out;
}

std::string ProgramMermaid(const ProgramGraph& graph) {
  std::string out = "flowchart LR\n";
  for (std::size_t n = 0; n < graph.nodes.size(); ++n) {
    const ProgramNode& node = graph.nodes[n];
    // Programs and externals share these brackets and are told apart by their class alone.
    const char* open = "[[";
    const char* close = "]]";
    if (node.kind == ProgramNodeKind::kJob) {
      open = "[/";
      close = "/]";
    } else if (node.kind == ProgramNodeKind::kProc) {
      open = "[";
      close = "]";
    }
    out += "  n" + std::to_string(n) + open;
    AppendMermaidString(node.name, &out);
    out += close;
    // Attaches the class named after the kind. The classDef lines at the end must use the same
    // words, or the node loses its style.
    out += ":::";
    out += ProgramNodeKindName(node.kind);
    out += "\n";
  }
  for (const ProgramEdge& call : graph.calls) {
    out += "  n" + std::to_string(call.from) +
           (FromJcl(call) ? " -->|" : " -.->|");
    AppendMermaidString(EdgeText(call), &out);
    out += "| n" + std::to_string(call.to) + "\n";
  }
  out += "  classDef program fill:#fde9d9\n";
  out += "  classDef external stroke-dasharray:4 3\n";
  out += "  classDef job fill:#d5e8d4\n";
  out += "  classDef proc fill:#dae8fc\n";
  return out;
}

}  // namespace trevica
