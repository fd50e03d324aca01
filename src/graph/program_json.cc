/*
 * Writes the program graph as one JSON document, appending nodes, calls and unresolved calls in
 * turn to a buffer that is passed to a sink whenever it has grown large enough. Indices into nodes
 * and texts are replaced by the names and paths they stand for, so a reader needs no lookup.
 * ProgramJson uses the same path with a sink that joins the pieces.
 */
#include "graph/json_writer.h"
#include "graph/program_writers.h"

namespace trevica {

namespace {

void Site(const ProgramGraph& graph, const ProgramSite& site,
          std::string* out) {
  *out += "{\"file\": ";
  AppendJsonString(graph.texts[site.file], out);
  *out += ", \"line\": " + std::to_string(site.line) + ", \"step\": ";
  // Index 0 is the empty text that means no step, written as null rather than as an empty string.
  if (site.step == 0)
    *out += "null";
  else
    AppendJsonString(graph.texts[site.step], out);
  *out += "}";
}

}  // namespace

bool ProgramJsonInPieces(const ProgramGraph& graph,
                         const std::function<bool(std::string_view)>& sink) {
  // A lower bound of 1,048,576 bytes: the size is tested only after a whole entry, so a piece can
  // exceed it but never ends inside an entry.
  constexpr std::size_t kPieceBytes = 1 << 20;
  std::string out =
      "{\"version\": 1, \"level\": \"program\",\n \"programs\": [";
  bool ok = true;
  // Hands over what is written so far once it passes a piece's size.
  auto pass_on = [&] {
    // After a refusal ok stays false, so neither this nor the final hand-over calls the sink
    // again.
    if (!ok || out.size() < kPieceBytes) return;
    ok = sink(out);
    // The sink saw a view of this buffer, so it must copy whatever it wants to keep before it
    // returns.
    out.clear();
  };
  for (std::size_t n = 0; n < graph.nodes.size(); ++n) {
    const ProgramNode& node = graph.nodes[n];
    // The separator goes before an entry, which leaves no trailing comma whatever the count.
    out += n == 0 ? "\n  " : ",\n  ";
    out += "{\"name\": ";
    AppendJsonString(node.name, &out);
    out += ", \"source\": ";
    if (node.kind == ProgramNodeKind::kExternal) {
      out += "null, \"line\": null";
    } else {
      AppendJsonString(node.source, &out);
      out += ", \"line\": " + std::to_string(node.line);
    }
    out += ", \"kind\": ";
    AppendJsonString(ProgramNodeKindName(node.kind), &out);
    out += "}";
    pass_on();
  }
  // An empty list closes on the line that opened it, as []; otherwise the bracket gets its own
  // line.
  out += graph.nodes.empty() ? "],\n \"calls\": [" : "\n ],\n \"calls\": [";
  for (std::size_t c = 0; c < graph.calls.size(); ++c) {
    const ProgramEdge& call = graph.calls[c];
    out += c == 0 ? "\n  " : ",\n  ";
    out += "{\"from\": ";
    AppendJsonString(graph.nodes[static_cast<std::size_t>(call.from)].name,
                     &out);
    out += ", \"to\": ";
    AppendJsonString(graph.nodes[static_cast<std::size_t>(call.to)].name, &out);
    out += ", \"verb\": ";
    AppendJsonString(call.verb, &out);
    out += ", \"count\": " + std::to_string(call.sites.size());
    out += ", \"via\": ";
    if (call.via.empty())
      out += "null";
    else
      AppendJsonString(call.via, &out);
    out += ", \"sites\": [";
    for (std::size_t s = 0; s < call.sites.size(); ++s) {
      if (s > 0) out += ", ";
      Site(graph, call.sites[s], &out);
    }
    out += "]}";
    pass_on();
  }
  out += graph.calls.empty() ? "],\n \"unresolved\": ["
                             : "\n ],\n \"unresolved\": [";
  for (std::size_t u = 0; u < graph.unresolved.size(); ++u) {
    const UnresolvedCall& call = graph.unresolved[u];
    out += u == 0 ? "\n  " : ",\n  ";
    out += "{\"from\": ";
    AppendJsonString(call.from, &out);
    out += ", \"name\": ";
    AppendJsonString(call.name, &out);
    out += ", \"file\": ";
    AppendJsonString(graph.texts[call.site.file], &out);
    out += ", \"line\": " + std::to_string(call.site.line) + "}";
    pass_on();
  }
  out += graph.unresolved.empty() ? "]}\n" : "\n ]}\n";
  // The rest goes out whatever its size, so even an empty graph reaches the sink once.
  if (ok) ok = sink(out);
  return ok;
}

std::string ProgramJson(const ProgramGraph& graph) {
  std::string document;
  ProgramJsonInPieces(graph, [&](std::string_view piece) {
    document += piece;
    return true;
  });
  return document;
}

}  // namespace trevica
