// DOT, Mermaid and SVG of corpus-like runs, checked with the tools a user
// has: dot draws every DOT without a warning, Mermaid's parser reads every
// flowchart, the SVG is well-formed XML, and the DOT, the Mermaid and the
// JSON of a run, each parsed back, are one and the same graph.
#include <gtest/gtest.h>

#include <string>

#include "graph/call_graph.h"
#include "graph/dot_writer.h"
#include "graph/json_writer.h"
#include "graph/mermaid_writer.h"
#include "graph/svg_renderer.h"
#include "test_support/external_tool.h"
#include "test_support/graph_fixtures.h"

namespace trevica {
namespace {

// Ends in a slash, so the tests append a script's file name directly.
const std::string kTestdata =
    std::string(TREVICA_SOURCE_DIR) + "/src/graph/testdata/";

// A macro and not a function, because GTEST_SKIP returns from the function it is expanded in: use
// it straight in a TEST body. It is two statements, the last an open if, so it must not be the
// body of an unbraced if.
#define TREVICA_NEED_MERMAID()         \
  TREVICA_NEED_TOOL("node", "nodejs"); \
  if (MermaidPackages().empty())       \
  GTEST_SKIP() << "Mermaid is not installed (npm package mermaid, in .node/)"

// Counts what Graphviz really drew against the graph itself: the SVG's groups are tallied by class
// in Python and compared with the sizes of graph.nodes, graph.edges and graph.clusters.
TEST(GraphDot, EveryFixtureDrawsWithoutWarningsAsWellFormedSvg) {
  TREVICA_NEED_TOOL("dot", "graphviz");
  TREVICA_NEED_TOOL("python3", "python3");
  for (const GraphFixture& f : GraphFixtures()) {
    SCOPED_TRACE(f.name);
    const CallGraph graph = BuildCallGraph(f.run);
    ASSERT_FALSE(graph.nodes.empty());
    const std::string dot = GraphDot(graph);
    SvgResult svg = RenderSvg(dot);
    // Fatal, because without a drawing there is no XML to parse; the DOT is printed so that the
    // failure can be repeated by hand.
    ASSERT_EQ(svg.status, SvgResult::Status::kDrawn) << svg.message << "\n"
                                                     << dot;
    EXPECT_EQ(svg.warnings, "") << dot;
    // Well-formed XML with a group for every node, edge and cluster, and
    // the legend's besides; the edges that only rank a section before its
    // paragraphs are not drawn.
    FilterResult xml =
        RunFilter({"python3", "-c",
                   "import sys, xml.etree.ElementTree as ET\n"
                   "S = '{http://www.w3.org/2000/svg}'\n"
                   "root = ET.parse(sys.stdin).getroot()\n"
                   "count = {'node': 0, 'edge': 0, 'cluster': 0}\n"
                   "for e in root.iter(S + 'g'):\n"
                   "  title = e.find(S + 'title')\n"
                   "  if e.get('class') in count and not (\n"
                   "      title is not None and 'legend' in title.text):\n"
                   "    count[e.get('class')] += 1\n"
                   "print(count['node'], count['edge'], count['cluster'])\n"},
                  svg.svg);
    // The script leaves out each group with "legend" in its title, so the legend's presence is
    // checked here, in the DOT text.
    EXPECT_NE(dot.find("subgraph cluster_legend {"), std::string::npos);
    // ET.parse raises on malformed XML, which ends Python with a nonzero status and a traceback on
    // standard error.
    EXPECT_EQ(xml.exit_status, 0) << xml.err;
    // Python's print puts spaces between the three counts and a newline at the end: 5 nodes, 4
    // edges and 1 cluster give "5 4 1\n".
    EXPECT_EQ(xml.out, std::to_string(graph.nodes.size()) + " " +
                           std::to_string(graph.edges.size()) + " " +
                           std::to_string(graph.clusters.size()) + "\n");
  }
}

// The flowchart goes to the script on standard input, the place of the Mermaid package as its
// argument.
TEST(GraphMermaid, EveryFixtureParsesWithMermaid) {
  TREVICA_NEED_MERMAID();
  for (const GraphFixture& f : GraphFixtures()) {
    SCOPED_TRACE(f.name);
    const std::string mermaid = RunMermaid(f.run);
    FilterResult r =
        RunFilter({"node", kTestdata + "parse_mermaid.mjs", MermaidPackages()},
                  mermaid);
    EXPECT_EQ(r.exit_status, 0) << r.err << "\n" << mermaid;
    // Checked apart from the exit status, so that a message from a parse that still succeeded
    // fails the test too.
    EXPECT_EQ(r.err, "");
  }
}

// The graph of each form in one line form (see testdata/parse_mermaid.mjs).
std::string GraphOfJson(const RunModel& run) {
  FilterResult r =
      RunFilter({"python3", kTestdata + "graph_of_json.py"}, RunJson(run));
  // EXPECT and not ASSERT in these helpers: a fatal assertion returns without a value, which does
  // not compile in a function returning a string. After a failure the caller gets whatever output
  // there was.
  EXPECT_EQ(r.exit_status, 0) << r.err;
  return r.out;
}
// Two programs in turn: dot reads the DOT and writes it as JSON, then the script brings that into
// the line form. The DOT's syntax is thus judged by Graphviz's own parser.
std::string GraphOfDot(const RunModel& run) {
  FilterResult json = RunFilter({"dot", "-Tjson"}, RunDot(run));
  EXPECT_EQ(json.exit_status, 0) << json.err;
  FilterResult r =
      RunFilter({"python3", kTestdata + "graph_of_dot.py"}, json.out);
  EXPECT_EQ(r.exit_status, 0) << r.err;
  return r.out;
}
// Cannot skip by itself, so a test must pass TREVICA_NEED_MERMAID before calling it.
std::string GraphOfMermaid(const RunModel& run) {
  FilterResult r =
      RunFilter({"node", kTestdata + "parse_mermaid.mjs", MermaidPackages()},
                RunMermaid(run));
  EXPECT_EQ(r.exit_status, 0) << r.err;
  return r.out;
}

// The JSON serves as the reference for the other two. Whole texts are compared, so the scripts
// must agree on the order of the lines as well as on their content.
TEST(GraphForms, DotMermaidAndJsonAreTheSameGraph) {
  TREVICA_NEED_TOOL("dot", "graphviz");
  TREVICA_NEED_TOOL("python3", "python3");
  TREVICA_NEED_MERMAID();
  for (const GraphFixture& f : GraphFixtures()) {
    SCOPED_TRACE(f.name);
    const std::string from_json = GraphOfJson(f.run);
    // Three failed conversions could each give an empty text and compare equal; this keeps that
    // from passing as agreement.
    ASSERT_GT(from_json.size(), 10u);
    EXPECT_EQ(GraphOfDot(f.run), from_json);
    EXPECT_EQ(GraphOfMermaid(f.run), from_json);
  }
}

// What the graph holds for a few of the fixtures, as the JSON reads back:
// kinds, roots, THRU and counts, and the edges between programs.
TEST(GraphForms, FixtureGraphsHoldWhatTheyShould) {
  TREVICA_NEED_TOOL("python3", "python3");
  struct Case {
    const char* fixture;
    // Fields are separated by tabs. An N line has program, name, kind, and "root" or "-"; an E
    // line has the program and name at both ends, a label and the kind. "THRU 2000-EXIT, 2" is a
    // label with a range and a count; an empty label leaves two tabs in a row.
    std::vector<std::string> lines;  // each must be a line of the graph
  };
  const Case kCases[] = {
      {"paragraphs",
       {"N\tORDERS (src/ORDERS.cbl)\tORDERS\tentry\troot",
        "N\tORDERS (src/ORDERS.cbl)\t'PRICE01'\tprogram\t-",
        "N\tORDERS (src/ORDERS.cbl)\tNO-SUCH-PARA\tname\t-",
        "E\tORDERS (src/ORDERS.cbl)\t0000-START\tORDERS (src/ORDERS.cbl)\t2000-START\t"
        "THRU 2000-EXIT, 2\tperform",
        "E\tORDERS (src/ORDERS.cbl)\t0000-START\tORDERS (src/ORDERS.cbl)\t'MENU'\t\tcall",
        "E\tORDERS (src/ORDERS.cbl)\t0000-START\tORDERS (src/ORDERS.cbl)\t9000-SORT-IN\t\tsort",
        "E\tORDERS (src/ORDERS.cbl)\t2000-START\tORDERS (src/ORDERS.cbl)\t2100-LINE\t3\tperform"}},
      {"mutual",
       {"E\tMUT/PROGA.CBL\tA-WORK\tMUT/PROGB.CBL\tB-MAIN\t2\tcall",
        "E\tMUT/PROGB.CBL\tB-MAIN\tMUT/PROGA.CBL\tA-MAIN\t\tcall",
        "E\tMUT/PROGB.CBL\tB-MAIN\tMUT/PROGB.CBL\tB-MAIN\t\tcall",
        "E\tMUT/PROGA.CBL\tA-MAIN\tMUT/PROGA.CBL\t'NOSUCH'\t\tcall"}},
      {"jumps",
       {"E\tJUMPS (J/JUMPS.cbl)\tMAIN\tJUMPS (J/JUMPS.cbl)\tP3\t\tcics-handle",
        "E\tJUMPS (J/JUMPS.cbl)\tP1\tJUMPS (J/JUMPS.cbl)\tP3\t\tgoto",
        "E\tJUMPS (J/JUMPS.cbl)\tP2-SW\tJUMPS (J/JUMPS.cbl)\tP3\t\talter",
        "E\tJUMPS (J/JUMPS.cbl)\tMAIN\tJUMPS (J/JUMPS.cbl)\tP1\t\tperform"}},
      {"mutual_modern",
       {"E\tCUSTUPD (MUT/CUSTUPD.cbl)\tMAIN-SEC\tCUSTLOG (MUT/CUSTUPD.cbl)\tCUSTLOG\t\tcall",
        "E\tCUSTLOG (MUT/CUSTUPD.cbl)\tMAIN-SEC\tCUSTUPD (MUT/CUSTUPD.cbl)\tCUSTUPD\t\tcall"}},
      {"japanese",
       {"N\tJP/ZAIKO.CBL\t在庫-SEC\tsection\troot",
        "E\tJP/ZAIKO.CBL\t在庫-SEC\tJP/ZAIKO.CBL\tソート-SEC\t2\tperform",
        "E\tJP/ZAIKO.CBL\tソート-SEC\tJP/ZAIKO.CBL\t出力-SEC\t\tperform",
        "E\tJP/ZAIKO.CBL\t在庫-SEC\tJP/ZAIKO.CBL\t'表示'\t\tcall",
        "E\t受注 (JP/受注.cbl)\t主処理\t受注 (JP/受注.cbl)\t明細-編集\t2\tperform"}},
      {"quoted",
       {"N\tQ/QUOTES.CBL\tA\"B\tsection\t-",
        "E\tQ/QUOTES.CBL\tA\"B\tQ/QUOTES.CBL\t{a}|[b]<c>&#d;\t\tperform",
        "E\tQ/QUOTES.CBL\tA\"B\tQ/QUOTES.CBL\t\\N\\G\\\t\tperform",
        "E\tQ/QUOTES.CBL\tA\"B\tQ/QUOTES.CBL\t'Q\"Q'\t\tcall",
        "E\tQ/QUOTES.CBL\tend\tQ/QUOTES.CBL\tA\"B\t\tperform"}},
  };
  // Only the listed lines are looked for, so further lines in a fixture's graph do not fail the
  // test.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.fixture);
    // The newline in front lets the first line be found like the others: each search is for "\n" +
    // line + "\n", which matches whole lines and not the beginning of a longer one.
    const std::string graph = "\n" + GraphOfJson(GraphFixtureRun(c.fixture));
    for (const std::string& line : c.lines)
      EXPECT_NE(graph.find("\n" + line + "\n"), std::string::npos)
          << line << graph;
  }
}

// The units nothing reaches are greyed, the others not.
TEST(GraphForms, UnreachableUnitsAreGreyed) {
  const CallGraph graph = BuildCallGraph(GraphFixtureRun("jumps"));
  const std::string dot = GraphDot(graph);
  const std::string mermaid = GraphMermaid(graph);
  std::string greyed;
  for (std::size_t n = 0; n < graph.nodes.size(); ++n) {
    // Node ids follow the order of graph.nodes: the node at index 2 is n2 in both DOT and Mermaid.
    const std::string id = "n" + std::to_string(n);
    // The indentation keeps the search off an edge that ends at the node ("n0 -> n1 ["), and the "
    // [" keeps n1 from matching n10.
    const std::size_t at = dot.find("    " + id + " [");
    ASSERT_NE(at, std::string::npos) << id;
    // Cut at the end of the line, so that a fill colour found in it belongs to this node.
    const std::string line = dot.substr(at, dot.find('\n', at) - at);
    if (line.find("fillcolor=\"#eeeeee\"") == std::string::npos) continue;
    // Joined by commas, as in "n3,n4", the form in which the Mermaid class line is searched for
    // below.
    greyed += (greyed.empty() ? "" : ",") + id;
    EXPECT_TRUE(graph.nodes[n].unreachable) << graph.nodes[n].label;
  }
  // Collected from the graph alone, in node order, so the expected text fixes the order as well as
  // the names.
  std::string unreachable;
  for (std::size_t n = 0; n < graph.nodes.size(); ++n)
    if (graph.nodes[n].unreachable)
      unreachable += (unreachable.empty() ? "" : " ") + graph.nodes[n].label;
  EXPECT_EQ(unreachable, "P2 P2-SW P4");
  // The legend shows them, and each kind of jump the graph has.
  for (const char* sample :
       {"legend_unreachable [label=\"unreachable\"", "[label=\"GO TO\"",
        "[label=\"ALTER\"", "[label=\"CICS handler\""})
    EXPECT_NE(dot.find(sample), std::string::npos) << sample;
  // The text on both sides of the list makes this match only a class line with exactly the ids
  // greyed in the DOT.
  EXPECT_NE(mermaid.find("  class " + greyed + " unreachable\n"),
            std::string::npos)
      << mermaid;
}

TEST(RenderSvg, MissingDotAndFailingDot) {
  // The second argument replaces the program to run. This half needs no Graphviz, so it stands
  // before the tool check, which may skip the rest.
  SvgResult missing =
      RenderSvg("digraph { a -> b }", "trevica-test-no-such-dot");
  EXPECT_EQ(missing.status, SvgResult::Status::kNoDot);
  EXPECT_EQ(
      missing.message,
      "trevica: --graph=svg needs Graphviz's dot (Debian package graphviz)");
  EXPECT_TRUE(missing.svg.empty());

  TREVICA_NEED_TOOL("dot", "graphviz");
  // The edge has no target and the brace is not closed, so dot starts but reports a syntax error.
  SvgResult failed = RenderSvg("digraph { a -> ");
  EXPECT_EQ(failed.status, SvgResult::Status::kFailed);
  EXPECT_NE(failed.message.find("dot could not draw the graph"),
            std::string::npos);
  // What dot wrote about the error is kept even though there is no drawing.
  EXPECT_FALSE(failed.warnings.empty());
}

// Input larger than a pipe holds, while dot's output comes back: neither
// side may wait for the other.
TEST(RenderSvg, LargeGraphThroughThePipes) {
  TREVICA_NEED_TOOL("dot", "graphviz");
  std::string dot = "digraph { node [shape=box];\n";
  for (int i = 0; i < 3000; ++i)
    dot += "  n" + std::to_string(i) + " [label=\"SECTION-NUMBER-" +
           std::to_string(i) + "-WITH-A-LONG-NAME\"];\n";
  // A binary tree: i = 1 gives n0 -> n1, and 2 and 3 both hang under n1. The last node is only 12
  // edges from n0.
  for (int i = 1; i < 3000; ++i)
    dot += "  n" + std::to_string(i / 2) + " -> n" + std::to_string(i) + ";\n";
  dot += "}\n";
  // Well above the 65536 bytes a Linux pipe holds by default; a smaller text could be written
  // whole before any output is read, and the test would show nothing.
  ASSERT_GT(dot.size(), 200000u);
  SvgResult svg = RenderSvg(dot);
  ASSERT_EQ(svg.status, SvgResult::Status::kDrawn) << svg.message;
  // The last node's title shows that the end of the input reached dot, the closing tag that the
  // output was read to its end.
  EXPECT_NE(svg.svg.find("<title>n2999</title>"), std::string::npos);
  EXPECT_NE(svg.svg.rfind("</svg>"), std::string::npos);
}

}  // namespace
}  // namespace trevica
