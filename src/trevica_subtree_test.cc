// End-to-end runs of one subtree at a time: --root and --depth in the
// JSON, the DOT, the --modern charts and the callers view; the default
// mode's refusal of them for its charts; the line for a --root that
// matched nothing; the lines that say a graph or a Mermaid document is too
// large; --callers going on across programs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support/box_drawing.h"
#include "test_support/cobol_source.h"
#include "test_support/external_tool.h"
#include "test_support/temp_dir.h"

namespace trevica {
namespace {

// The view on standard output, without the banner where a run still
// shows one.
std::string View(const std::string& out) {
  if (out.rfind("TREVICA(", 0) != 0) return out;
  std::size_t at = 0;
  for (int i = 0; i < 3 && at != std::string::npos; ++i)
    at = out.find('\n', at) + 1;
  return out.substr(at);
}

// TREE.cbl (paragraphs: a THRU range, a chain four deep, a CALL of LEAF)
// and LEAF.cbl (sections with paragraphs, one that nothing performs).
struct SubtreeFiles {
  TempDir dir;
  SubtreeFiles() {
    dir.Write("TREE.cbl", ReadSourceTreeFile("src/testdata/subtree/TREE.cbl"));
    dir.Write("LEAF.cbl", ReadSourceTreeFile("src/testdata/subtree/LEAF.cbl"));
  }
};

// One line per program of a JSON document: its name, its units (a cut one
// marked "*"), its roots and how many links it kept.
std::string Summary(const std::string& json) {
  FilterResult r = RunFilter(
      {"python3", "-c",
       "import json, sys\n"
       "for f in json.load(sys.stdin)['files']:\n"
       "  for p in f['programs']:\n"
       "    units = [u['name'] + ('*' if u.get('cut') else '')"
       " for u in p['units']]\n"
       "    print(p['name'], ' '.join(units), '| roots', ' '.join(p['roots']),"
       " '| links', len(p['links']))\n"},
      json);
  EXPECT_EQ(r.err, "");
  return r.out;
}

TEST(Subtree, RootsAndDepthKeepWhatTheRootsReach) {
  TREVICA_NEED_TOOL("python3", "python3");
  SubtreeFiles f;
  const struct {
    const char* title;
    std::vector<std::string> options;
    const char* want;
    bool unmatched = false;  // some --root names nothing
  } kCases[] = {
      {"a root is the unit itself, named in any case, and all it reaches",
       {"--root=load-para"},
       "TREE LOAD-PARA READ-PARA DEEP-PARA DEEPER-PARA | roots LOAD-PARA | "
       "links 3\n"
       "LEAF  | roots  | links 0\n"},
      {"one level: the range from its start to its end, the called "
       "program's first root with the paragraphs of its section; what "
       "reaches further is cut",
       {"--root=MAIN-PARA", "--depth=1"},
       "TREE MAIN-PARA LOAD-PARA* LOAD-MID* LOAD-EXIT | roots MAIN-PARA | "
       "links 2\n"
       "LEAF LEAF-MAIN LEAF-START* | roots LEAF-MAIN | links 0\n"},
      {"depth 0: the root alone, cut",
       {"--root=MAIN-PARA", "--depth=0"},
       "TREE MAIN-PARA* | roots MAIN-PARA | links 0\n"
       "LEAF  | roots  | links 0\n"},
      {"PROG:NAME picks the program; a section keeps its paragraphs",
       {"--root=LEAF:LEAF-WORK"},
       "TREE  | roots  | links 0\n"
       "LEAF LEAF-WORK LEAF-STEP | roots LEAF-WORK | links 0\n"},
      {"PROG:NAME of another program matches nothing there",
       {"--root=TREE:LEAF-WORK", "--root=DEEP-PARA"},
       "TREE DEEP-PARA DEEPER-PARA | roots DEEP-PARA | links 1\n"
       "LEAF  | roots  | links 0\n",
       true},
      {"/H applies first: what only a hidden name reaches is not reached; "
       "a call reaches the called program's first root and all it reaches",
       {"--root=MAIN-PARA", "/H:LOAD-PARA"},
       "TREE MAIN-PARA | roots MAIN-PARA | links 1\n"
       "LEAF LEAF-MAIN LEAF-START LEAF-WORK LEAF-STEP | roots LEAF-MAIN | "
       "links 1\n"},
      {"a depth alone counts from each program's roots",
       {"--depth=1"},
       "TREE MAIN-PARA LOAD-PARA* LOAD-MID* LOAD-EXIT | roots MAIN-PARA | "
       "links 2\n"
       "LEAF LEAF-MAIN LEAF-START LEAF-WORK LEAF-STEP LEAF-UNUSED | roots "
       "LEAF-MAIN LEAF-UNUSED | links 1\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.title);
    std::vector<std::string> args = {"--modern", "--graph=json", "TREE.cbl",
                                     "LEAF.cbl"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    RunResult r = RunTrevicaIn(f.dir, args);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.err.find("matched nothing") != std::string::npos, c.unmatched)
        << r.err;
    EXPECT_EQ(Summary(r.out), c.want);
  }
}

// The cut nodes carry " ..." in the DOT and in the --modern chart, which
// keeps the trees of the file's own roots only.
TEST(Subtree, CutNodesSaySoInGraphsAndCharts) {
  SubtreeFiles f;
  RunResult dot =
      RunTrevicaIn(f.dir, {"--modern", "--graph=dot", "--root=MAIN-PARA",
                           "--depth=1", "TREE.cbl", "LEAF.cbl"});
  EXPECT_EQ(dot.exit_status, 0);
  for (const char* label :
       {"[label=\"MAIN-PARA\"", "[label=\"LOAD-PARA ...\"",
        "[label=\"LOAD-MID ...\"", "[label=\"THRU LOAD-EXIT\"",
        "[label=\"LEAF-START ...\""})
    EXPECT_NE(dot.out.find(label), std::string::npos) << label << dot.out;
  // Beyond the depth nothing; the end of the range folded into its edge.
  EXPECT_EQ(dot.out.find("READ-PARA"), std::string::npos) << dot.out;
  EXPECT_EQ(dot.out.find("[label=\"LOAD-EXIT"), std::string::npos) << dot.out;

  RunResult chart = RunTrevicaIn(f.dir, {"--modern", "--root=MAIN-PARA",
                                         "--depth=1", "TREE.cbl", "/T"});
  EXPECT_EQ(chart.exit_status, 0) << chart.err;
  EXPECT_EQ(f.dir.Read("TREE.HRC"),
            BoxesToSjis("TREE.cbl ====== TREE 2 links\n"
                        "TREE.cbl 00004  MAIN-PARA\n"
                        "TREE.cbl 00008  ├─LOAD-PARA THRU LOAD-EXIT ...\n"
                        "TREE.cbl 00006  └─'LEAF'\n"));
  // A depth alone counts from the file's own roots.
  RunResult depth = RunTrevicaIn(f.dir, {"--modern", "--depth=0", "TREE.cbl"});
  EXPECT_EQ(depth.exit_status, 0) << depth.err;
  EXPECT_EQ(f.dir.Read("TREE.HRC"),
            "TREE.cbl ====== TREE 0 links\nMAIN-PARA ...\n");
  // Its children are left out, not missing: no "main only" line.
  EXPECT_EQ(depth.out.substr(depth.out.find("TREE.cbl ======")),
            "TREE.cbl ====== TREE 0 links\nMAIN-PARA ...\n");
}

// The callers view with --depth stops that many levels above the name.
TEST(Subtree, CallersStopAtTheDepth) {
  SubtreeFiles f;
  RunResult r = RunTrevicaIn(f.dir, {"--modern", "--callers=DEEPER-PARA",
                                     "--depth=2", "TREE.cbl"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(View(r.out),
            BoxesToSjis("TREE.cbl TREE ====== callers of DEEPER-PARA\n"
                        "DEEPER-PARA\n"
                        "└─DEEP-PARA\n"
                        "     └─READ-PARA ...\n"));
}

TEST(Subtree, OptionsThatCannotBeTaken) {
  TREVICA_NEED_TOOL("python3", "python3");
  SubtreeFiles f;
  const struct {
    std::vector<std::string> args;
    const char* line;
  } kCases[] = {
      {{"--root=MAIN-PARA", "TREE.cbl"},
       "trevica: --root and --depth need --modern or --graph= in the default "
       "mode\n"},
      {{"--depth=2", "LEAF.cbl"},
       "trevica: --root and --depth need --modern or --graph= in the default "
       "mode\n"},
      {{"--modern", "--depth=x", "TREE.cbl"},
       "trevica: --depth= needs a number of levels, 0 or more\n"},
      {{"--modern", "--depth=-1", "TREE.cbl"},
       "trevica: --depth= needs a number of levels, 0 or more\n"},
      {{"--modern", "--root=", "TREE.cbl"},
       "trevica: --root= needs a section, paragraph or entry name (or "
       "PROGRAM:NAME)\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.args.front());
    RunResult r = RunTrevicaIn(f.dir, c.args);
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string(c.line) +
                         "Try 'trevica --help' for more information.\n");
    EXPECT_FALSE(f.dir.Exists("TREE.HRC"));
    EXPECT_FALSE(f.dir.Exists("LEAF.HRC"));
  }
  // With a document or the callers view the default mode takes them; its
  // programs are named by their files.
  RunResult json = RunTrevicaIn(f.dir, {"--graph=json", "--root=leaf:LEAF-WORK",
                                        "LEAF.cbl"});
  EXPECT_EQ(json.exit_status, 0) << json.err;
  EXPECT_EQ(Summary(json.out), "None LEAF-WORK | roots LEAF-WORK | links 0\n");
  RunResult callers =
      RunTrevicaIn(f.dir, {"--callers=LEAF-WORK", "--depth=1", "LEAF.cbl"});
  EXPECT_EQ(callers.exit_status, 0) << callers.err;
}

// A --root that names nothing in the whole run is said once, at the end,
// as typed; the run goes on with the others.
TEST(Subtree, RootThatMatchedNothing) {
  SubtreeFiles f;
  for (const char* view : {"--graph=json", "--graph=dot", "--modern"}) {
    SCOPED_TRACE(view);
    RunResult r =
        RunTrevicaIn(f.dir, {view, "--modern", "--root=Nowhere",
                             "--root=LEAF:DEEP-PARA", "--root=DEEP-PARA",
                             "TREE.cbl", "LEAF.cbl"});
    EXPECT_EQ(r.exit_status, 0);
    const std::string tail =
        "trevica: --root=Nowhere matched nothing\n"
        "trevica: --root=LEAF:DEEP-PARA matched nothing\n";
    ASSERT_GE(r.err.size(), tail.size()) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - tail.size()), tail) << r.err;
  }
}

// A program of 2,100 paragraphs that MAIN performs: its graph says it is
// large, its Mermaid document too (with its size), and both are written;
// one subtree of it says nothing.
TEST(Subtree, LargePicturesSaySo) {
  TempDir dir;
  std::string source =
      "       IDENTIFICATION DIVISION.\n"
      "       PROGRAM-ID. BIG.\n"
      "       PROCEDURE DIVISION.\n"
      "       MAIN-PARA.\n";
  for (int i = 0; i < 2100; ++i)
    source += "           PERFORM P-" + std::to_string(i) + "\n";
  source += "           STOP RUN.\n";
  for (int i = 0; i < 2100; ++i)
    source += "       P-" + std::to_string(i) + ".\n           DISPLAY 'X'.\n";
  dir.Write("BIG.cbl", source);
  const std::string nodes =
      "trevica: the graph has 2101 nodes, more than 2,000; chart a subtree "
      "with --root=NAME\n";
  RunResult dot = RunTrevicaIn(dir, {"--modern", "--graph=dot", "BIG.cbl"});
  EXPECT_EQ(dot.exit_status, 0);
  EXPECT_NE(dot.err.find(nodes), std::string::npos) << dot.err;
  EXPECT_NE(dot.out.find("P-2099"), std::string::npos);

  RunResult mermaid =
      RunTrevicaIn(dir, {"--modern", "--graph=mermaid", "BIG.cbl"});
  EXPECT_EQ(mermaid.exit_status, 0);
  EXPECT_NE(mermaid.err.find(nodes), std::string::npos) << mermaid.err;
  EXPECT_NE(mermaid.err.find("trevica: the Mermaid document has " +
                             std::to_string(mermaid.out.size()) +
                             " characters, more than the 50,000 that Mermaid "
                             "renderers draw; chart a subtree with "
                             "--root=NAME\n"),
            std::string::npos)
      << mermaid.err;

  RunResult small = RunTrevicaIn(dir, {"--modern", "--graph=mermaid",
                                       "--root=P-7", "BIG.cbl"});
  EXPECT_EQ(small.exit_status, 0);
  EXPECT_EQ(small.err.find("trevica: the"), std::string::npos) << small.err;
}

// Past the root of PROGB the callers view goes on to the calls of PROGA
// that reach it, naming the program; PROGA's own root is reached by
// PROGB's call, where PROGB is already on the path; WORK-SEC's caller was
// listed before.
TEST(Subtree, CallersGoOnAcrossPrograms) {
  TempDir dir;
  dir.Write("PROGA.cbl", ReadSourceTreeFile("src/testdata/graph/PROGA.cbl"));
  dir.Write("PROGB.cbl", ReadSourceTreeFile("src/testdata/graph/PROGB.cbl"));
  RunResult r = RunTrevicaIn(dir, {"--modern", "--callers=B-STEP", "PROGA.cbl",
                                   "PROGB.cbl", "/T"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(View(r.out),
            BoxesToSjis("PROGB.cbl PROGB ====== callers of B-STEP\n"
                        "PROGB.cbl 00007  B-STEP\n"
                        "PROGB.cbl 00005  └─B-MAIN\n"
                        "PROGA.cbl 00006       ├─MAIN-SEC (in PROGA)\n"
                        "PROGB.cbl 00008       │   └─B-STEP(R) (in PROGB)\n"
                        "PROGA.cbl 00009       └─WORK-SEC (in PROGA)\n"
                        "PROGA.cbl 00005            └─MAIN-SEC [see 00004]\n"));
}

// A call through a data name reaches the programs of the literals it is
// given: MENU's CALL WS-PGM (VALUE 'PROGB') is a caller of PROGB's root,
// its XCTL PROGRAM(WS-NEXT) (MOVE 'PROGA') one of PROGA's.
TEST(Subtree, CallersThroughDataNames) {
  TempDir dir;
  for (const char* name : {"MENU.cbl", "PROGA.cbl", "PROGB.cbl"})
    dir.Write(name,
              ReadSourceTreeFile(std::string("src/testdata/graph/") + name));
  RunResult r = RunTrevicaIn(dir, {"--modern", "--callers=B-MAIN", "MENU.cbl",
                                   "PROGA.cbl", "PROGB.cbl", "/T"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(View(r.out),
            BoxesToSjis("PROGB.cbl PROGB ====== callers of B-MAIN\n"
                        "PROGB.cbl 00004  B-MAIN\n"
                        "MENU.cbl 00013  ├─MAIN-PARA (in MENU)\n"
                        "PROGA.cbl 00006  ├─MAIN-SEC (in PROGA)\n"
                        "MENU.cbl 00015  │   ├─MAIN-PARA (in MENU)\n"
                        "PROGB.cbl 00008  │   └─B-STEP(R) (in PROGB)\n"
                        "PROGA.cbl 00009  └─WORK-SEC (in PROGA)\n"
                        "PROGA.cbl 00005       └─MAIN-SEC [see 00004]\n"));
}

}  // namespace
}  // namespace trevica
