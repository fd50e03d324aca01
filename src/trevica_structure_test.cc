// End-to-end runs of the structure the graphs draw: sections as clusters
// holding their paragraphs (read back with dot -Tjson and with Mermaid's
// own parser), the EXIT ends of THRU ranges folded into their edges, the
// legend, and the sections named in the --modern JSON.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support/cobol_source.h"
#include "test_support/external_tool.h"
#include "test_support/temp_dir.h"

namespace trevica {
namespace {

const std::string kSource = TREVICA_SOURCE_DIR;

// The clusters and edges of dot -Tjson's reading of a DOT document, one
// line each: "TITLE: NODE..." (a program's cluster by its label with every
// node within it, a section's by its first node), "legend: ID...", and
// "edge FROM -> TO[ LABEL][ into SECTION]" for the edges of the graph,
// sorted.
constexpr const char* kClustersOfDot = R"(
import json, sys
doc = json.load(sys.stdin)
objects = doc["objects"]
title = {}
lines = []
for o in objects:
    name = o.get("name", "")
    if not name.startswith("cluster_"):
        continue
    members = [objects[n]["label"] for n in o.get("nodes", [])]
    if name == "cluster_legend":
        lines.append("legend: " + " ".join(sorted(objects[n]["name"] for n in o["nodes"])))
        continue
    title[name] = o["label"] or "section " + members[0]
    lines.append(title[name] + ": " + " ".join(members))
edges = []
for e in doc.get("edges", []):
    tail, head = objects[e["tail"]], objects[e["head"]]
    if e.get("style") == "invis" or tail["name"].startswith("legend_"):
        continue
    line = "edge %s -> %s" % (tail["label"], head["label"])
    if e.get("label"):
        line += " " + e["label"]
    if e.get("lhead"):
        line += " into " + title[e["lhead"]]
    edges.append(line)
print("\n".join(lines + sorted(edges)))
)";

// SECTIONS.cbl: DECLARATIVES, sections with paragraphs and without, one
// paragraph name in two sections, a THRU range ending in EXIT alone (its
// end folded), one ending in EXIT PROGRAM and a performed EXIT paragraph
// (both drawn).
TEST(GraphStructure, SectionsAreClustersHoldingTheirDrawnParagraphs) {
  TREVICA_NEED_TOOL("dot", "graphviz");
  TREVICA_NEED_TOOL("python3", "python3");
  TempDir dir;
  dir.Write("SECTIONS.cbl",
            ReadSourceTreeFile("src/testdata/graph/SECTIONS.cbl"));
  RunResult r = RunTrevicaIn(dir, {"--modern", "--graph=dot", "SECTIONS.cbl"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  FilterResult json = RunFilter({"dot", "-Tjson"}, r.out);
  ASSERT_EQ(json.exit_status, 0) << json.err;
  EXPECT_EQ(json.err, "");
  FilterResult clusters =
      RunFilter({"python3", "-c", kClustersOfDot}, json.out);
  EXPECT_EQ(clusters.err, "");
  EXPECT_EQ(clusters.out,
            "SECTIONS (SECTIONS.cbl): PLAIN-SEC 'LOGERR' ERR-SEC ERR-LOG "
            "MAIN-SEC MAIN-START STEP-A STEP-B STEP-B-EXIT WORK-SEC "
            "COMMON-PART SHARED-EXIT OTHER-SEC COMMON-PART\n"
            "section ERR-SEC: ERR-SEC ERR-LOG\n"
            "section MAIN-SEC: MAIN-SEC MAIN-START STEP-A STEP-B STEP-B-EXIT\n"
            "section WORK-SEC: WORK-SEC COMMON-PART SHARED-EXIT\n"
            "section OTHER-SEC: OTHER-SEC COMMON-PART\n"
            "legend: legend_call_from legend_call_to legend_paragraph "
            "legend_perform_from legend_perform_to legend_program legend_root "
            "legend_section\n"
            "edge COMMON-PART -> SHARED-EXIT\n"
            "edge ERR-LOG -> 'LOGERR'\n"
            "edge MAIN-START -> PLAIN-SEC\n"
            "edge MAIN-START -> STEP-A THRU STEP-A-EXIT\n"
            "edge MAIN-START -> STEP-B THRU STEP-B-EXIT\n"
            "edge MAIN-START -> WORK-SEC into section WORK-SEC\n"
            "edge PLAIN-SEC -> COMMON-PART\n"
            "edge STEP-A -> COMMON-PART\n"
            "edge WORK-SEC -> COMMON-PART\n");
  // The SVG draws without a warning.
  RunResult svg =
      RunTrevicaIn(dir, {"--modern", "--graph=svg", "SECTIONS.cbl"});
  EXPECT_EQ(svg.exit_status, 0);
  EXPECT_EQ(svg.err.find("Warning"), std::string::npos) << svg.err;
}

TEST(GraphStructure, MermaidDrawsSectionsAsSubgraphsOfTheirProgram) {
  TREVICA_NEED_TOOL("node", "nodejs");
  if (MermaidPackages().empty())
    GTEST_SKIP() << "Mermaid is not installed (npm package mermaid, in .node/)";
  TempDir dir;
  dir.Write("SECTIONS.cbl",
            ReadSourceTreeFile("src/testdata/graph/SECTIONS.cbl"));
  RunResult r =
      RunTrevicaIn(dir, {"--modern", "--graph=mermaid", "SECTIONS.cbl"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  FilterResult parsed =
      RunFilter({"node", kSource + "/src/graph/testdata/mermaid_subgraphs.mjs",
                 MermaidPackages()},
                r.out);
  EXPECT_EQ(parsed.err, "");
  EXPECT_EQ(parsed.out,
            "ERR-SEC\tSECTIONS (SECTIONS.cbl)\tERR-SEC ERR-LOG\n"
            "MAIN-SEC\tSECTIONS (SECTIONS.cbl)\tMAIN-SEC MAIN-START STEP-A "
            "STEP-B STEP-B-EXIT\n"
            "OTHER-SEC\tSECTIONS (SECTIONS.cbl)\tOTHER-SEC COMMON-PART\n"
            "SECTIONS (SECTIONS.cbl)\t-\tPLAIN-SEC 'LOGERR'\n"
            "WORK-SEC\tSECTIONS (SECTIONS.cbl)\tWORK-SEC COMMON-PART "
            "SHARED-EXIT\n");
}

// The --modern JSON names the section of every paragraph in one, and of
// each end of a link, so that the two COMMON-PART are told apart; the
// folded paragraph stays. The default mode's JSON has no such key.
TEST(GraphStructure, ModernJsonNamesSections) {
  TREVICA_NEED_TOOL("python3", "python3");
  TempDir dir;
  dir.Write("SECTIONS.cbl",
            ReadSourceTreeFile("src/testdata/graph/SECTIONS.cbl"));
  auto run = [&](bool modern) {
    std::vector<std::string> args = {"--graph=json", "SECTIONS.cbl"};
    if (modern) args.push_back("--modern");
    RunResult r = RunTrevicaIn(dir, args);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    FilterResult summary =
        RunFilter({"python3", "-c",
                   "import json, sys\n"
                   "p = json.load(sys.stdin)['files'][0]['programs'][0]\n"
                   "for u in p['units']:\n"
                   "  print(u['name'], u.get('section'))\n"
                   "for l in p['links']:\n"
                   "  print(l['from'], l.get('from_section'), '->', l['to'],"
                   " l.get('to_section'))\n"},
                  r.out);
    EXPECT_EQ(summary.err, "");
    return summary.out;
  };
  EXPECT_EQ(run(true),
            "ERR-SEC None\nERR-LOG ERR-SEC\nMAIN-SEC None\n"
            "MAIN-START MAIN-SEC\nSTEP-A MAIN-SEC\nSTEP-A-EXIT MAIN-SEC\n"
            "STEP-B MAIN-SEC\nSTEP-B-EXIT MAIN-SEC\nWORK-SEC None\n"
            "COMMON-PART WORK-SEC\nSHARED-EXIT WORK-SEC\nPLAIN-SEC None\n"
            "OTHER-SEC None\nCOMMON-PART OTHER-SEC\n"
            "ERR-LOG ERR-SEC -> 'LOGERR' None\n"
            "MAIN-START MAIN-SEC -> WORK-SEC None\n"
            "MAIN-START MAIN-SEC -> STEP-A MAIN-SEC\n"
            "MAIN-START MAIN-SEC -> STEP-B MAIN-SEC\n"
            "MAIN-START MAIN-SEC -> PLAIN-SEC None\n"
            "STEP-A MAIN-SEC -> COMMON-PART WORK-SEC\n"
            "WORK-SEC None -> COMMON-PART WORK-SEC\n"
            "COMMON-PART WORK-SEC -> SHARED-EXIT WORK-SEC\n"
            "PLAIN-SEC None -> COMMON-PART OTHER-SEC\n");
  const std::string legacy = run(false);
  EXPECT_NE(legacy.find("MAIN-SEC None\n"), std::string::npos) << legacy;
  EXPECT_EQ(legacy.find("SEC\n"), std::string::npos) << legacy;
}

// The legend shows a sample of each kind of node and edge the graph has,
// and no other: an entry and a SORT edge here, no section.
TEST(GraphStructure, LegendHasTheKindsOfTheGraph) {
  TREVICA_NEED_TOOL("dot", "graphviz");
  TREVICA_NEED_TOOL("python3", "python3");
  TempDir dir;
  dir.Write("SORTER.cbl",
            "       IDENTIFICATION DIVISION.\n"
            "       PROGRAM-ID. SORTER.\n"
            "       PROCEDURE DIVISION.\n"
            "           SORT F ON ASCENDING KEY K INPUT PROCEDURE FEED\n"
            "           STOP RUN.\n"
            "       FEED.\n"
            "           DISPLAY 'F'.\n");
  RunResult r = RunTrevicaIn(dir, {"--modern", "--graph=dot", "SORTER.cbl"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  FilterResult json = RunFilter({"dot", "-Tjson"}, r.out);
  FilterResult clusters =
      RunFilter({"python3", "-c", kClustersOfDot}, json.out);
  EXPECT_EQ(clusters.out,
            "SORTER (SORTER.cbl): SORTER FEED\n"
            "legend: legend_entry legend_paragraph legend_root "
            "legend_sort_from legend_sort_to\n"
            "edge SORTER -> FEED\n");
  // Its ids are no units: a --root of one matches nothing.
  RunResult root = RunTrevicaIn(dir, {"--modern", "--graph=dot",
                                      "--root=legend_entry", "SORTER.cbl"});
  EXPECT_EQ(root.exit_status, 0);
  EXPECT_NE(root.err.find("trevica: --root=legend_entry matched nothing\n"),
            std::string::npos)
      << root.err;
}

}  // namespace
}  // namespace trevica
