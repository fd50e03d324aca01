// The edges of the call graph across programs of a run.
#include "graph/call_graph.h"

#include <gtest/gtest.h>

#include "test_support/graph_fixtures.h"

namespace trevica {
namespace {

TEST(CallGraph, EdgesAcrossProgramsGoToTheEntryOrTheFirstRoot) {
  // Modern: to the entry unit; legacy: to the first root.
  RunModel modern = GraphFixtureRun("mutual_modern");
  CallGraph g = BuildCallGraph(modern);
  ASSERT_EQ(g.clusters.size(), 2u);
  int across = 0;
  for (const GraphEdge& e : g.edges) {
    if (!e.across) continue;
    ++across;
    EXPECT_EQ(g.nodes[static_cast<std::size_t>(e.to)].kind, NodeKind::kEntry);
    EXPECT_NE(g.nodes[static_cast<std::size_t>(e.from)].cluster,
              g.nodes[static_cast<std::size_t>(e.to)].cluster);
  }
  EXPECT_EQ(across, 2);

  RunModel legacy = GraphFixtureRun("mutual");
  EXPECT_EQ(legacy.files[0].programs[0].link_programs[2], "PROGB");
  EXPECT_EQ(legacy.files[1].programs[0].link_programs[0], "PROGA");
  EXPECT_EQ(legacy.files[0].programs[0].link_programs[1], "");  // 'NOSUCH'
  g = BuildCallGraph(legacy);
  across = 0;
  for (const GraphEdge& e : g.edges) {
    if (!e.across) continue;
    ++across;
    EXPECT_TRUE(g.nodes[static_cast<std::size_t>(e.to)].root);
  }
  EXPECT_EQ(across, 2);  // A-WORK to PROGB (once, count 2), B-MAIN to PROGA
}

}  // namespace
}  // namespace trevica
