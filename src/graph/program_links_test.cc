// Which CALL and CICS links name a program of the run, and where their
// edge goes.
#include "graph/program_links.h"

#include <gtest/gtest.h>

#include "graph/call_graph.h"
#include "test_support/graph_fixtures.h"

namespace trevica {
namespace {

// The only root is unit 0 and the entry is unit 1, so a legacy reading and a modern one enter this
// program at different units.
Program Named(const std::string& name, bool has_name) {
  Program p;
  p.name = name;
  p.has_name = has_name;
  p.units = {{"MAIN", UnitKind::kSection, 1, -1}, {name, UnitKind::kEntry, 2, -1}};
  p.roots = {0};
  return p;
}

FileModel File(const std::string& source, std::vector<Program> programs) {
  FileModel f;
  f.source = source;
  f.encoding = TextEncoding::kUtf8;
  f.programs = std::move(programs);
  return f;
}

// Runs each case on a fresh two-file run: a called file with two programs and a caller with a
// single link. An empty expected program means that the link must stay unresolved.
TEST(LinkProgramsOfRun, WhichCalleesNameAProgram) {
  struct Case {
    const char* name;
    ReadingMode mode;
    LinkVerb verb;
    const char* callee;
    const char* program;  // Link::program afterwards
  };
  // In the modern 'paycalc' case no PROGRAM-ID matches, but the base name of dir/PayCalc.cbl does;
  // it stands for the file's first program, so the link gets TAXPGM. In the last case the key is
  // DIR/PAYCALC, which differs from the base name's key PAYCALC.
  const Case kCases[] = {
      {"legacy base name", ReadingMode::kLegacy, LinkVerb::kCall, "'PAYCALC'", "PayCalc"},
      {"legacy in other letters", ReadingMode::kLegacy, LinkVerb::kCall, "\"paycalc\"", "PayCalc"},
      {"legacy ignores PROGRAM-IDs", ReadingMode::kLegacy, LinkVerb::kCall, "'TAXPGM'", ""},
      {"modern PROGRAM-ID", ReadingMode::kModern, LinkVerb::kCall, "'taxpgm'", "TAXPGM"},
      {"modern base name gives the PROGRAM-ID", ReadingMode::kModern, LinkVerb::kCicsLink,
       "'paycalc'", "TAXPGM"},
      {"second program of a file", ReadingMode::kModern, LinkVerb::kCicsXctl, "'SUBPGM'",
       "SUBPGM"},
      {"a data name is no literal", ReadingMode::kModern, LinkVerb::kCall, "TAXPGM", ""},
      {"PERFORM of a literal", ReadingMode::kModern, LinkVerb::kPerform, "'TAXPGM'", ""},
      {"unmatched quotes", ReadingMode::kModern, LinkVerb::kCall, "'TAXPGM\"", ""},
      {"a program not in the run", ReadingMode::kModern, LinkVerb::kCall, "'OTHER'", ""},
      {"the directory is not part of it", ReadingMode::kLegacy, LinkVerb::kCall,
       "'dir/PayCalc'", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RunModel run;
    run.mode = c.mode;
    // has_name follows the mode, so the legacy cases have names in the model that are not marked
    // as PROGRAM-IDs.
    const bool named = c.mode == ReadingMode::kModern;
    run.files.push_back(File("dir/PayCalc.cbl", {Named("TAXPGM", named), Named("SUBPGM", named)}));
    FileModel caller = File("CALLER.CBL", {Named("CALLER", named)});
    Link link;
    link.from = 0;
    link.to = c.callee;
    link.verb = c.verb;
    caller.programs[0].links.push_back(link);
    // Two old entries for one link: the call must both shorten the list to one and overwrite what
    // it held, also in the cases where nothing is found.
    caller.programs[0].link_programs = {"stale", "stale"};
    run.files.push_back(caller);
    LinkProgramsOfRun(&run);
    // Stops the test here on a wrong size, before the next line reads element 0.
    ASSERT_EQ(run.files[1].programs[0].link_programs.size(), 1u);
    EXPECT_EQ(run.files[1].programs[0].link_programs[0], c.program);
  }
}

TEST(LinkProgramsOfRun, EdgesGoToTheEntryOrTheFirstRoot) {
  // Modern: to the entry unit; legacy: to the first root.
  RunModel modern = GraphFixtureRun("mutual_modern");
  CallGraph g = BuildCallGraph(modern);
  ASSERT_EQ(g.clusters.size(), 2u);
  // Counting the edges keeps the loop from passing without having checked anything.
  int across = 0;
  for (const GraphEdge& e : g.edges) {
    if (!e.across) continue;
    ++across;
    EXPECT_EQ(g.nodes[static_cast<std::size_t>(e.to)].kind, NodeKind::kEntry);
    // An edge marked as across must join two different clusters, here one per program.
    EXPECT_NE(g.nodes[static_cast<std::size_t>(e.from)].cluster,
              g.nodes[static_cast<std::size_t>(e.to)].cluster);
  }
  EXPECT_EQ(across, 2);

  RunModel legacy = GraphFixtureRun("mutual");
  // The fixture's links already carry their program names; index 1, a literal that names no
  // program of the run, must be empty.
  EXPECT_EQ(legacy.files[0].programs[0].link_programs[2], "PROGB");
  EXPECT_EQ(legacy.files[1].programs[0].link_programs[0], "PROGA");
  EXPECT_EQ(legacy.files[0].programs[0].link_programs[1], "");  // 'NOSUCH'
  g = BuildCallGraph(legacy);
  across = 0;
  for (const GraphEdge& e : g.edges) {
    if (!e.across) continue;
    ++across;
    // With no entry units to prefer in legacy mode, the target must be a root of the called
    // program.
    EXPECT_TRUE(g.nodes[static_cast<std::size_t>(e.to)].root);
  }
  EXPECT_EQ(across, 2);  // A-WORK to PROGB (once, count 2), B-MAIN to PROGA
}

}  // namespace
}  // namespace trevica
