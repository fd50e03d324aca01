/*
 * Turns the programs of a run into flat lists of clusters, nodes and edges that refer to one
 * another by index. BuildCallGraph works in two passes: the first makes the clusters and the unit
 * nodes of every program, the second draws the edges and adds callee nodes as links ask for them.
 * The order matters, since a call may end in a program that stands later in the run.
 * FoldedRangeEnds decides beforehand which units get no node, and EdgeLabel still shows the end of
 * their range on the edge.
 */
#include "graph/call_graph.h"

#include <map>

#include "chart/subtree_filter.h"
#include "core/program_links.h"
#include "graph/utf8_text.h"

namespace trevica {

namespace {

// Callee nodes do not come through here: BuildCallGraph gives them kProgram or kName itself.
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
  // A count of 1 is left out, so a plain link with no THRU and one statement has an empty label.
  if (count > 1) {
    if (!label.empty()) label += ", ";
    label += std::to_string(count);
  }
  return label;
}

// All links are read before any unit is judged, since a later link may still target a unit that an
// earlier one uses as its range end. With PERFORM A THRU B, where B is a paragraph holding the
// single statement EXIT, B is folded; one GO TO B in the same program makes it a target and keeps
// its node. Where exit_only is not set, nothing is folded.
std::vector<bool> FoldedRangeEnds(const Program& program) {
  const std::size_t units = program.units.size();
  std::vector<bool> folded(units, false);
  std::vector<char> thru_end(units, 0), target(units, 0);
  for (const Link& link : program.links) {
    if (link.to_unit >= 0 && static_cast<std::size_t>(link.to_unit) < units)
      target[static_cast<std::size_t>(link.to_unit)] = 1;
    if (link.thru_unit >= 0 && static_cast<std::size_t>(link.thru_unit) < units)
      thru_end[static_cast<std::size_t>(link.thru_unit)] = 1;
  }
  for (std::size_t u = 0; u < units; ++u) {
    const Unit& unit = program.units[u];
    folded[u] = unit.kind == UnitKind::kParagraph && unit.exit_only &&
                thru_end[u] && !target[u];
  }
  return folded;
}

CallGraph BuildCallGraph(const RunModel& run) {
  CallGraph graph;
  Utf8Text text;
  const bool modern = run.mode == ReadingMode::kModern;
  const ProgramIndex index(run);

  // Per file and program: the node of every unit (-1 when folded) and the
  // program's cluster.
  std::vector<std::vector<std::vector<int>>> node_of(run.files.size());
  std::vector<std::vector<int>> cluster_of(run.files.size());
  // Per node: the cluster of the section it heads, or -1.
  std::vector<int> heads;
  for (std::size_t f = 0; f < run.files.size(); ++f) {
    const FileModel& file = run.files[f];
    node_of[f].resize(file.programs.size());
    cluster_of[f].assign(file.programs.size(), -1);
    for (std::size_t p = 0; p < file.programs.size(); ++p) {
      const Program& program = file.programs[p];
      const std::vector<bool> folded = FoldedRangeEnds(program);
      GraphCluster cluster;
      // The path is handled apart from the names, which are converted according to the file's
      // encoding.
      std::string source = Utf8Text::Valid(file.source);
      cluster.label =
          modern && program.has_name
              ? text.Name(program.name, file.encoding) + " (" + source + ")"
              : source;
      // The size before the push is the index the new cluster will have. Clusters are reached by
      // index from here on, since a later push_back may move them.
      const int c = static_cast<int>(graph.clusters.size());
      cluster_of[f][p] = c;
      graph.clusters.push_back(std::move(cluster));
      // The sections that hold a drawn paragraph get a cluster each.
      std::vector<int> section_cluster(program.units.size(), -1);
      for (std::size_t u = 0; u < program.units.size(); ++u) {
        const Unit& unit = program.units[u];
        // Folded paragraphs do not count here, so a section whose paragraphs are all folded gets
        // no cluster and its node stands directly in the program's.
        if (unit.kind != UnitKind::kParagraph || folded[u] ||
            unit.section < 0 ||
            unit.section >= static_cast<int>(program.units.size()))
          continue;
        // The reference points into section_cluster, not graph.clusters, so it stays valid over
        // the push below. A section that already has its cluster is skipped.
        int& sc = section_cluster[static_cast<std::size_t>(unit.section)];
        if (sc >= 0) continue;
        sc = static_cast<int>(graph.clusters.size());
        GraphCluster section;
        section.label = text.Name(
            program.units[static_cast<std::size_t>(unit.section)].name,
            file.encoding);
        section.parent = c;
        graph.clusters[static_cast<std::size_t>(c)].clusters.push_back(sc);
        graph.clusters.push_back(std::move(section));
      }
      std::vector<int>& nodes = node_of[f][p];
      nodes.assign(program.units.size(), -1);
      for (std::size_t u = 0; u < program.units.size(); ++u) {
        const Unit& unit = program.units[u];
        // The unit keeps -1 in nodes, which the roots and the edges test before they use the
        // index.
        if (folded[u]) continue;
        GraphNode node;
        node.label = text.Name(unit.name, file.encoding);
        if (unit.cut) node.label += kCutSuffix;
        node.kind = KindOf(unit.kind);
        int in = c;
        // A section that heads a cluster goes into that cluster, a paragraph into its section's
        // when there is one, and the rest into the program's.
        if (section_cluster[u] >= 0) {
          in = section_cluster[u];
        } else if (unit.kind == UnitKind::kParagraph && unit.section >= 0 &&
                   unit.section < static_cast<int>(program.units.size()) &&
                   section_cluster[static_cast<std::size_t>(unit.section)] >=
                       0) {
          in = section_cluster[static_cast<std::size_t>(unit.section)];
        }
        node.unreachable = !unit.reachable;
        node.cluster = in;
        const int n = static_cast<int>(graph.nodes.size());
        nodes[u] = n;
        GraphCluster& holder = graph.clusters[static_cast<std::size_t>(in)];
        holder.nodes.push_back(n);
        if (section_cluster[u] >= 0) holder.head = n;
        // Must grow in step with graph.nodes, here and in callee_node, since add_edge looks up
        // heads by node index.
        heads.push_back(section_cluster[u]);
        graph.nodes.push_back(std::move(node));
      }
      for (int root : program.roots)
        if (root >= 0 && root < static_cast<int>(program.units.size()) &&
            nodes[static_cast<std::size_t>(root)] >= 0)
          graph
              .nodes[static_cast<std::size_t>(
                  nodes[static_cast<std::size_t>(root)])]
              .root = true;
    }
  }

  // The edges, with a node for each callee without a unit, one per name in
  // each program.
  for (std::size_t f = 0; f < run.files.size(); ++f) {
    const FileModel& file = run.files[f];
    for (std::size_t p = 0; p < file.programs.size(); ++p) {
      const Program& program = file.programs[p];
      const std::vector<int>& nodes = node_of[f][p];
      const int cluster = cluster_of[f][p];
      // Keyed by the bytes of the name and made anew for each program, so two programs that call
      // the same absent program each get a callee node in their own cluster.
      std::map<std::string, int> callee_nodes;
      // The node of |callee|, a callee without a unit.
      auto callee_node = [&](NameView callee, bool calls) {
        // The value offered is the index of the node pushed below; when the name is already known
        // it is ignored. The first link to a name therefore settles the node's kind.
        auto [it, added] =
            callee_nodes.emplace(callee, static_cast<int>(graph.nodes.size()));
        if (added) {
          GraphNode node;
          node.label = text.Name(callee, file.encoding);
          node.kind = calls ? NodeKind::kProgram : NodeKind::kName;
          node.cluster = cluster;
          graph.clusters[static_cast<std::size_t>(cluster)].nodes.push_back(
              it->second);
          heads.push_back(-1);
          graph.nodes.push_back(std::move(node));
        }
        return it->second;
      };
      // The entry node of the program |reached| names, marking |edge| as
      // going across when it is another's; -1 when there is none.
      auto program_node = [&](NameView reached, GraphEdge* edge) {
        const ProgramRef* target =
            reached.empty() ? nullptr : index.FindProgram(reached);
        if (!target || target->entry < 0) return -1;
        edge->across = target->file != static_cast<int>(f) ||
                       target->program != static_cast<int>(p);
        // The target may lie in any file of the run, which is why node_of must be complete before
        // this pass.
        return node_of[static_cast<std::size_t>(target->file)]
                      [static_cast<std::size_t>(target->program)]
                      [static_cast<std::size_t>(target->entry)];
      };
      // Ends |edge| at the node |to|.
      auto add_edge = [&](GraphEdge edge, int to) {
        edge.to = to;
        // Performing a section enters its cluster; from within the
        // cluster the edge simply ends at the section's node.
        const int head = heads[static_cast<std::size_t>(to)];
        // If the section heads cluster 4, an edge from a node in cluster 4 keeps to_cluster at -1,
        // and one from any other cluster gets 4.
        if (head >= 0 &&
            graph.nodes[static_cast<std::size_t>(edge.from)].cluster != head)
          edge.to_cluster = head;
        graph.edges.push_back(std::move(edge));
      };
      for (std::size_t i = 0; i < program.links.size(); ++i) {
        const Link& link = program.links[i];
        // Past this test edge.from is a valid node index, which add_edge relies on.
        if (link.from < 0 ||
            link.from >= static_cast<int>(program.units.size()) ||
            nodes[static_cast<std::size_t>(link.from)] < 0)
          continue;
        GraphEdge edge;
        edge.from = nodes[static_cast<std::size_t>(link.from)];
        edge.dashed = CallsProgram(link.verb);
        edge.dotted = link.verb == LinkVerb::kSort;
        edge.verb = link.verb;
        edge.label =
            EdgeLabel(link.thru.empty() ? ""
                                        : text.Name(link.thru, file.encoding),
                      link.count);
        // A call through a data name: an edge to each literal it is given.
        const ProgramCall* call = program.call_of(i);
        // Each literal gets its own copy of the edge, as program_node may mark one as across and
        // not the next. A name given two literals yields two edges with the same label, each
        // carrying the full count. A name given none goes on below and ends at a node labelled
        // with the data name.
        if (call && call->through_name && !call->values.empty()) {
          for (const NameValue& value : call->values) {
            GraphEdge to_value = edge;
            int to = program_node(value.program, &to_value);
            if (to < 0) to = callee_node(value.literal, true);
            add_edge(std::move(to_value), to);
          }
          continue;
        }
        // The program reached comes first, then the unit of this program, then a callee node. A
        // valid to_unit has a node, because FoldedRangeEnds does not fold the target of a link.
        int to = program_node(program.link_program(i), &edge);
        if (to < 0 && link.to_unit >= 0 &&
            link.to_unit < static_cast<int>(program.units.size()))
          to = nodes[static_cast<std::size_t>(link.to_unit)];
        if (to < 0) to = callee_node(link.to, CallsProgram(link.verb));
        add_edge(std::move(edge), to);
      }
    }
  }
  return graph;
}

}  // namespace trevica
