#include "graph/call_graph.h"

#include <map>

#include "core/program_links.h"
#include "graph/utf8_text.h"

namespace trevica {

namespace {

NodeKind KindOf(UnitKind kind) {
  switch (kind) {
    case UnitKind::kSection:
      return NodeKind::kSection;
    case UnitKind::kParagraph:
      return NodeKind::kParagraph;
    case UnitKind::kEntry:
      return NodeKind::kEntry;
  }
  return NodeKind::kSection;
}

}  // namespace

std::string EdgeLabel(const std::string& thru_utf8, std::uint32_t count) {
  std::string label;
  if (!thru_utf8.empty()) label = "THRU " + thru_utf8;
  if (count > 1) {
    if (!label.empty()) label += ", ";
    label += std::to_string(count);
  }
  return label;
}

CallGraph BuildCallGraph(const RunModel& run) {
  CallGraph graph;
  Utf8Text text;
  const bool modern = run.mode == ReadingMode::kModern;
  const ProgramIndex index(run);

  // The first node of every program's units and its cluster, by file and
  // program.
  std::vector<std::vector<int>> first_node(run.files.size());
  std::vector<std::vector<int>> cluster_of(run.files.size());
  for (std::size_t f = 0; f < run.files.size(); ++f) {
    const FileModel& file = run.files[f];
    first_node[f].assign(file.programs.size(), -1);
    cluster_of[f].assign(file.programs.size(), -1);
    for (std::size_t p = 0; p < file.programs.size(); ++p) {
      const Program& program = file.programs[p];
      GraphCluster cluster;
      std::string source = Utf8Text::Valid(file.source);
      cluster.label =
          modern && program.has_name
              ? text.Name(program.name, file.encoding) + " (" + source + ")"
              : source;
      const int c = static_cast<int>(graph.clusters.size());
      cluster_of[f][p] = c;
      first_node[f][p] = static_cast<int>(graph.nodes.size());
      for (const Unit& unit : program.units) {
        GraphNode node;
        node.label = text.Name(unit.name, file.encoding);
        node.kind = KindOf(unit.kind);
        node.cluster = c;
        cluster.nodes.push_back(static_cast<int>(graph.nodes.size()));
        graph.nodes.push_back(std::move(node));
      }
      for (int root : program.roots)
        if (root >= 0 && root < static_cast<int>(program.units.size()))
          graph.nodes[static_cast<std::size_t>(first_node[f][p] + root)].root =
              true;
      graph.clusters.push_back(std::move(cluster));
    }
  }

  // The edges, with a node for each callee without a unit, one per name in
  // each program.
  for (std::size_t f = 0; f < run.files.size(); ++f) {
    const FileModel& file = run.files[f];
    for (std::size_t p = 0; p < file.programs.size(); ++p) {
      const Program& program = file.programs[p];
      const int base = first_node[f][p];
      const int cluster = cluster_of[f][p];
      std::map<std::string, int> callee_nodes;
      for (std::size_t i = 0; i < program.links.size(); ++i) {
        const Link& link = program.links[i];
        const NameView reached = program.link_program(i);
        if (link.from < 0 ||
            link.from >= static_cast<int>(program.units.size()))
          continue;
        GraphEdge edge;
        edge.from = base + link.from;
        edge.dashed = CallsProgram(link.verb);
        edge.dotted = link.verb == LinkVerb::kSort;
        edge.label =
            EdgeLabel(link.thru.empty() ? ""
                                        : text.Name(link.thru, file.encoding),
                      link.count);
        const ProgramRef* target =
            reached.empty() ? nullptr : index.FindProgram(reached);
        if (target && target->entry >= 0) {
          edge.to = first_node[static_cast<std::size_t>(target->file)]
                              [static_cast<std::size_t>(target->program)] +
                    target->entry;
          edge.across = target->file != static_cast<int>(f) ||
                        target->program != static_cast<int>(p);
        } else if (link.to_unit >= 0 &&
                   link.to_unit < static_cast<int>(program.units.size())) {
          edge.to = base + link.to_unit;
        } else {
          auto [it, added] =
              callee_nodes.emplace(link.to,
                                   static_cast<int>(graph.nodes.size()));
          if (added) {
            GraphNode node;
            node.label = text.Name(link.to, file.encoding);
            node.kind =
                CallsProgram(link.verb) ? NodeKind::kProgram : NodeKind::kName;
            node.cluster = cluster;
            graph.clusters[static_cast<std::size_t>(cluster)].nodes.push_back(
                it->second);
            graph.nodes.push_back(std::move(node));
          }
          edge.to = it->second;
        }
        graph.edges.push_back(std::move(edge));
      }
    }
  }
  return graph;
}

}  // namespace trevica
