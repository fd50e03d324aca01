// End-to-end runs of the exports and views of a run: --graph=json, dot,
// mermaid and svg checked with the tools a user would read them with, the
// JSON against the chart of the same source, the statuses of files that
// give no chart, programs that call each other, and --callers=NAME.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "test_support/cobol_source.h"
#include "test_support/external_tool.h"
#include "test_support/temp_dir.h"
#include "textio/sjis_text.h"
#include "textio/utf8_to_cp932.h"

namespace trevica {
namespace {

const std::string kSource = TREVICA_SOURCE_DIR;
const std::string kGraphData = kSource + "/src/testdata/graph/";
const std::string kBannerHead = "TREVICA(COBOL Source Analyzer) version ";

RunResult RunOn(const TempDir& dir, std::vector<std::string> args,
                std::vector<std::string> env = {"LC_ALL=C"}) {
  ProcessSetup setup;
  setup.args = std::move(args);
  setup.cwd = dir.path();
  setup.env = std::move(env);
  return RunTrevicaProcess(setup);
}

// The edges of a run's graph as graph_of_json.py reads them from its
// JSON, once graph_of_dot.py has read the same from dot -Tjson's layout of
// its DOT and, where the Mermaid packages are installed, parse_mermaid.mjs
// from its Mermaid, with no complaint from any of them. |run| gives the
// document of a --graph format.
std::string GraphOfEveryForm(
    const std::function<std::string(const char*)>& run) {
  FilterResult of_json =
      RunFilter({"python3", kSource + "/src/graph/testdata/graph_of_json.py"},
                run("json"));
  FilterResult dot_json = RunFilter({"dot", "-Tjson"}, run("dot"));
  FilterResult of_dot =
      RunFilter({"python3", kSource + "/src/graph/testdata/graph_of_dot.py"},
                dot_json.out);
  EXPECT_EQ(of_json.err + dot_json.err + of_dot.err, "");
  EXPECT_EQ(of_dot.out, of_json.out);
  if (!MermaidPackages().empty()) {
    FilterResult of_mermaid =
        RunFilter({"node", kSource + "/src/graph/testdata/parse_mermaid.mjs",
                   MermaidPackages()},
                  run("mermaid"));
    EXPECT_EQ(of_mermaid.err, "");
    EXPECT_EQ(of_mermaid.out, of_json.out);
  }
  return of_json.out;
}

// The names in |dir| that end in .HRC.
std::vector<std::string> Charts(const TempDir& dir) {
  std::vector<std::string> charts;
  for (const std::string& name : dir.List())
    if (name.size() > 4 && name.substr(name.size() - 4) == ".HRC")
      charts.push_back(name);
  return charts;
}

// What a document run or a view printed, checked to begin with no banner:
// it prints only its messages.
std::string WithoutBanner(const std::string& out) {
  EXPECT_NE(out.substr(0, kBannerHead.size()), kBannerHead);
  return out;
}

// A directory holding the fixtures of the graph tests and of the modern
// charts, and what each mode makes of them.
struct Fixtures {
  TempDir dir;
  Fixtures() {
    dir.Write("PROGA.cbl", ReadSourceTreeFile("src/testdata/graph/PROGA.cbl"));
    dir.Write("PROGB.cbl", ReadSourceTreeFile("src/testdata/graph/PROGB.cbl"));
    dir.Write("CICSPGM.cbl",
              ReadSourceTreeFile("src/testdata/modern/CICSPGM.cbl"));
    dir.Write("JPSEC.cbl", ReadSourceTreeFile("src/testdata/modern/JPSEC.cbl"));
    dir.Write("SHARED.cbl",
              ReadSourceTreeFile("src/testdata/legacy/SHARED.CBL"));
  }
};

// The modern JSON of CICSPGM.cbl, written from its source: every paragraph
// with its header line, every statement with the line of its target, the
// CICS verbs, the THRU end, and the two roots.
TEST(GraphJson, ModernDocumentOfAFixture) {
  TREVICA_NEED_TOOL("python3", "python3");
  TempDir dir;
  dir.Write("CICSPGM.cbl",
            ReadSourceTreeFile("src/testdata/modern/CICSPGM.cbl"));
  RunResult r = RunOn(dir, {"--modern", "--graph=json", "CICSPGM.cbl"});
  EXPECT_EQ(r.exit_status, 0);
  const std::string kWant = R"({"version": 1, "mode": "modern", "files": [
    {"source": "CICSPGM.cbl", "chart": "CICSPGM.HRC", "status": "charted",
     "programs": [{"name": "CICSPGM",
      "units": [
       {"name": "MAIN-PARA", "kind": "paragraph", "line": 7, "falls_through": false, "reachable": true},
       {"name": "PROCESS-KEY", "kind": "paragraph", "line": 15, "falls_through": true, "reachable": true},
       {"name": "READ-FILE", "kind": "paragraph", "line": 21, "falls_through": true, "reachable": true},
       {"name": "READ-FILE-EXIT", "kind": "paragraph", "line": 25, "falls_through": true, "reachable": true},
       {"name": "SEND-MAP", "kind": "paragraph", "line": 27, "falls_through": true, "reachable": true},
       {"name": "FILL-HEADER", "kind": "paragraph", "line": 29, "falls_through": true, "reachable": true},
       {"name": "OLD-PARA", "kind": "paragraph", "line": 31, "falls_through": true, "reachable": false}],
      "links": [
       {"from": "MAIN-PARA", "to": "PROCESS-KEY", "thru": null, "verb": "perform", "line": 10, "count": 1},
       {"from": "MAIN-PARA", "to": "SEND-MAP", "thru": null, "verb": "perform", "line": 12, "count": 1},
       {"from": "PROCESS-KEY", "to": "READ-FILE", "thru": "READ-FILE-EXIT", "verb": "perform", "line": 16, "count": 1},
       {"from": "PROCESS-KEY", "to": "'ADMPGM'", "thru": null, "verb": "cics-xctl", "line": 18, "count": 1},
       {"from": "PROCESS-KEY", "to": "SEND-MAP", "thru": null, "verb": "perform", "line": 20, "count": 1},
       {"from": "READ-FILE", "to": "'DBREAD'", "thru": null, "verb": "cics-link", "line": 22, "count": 1},
       {"from": "READ-FILE", "to": "SEND-MAP", "thru": null, "verb": "perform", "line": 24, "count": 1},
       {"from": "SEND-MAP", "to": "FILL-HEADER", "thru": null, "verb": "perform", "line": 28, "count": 1},
       {"from": "OLD-PARA", "to": "'OLDSUB'", "thru": null, "verb": "call", "line": 32, "count": 1}],
      "roots": ["MAIN-PARA", "OLD-PARA"], "flow": "exact"}]}]})";
  EXPECT_EQ(PythonJsonDifference(r.out, kWant), "");
  EXPECT_NE(r.err.substr(0, kBannerHead.size()), kBannerHead);
  EXPECT_EQ(Charts(dir), std::vector<std::string>{});
}

// The legacy JSON holds what the chart of the same source draws: the same
// roots in order, the same links with their statement counts.
TEST(GraphJson, LegacyDocumentAgreesWithTheChart) {
  TREVICA_NEED_TOOL("python3", "python3");
  const struct {
    const char* path;
    // Links of a second section of the same name (CUSTUPD.CBL holds two
    // programs with a MAIN-SEC each): the table keeps them, the chart
    // expands only the first section of a name.
    std::vector<std::string> json_only;
  } kCases[] = {
      {"examples/PAYROLL.CBL", {}},
      {"src/legacy/testdata/CUSTUPD.CBL",
       {"MAIN-SEC|ERROR-SEC|1", "MAIN-SEC|WRITE-LOG|1",
        "WRITE-LOG|\"SYSLOG\"|1"}},
      {"src/legacy/testdata/INVRPT.CBL", {}},
      {"src/legacy/testdata/ORDERS.CBL", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    TempDir dir;
    std::string name =
        std::string(c.path).substr(std::string(c.path).rfind('/') + 1);
    dir.Write(name, ReadSourceTreeFile(c.path));
    RunResult chart = RunOn(dir, {name});
    ASSERT_EQ(chart.exit_status, 0);
    RunResult json = RunOn(dir, {"--graph=json", name});
    ASSERT_EQ(json.exit_status, 0);
    std::vector<std::string> argv = {"python3",
                                     kGraphData + "chart_against_json.py",
                                     dir / (name.substr(0, name.size() - 3) +
                                            "HRC")};
    argv.insert(argv.end(), c.json_only.begin(), c.json_only.end());
    FilterResult r = RunFilter(argv, json.out);
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  }
}

// Files that give no chart, in the document: each status, the messages on
// standard error, the document alone on standard output, no chart file.
TEST(GraphJson, StatusesOfFiles) {
  TREVICA_NEED_TOOL("python3", "python3");
  std::string overflow;  // more than the link table's 1000 entries
  for (int i = 0; i < 1001; ++i)
    overflow += "       S" + std::to_string(i) + " SECTION.\n";
  const std::string copybook =
      ReadSourceTreeFile("src/testdata/modern/COPYBOOK.cpy");
  const std::string table_full = std::string(sjis::kTableOverflow) + "\n";
  const struct {
    const char* label;
    bool modern;
    std::string content;
    const char* link_to;  // a symbolic link instead of a file; "-" for a
                          // file the user may not read
    // The file's source, status, chart name and number of programs.
    const char* entry;
    std::string message;  // on standard error after the banner
    int exit_status;
  } kCases[] = {
      {"not open", false, copybook, "-", "X.cbl not-open None 0",
       " >>> Terget File is not OPEN (37)-\n", 2},
      {"not open, modern", true, copybook, "-", "X.cbl not-open None 0",
       " >>> Terget File is not OPEN (37)-\n", 2},
      // A legacy run would still write its chart; a modern one would not.
      {"read error", false, "", "/proc/self/mem", "X.cbl read-error X.HRC 0",
       " >>> Target File read error (30)-\n", 2},
      {"read error, modern", true, "", "/proc/self/mem",
       "X.cbl read-error None 0", " >>> Target File read error (30)-\n", 2},
      {"invalid", false, copybook, "", "X.cbl invalid X.HRC 0", "", 0},
      {"invalid, modern", true, copybook, "", "X.cbl invalid None 0", "", 0},
      {"overflow", false, "       PROCEDURE DIVISION.\n" + overflow, "",
       "X.cbl overflow X.HRC 1", table_full, 0},
      {"depth limit", false,
       ReadSourceTreeFile("src/testdata/legacy/RECUR.CBL"), "",
       "X.cbl depth-limit X.HRC 1", "", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    ProcessSetup setup;
    if (std::string(c.link_to) == "-") {
      // As root every file opens; a user of its own is refused.
      if (getuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) continue;
      ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
      dir.Write("X.cbl", c.content);
      ASSERT_EQ(chmod((dir / "X.cbl").c_str(), 0), 0);
      setup.shell_prefix = "setpriv --reuid=64997 --regid=64997 --clear-groups";
    } else if (*c.link_to) {
      ASSERT_EQ(symlink(c.link_to, (dir / "X.cbl").c_str()), 0);
    } else {
      dir.Write("X.cbl", c.content);
    }
    setup.args = {"--graph=json", "X.cbl"};
    if (c.modern) setup.args.push_back("--modern");
    setup.cwd = dir.path();
    RunResult r = RunTrevicaProcess(setup);
    EXPECT_EQ(r.exit_status, c.exit_status);
    FilterResult status = RunFilter(
        {"python3", "-c",
         "import json, sys\n"
         "(f,) = json.load(sys.stdin)['files']\n"
         "print(f['source'], f['status'], f['chart'], len(f['programs']))\n"},
        r.out);
    EXPECT_EQ(status.out, std::string(c.entry) + "\n") << status.err;
    EXPECT_NE(r.err.substr(0, kBannerHead.size()), kBannerHead);
    EXPECT_EQ(WithoutBanner(r.err), c.message);
    EXPECT_EQ(Charts(dir), std::vector<std::string>{});
  }
}

// Programs that call each other: the links name the program they reach,
// and every form of the graph draws the same edges across programs.
TEST(GraphForms, ProgramsThatCallEachOther) {
  TREVICA_NEED_TOOL("python3", "python3");
  TREVICA_NEED_TOOL("dot", "graphviz");
  for (bool modern : {false, true}) {
    SCOPED_TRACE(modern ? "modern" : "legacy");
    TempDir dir;
    dir.Write("PROGA.cbl", ReadSourceTreeFile("src/testdata/graph/PROGA.cbl"));
    dir.Write("PROGB.cbl", ReadSourceTreeFile("src/testdata/graph/PROGB.cbl"));
    auto run = [&](const char* format) {
      std::vector<std::string> args = {std::string("--graph=") + format,
                                       "PROG*.cbl"};
      if (modern) args.push_back("--modern");
      RunResult r = RunOn(dir, args);
      EXPECT_EQ(r.exit_status, 0) << format;
      return r.out;
    };
    FilterResult programs = RunFilter(
        {"python3", "-c",
         "import json, sys\n"
         "for f in json.load(sys.stdin)['files']:\n"
         "  for p in f['programs']:\n"
         "    for l in p['links']:\n"
         "      print(f['source'], l['from'], l['to'], l.get('program'))\n"},
        run("json"));
    EXPECT_EQ(programs.out,
              "PROGA.cbl MAIN-SEC WORK-SEC None\n"
              "PROGA.cbl MAIN-SEC 'PROGB' PROGB\n"
              "PROGA.cbl WORK-SEC 'PROGB' PROGB\n"
              "PROGB.cbl B-MAIN B-STEP None\n"
              "PROGB.cbl B-STEP 'PROGA' PROGA\n"
              "PROGB.cbl B-STEP 'PRINTER' None\n");
    const std::string graph = GraphOfEveryForm(run);
    // The calls go to the entry of the other program: MAIN-SEC and B-MAIN.
    const std::string a = modern ? "PROGA (PROGA.cbl)" : "PROGA.cbl";
    const std::string b = modern ? "PROGB (PROGB.cbl)" : "PROGB.cbl";
    EXPECT_NE(graph.find("E\t" + a + "\tMAIN-SEC\t" + b + "\tB-MAIN\t\tcall\n"),
              std::string::npos)
        << graph;
    EXPECT_NE(graph.find("E\t" + b + "\tB-STEP\t" + a + "\tMAIN-SEC\t\tcall\n"),
              std::string::npos)
        << graph;
    EXPECT_EQ(Charts(dir), std::vector<std::string>{});
  }
}

// Calls through data names with --modern: the JSON gives each link the
// literals its data name is given, and every form draws an edge to each,
// to the entry of the program a literal names.
TEST(GraphForms, CallsThroughDataNames) {
  TREVICA_NEED_TOOL("python3", "python3");
  TREVICA_NEED_TOOL("dot", "graphviz");
  TempDir dir;
  for (const char* name : {"PROGA.cbl", "PROGB.cbl", "MENU.cbl"})
    dir.Write(name,
              ReadSourceTreeFile(std::string("src/testdata/graph/") + name));
  auto run = [&](const char* format) {
    RunResult r = RunOn(dir, {std::string("--graph=") + format, "--modern",
                              "MENU.cbl", "PROGA.cbl", "PROGB.cbl"});
    EXPECT_EQ(r.exit_status, 0) << format;
    EXPECT_EQ(r.err.find("trevica:"), std::string::npos) << r.err;
    return r.out;
  };
  FilterResult links = RunFilter(
      {"python3", "-c",
       "import json, sys\n"
       "for f in json.load(sys.stdin)['files']:\n"
       "  for l in f['programs'][0]['links']:\n"
       "    if l['verb'] != 'perform':\n"
       "      print(l['to'], l['line'], l.get('program'), l.get('values'))\n"},
      run("json"));
  EXPECT_EQ(links.err, "");
  EXPECT_EQ(links.out,
            "WS-PGM 13 None [{'value': \"'PROGB'\", 'via': 'value', "
            "'program': 'PROGB'}]\n"
            "WS-NEXT 15 None [{'value': \"'PROGA'\", 'via': 'move', "
            "'program': 'PROGA'}, {'value': \"'NOWHERE'\", 'via': 'move'}]\n"
            "WS-UNSET 16 None []\n"
            "'PROGB' 6 PROGB None\n"
            "'PROGB' 9 PROGB None\n"
            "'PROGA' 8 PROGA None\n"
            "'PRINTER' 9 None None\n");
  const std::string graph = GraphOfEveryForm(run);
  const std::string menu = "MENU (MENU.cbl)\tMAIN-PARA\t";
  for (const std::string& edge : {menu + "PROGB (PROGB.cbl)\tB-MAIN\t\tcall",
                                  menu + "PROGA (PROGA.cbl)\tMAIN-SEC\t\tcall",
                                  menu + "MENU (MENU.cbl)\t'NOWHERE'\t\tcall",
                                  menu + "MENU (MENU.cbl)\tWS-UNSET\t\tcall"})
    EXPECT_NE(graph.find("E\t" + edge + "\n"), std::string::npos)
        << edge << "\n"
        << graph;
  // No node for a data name whose literals the call reaches instead.
  EXPECT_EQ(graph.find("WS-NEXT"), std::string::npos) << graph;
  EXPECT_EQ(graph.find("WS-PGM"), std::string::npos) << graph;
}

// Every form of a run over the fixtures in both modes is read without
// complaint by its tool: dot draws the DOT without a warning, Mermaid
// parses the flowchart, python's XML parser reads the SVG.
TEST(GraphForms, ToolsReadEveryForm) {
  TREVICA_NEED_TOOL("python3", "python3");
  TREVICA_NEED_TOOL("dot", "graphviz");
  Fixtures f;
  for (bool modern : {false, true}) {
    SCOPED_TRACE(modern ? "modern" : "legacy");
    auto run = [&](const char* format) {
      std::vector<std::string> args = {std::string("--graph=") + format,
                                       "*.cbl"};
      if (modern) args.push_back("--modern");
      RunResult r = RunOn(f.dir, args);
      EXPECT_EQ(r.exit_status, 0) << format;
      EXPECT_NE(r.err.substr(0, kBannerHead.size()), kBannerHead) << format;
      EXPECT_FALSE(r.out.empty()) << format;
      return r.out;
    };
    FilterResult svg = RunFilter({"dot", "-Tsvg"}, run("dot"));
    EXPECT_EQ(svg.exit_status, 0);
    EXPECT_EQ(svg.err, "");
    for (const std::string& document : {svg.out, run("svg")}) {
      FilterResult xml =
          RunFilter({"python3", "-c",
                     "import sys, xml.etree.ElementTree as E\n"
                     "root = E.fromstring(sys.stdin.buffer.read())\n"
                     "print(root.tag)\n"},
                    document);
      EXPECT_EQ(xml.out, "{http://www.w3.org/2000/svg}svg\n") << xml.err;
    }
    if (!MermaidPackages().empty()) {
      FilterResult mermaid =
          RunFilter({"node", kSource + "/src/graph/testdata/parse_mermaid.mjs",
                     MermaidPackages()},
                    run("mermaid"));
      EXPECT_EQ(mermaid.exit_status, 0) << mermaid.err;
    }
    EXPECT_EQ(Charts(f.dir), std::vector<std::string>{});
  }
}

// --graph=svg where no dot is on PATH: one line naming the package, no
// document, exit status 2.
TEST(GraphForms, SvgWithoutDot) {
  TempDir empty;
  TempDir dir;
  dir.Write("SHARED.CBL", ReadSourceTreeFile("src/testdata/legacy/SHARED.CBL"));
  RunResult r = RunOn(dir, {"--graph=svg", "SHARED.CBL"},
                      {"LC_ALL=C", "PATH=" + empty.path()});
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(
      WithoutBanner(r.err),
      "trevica: --graph=svg needs Graphviz's dot (Debian package graphviz)\n");
  EXPECT_EQ(Charts(dir), std::vector<std::string>{});
}

// --callers=NAME: the reverse tree on the console, in either mode, with
// the tag of every PERFORM or CALL under /T, repeat suffixes from the
// statement counts and "(R)" where a caller is already on the path.
TEST(Callers, ReverseTrees) {
  const struct {
    const char* label;
    const char* fixture;
    const char* source;
    std::vector<std::string> args;
    const char* locale;
    std::vector<std::string>
        lines;  // UTF-8; the console of LC_ALL=C is Shift-JIS
  } kCases[] = {
      {"a section performed from three sections",
       "legacy/SHARED.CBL",
       "SHARED.CBL",
       {"--callers=ERR-SEC", "/T"},
       "LC_ALL=C",
       {"SHARED.CBL ====== callers of ERR-SEC", "SHARED.CBL 00016  ERR-SEC",
        "SHARED.CBL 00010  ├─INIT-SEC", "SHARED.CBL 00005  │   └─MAIN-SEC",
        "SHARED.CBL 00013  ├─WORK-SEC", "SHARED.CBL 00006  │   └─MAIN-SEC",
        "SHARED.CBL 00022  └─TERM-SEC", "SHARED.CBL 00007       └─MAIN-SEC"}},
      {"a repeated PERFORM",
       "legacy/LOOPS.CBL",
       "LOOPS.CBL",
       {"--callers=STEP-PARA", "/T"},
       "LC_ALL=C",
       {"LOOPS.CBL ====== callers of STEP-PARA", "LOOPS.CBL 00015  STEP-PARA",
        "LOOPS.CBL 00015  ├─MAIN-SEC", "LOOPS.CBL 00019  └─STEP-SEC",
        "LOOPS.CBL 00006       └─MAIN-SEC(+1)"}},
      {"recursion",
       "legacy/RECUR.CBL",
       "RECUR.CBL",
       {"--callers=LOOP-SEC"},
       "LC_ALL=C",
       {"RECUR.CBL ====== callers of LOOP-SEC", "LOOP-SEC", "├─MAIN-SEC",
        "└─NEXT-SEC", "     └─LOOP-SEC(R)"}},
      {"modern, paragraphs, a THRU range",
       "modern/CICSPGM.cbl",
       "CICSPGM.cbl",
       {"--modern", "--callers=send-map", "/T"},
       "LC_ALL=C",
       {"CICSPGM.cbl CICSPGM ====== callers of SEND-MAP",
        "CICSPGM.cbl 00027  SEND-MAP", "CICSPGM.cbl 00012  ├─MAIN-PARA",
        "CICSPGM.cbl 00020  ├─PROCESS-KEY",
        "CICSPGM.cbl 00010  │   └─MAIN-PARA", "CICSPGM.cbl 00024  └─READ-FILE",
        // Its callers are listed on line 4 of the view already.
        "CICSPGM.cbl 00016       └─PROCESS-KEY [see 00004]"}},
      // A paragraph is reached through its section too; the names of a
      // UTF-8 source reach a UTF-8 console unchanged.
      {"modern, UTF-8 names",
       "modern/JPSEC.cbl",
       "JPSEC.cbl",
       {"--modern", "--callers=S030-10", "/T"},
       "LC_ALL=C.UTF-8",
       {"JPSEC.cbl JPSEC ====== callers of S030-10", "JPSEC.cbl 00024  S030-10",
        "JPSEC.cbl 00019  ├─S020-10(+1)", "JPSEC.cbl 00007  │   ├─S000-10",
        "JPSEC.cbl 00004  │   │   └─S000-主処理",
        "JPSEC.cbl 00017  │   └─S020-明細処理",
        "JPSEC.cbl 00023  └─S030-帳票出力"}},
      {"modern, UTF-8 names, C locale",
       "modern/JPSEC.cbl",
       "JPSEC.cbl",
       {"--modern", "--callers=S020-10"},
       "LC_ALL=C",
       {"JPSEC.cbl JPSEC ====== callers of S020-10", "S020-10", "├─S000-10",
        "│   └─S000-主処理", "└─S020-明細処理"}},
      // A call through a data name reaches the literals it is given; one
      // given none is a callee of the data name's own.
      {"modern, a call through a data name",
       "graph/MENU.cbl",
       "MENU.cbl",
       {"--modern", "--callers='nowhere'", "/T"},
       "LC_ALL=C",
       {"MENU.cbl MENU ====== callers of 'NOWHERE'",
        "MENU.cbl 00015  'NOWHERE'", "MENU.cbl 00015  └─MAIN-PARA"}},
      {"modern, a call through a data name given no literal",
       "graph/MENU.cbl",
       "MENU.cbl",
       {"--modern", "--callers=WS-UNSET"},
       "LC_ALL=C",
       {"MENU.cbl MENU ====== callers of WS-UNSET", "WS-UNSET", "└─MAIN-PARA"}},
      {"a called program",
       "modern/CICSPGM.cbl",
       "CICSPGM.cbl",
       {"--modern", "--callers='DBREAD'"},
       "LC_ALL=C",
       {"CICSPGM.cbl CICSPGM ====== callers of 'DBREAD'", "'DBREAD'",
        "└─READ-FILE", "     └─PROCESS-KEY", "          └─MAIN-PARA"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.Write(c.source,
              ReadSourceTreeFile(std::string("src/testdata/") + c.fixture));
    std::vector<std::string> args = c.args;
    args.push_back(c.source);
    RunResult r = RunOn(dir, args, {c.locale});
    std::string want;
    for (const std::string& line : c.lines) want += line + "\n";
    if (std::string(c.locale) == "LC_ALL=C") {
      std::string sjis;
      Utf8ToCp932(want, &sjis);
      want = sjis;
    }
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(WithoutBanner(r.out), want);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.List().size(), 1u);  // no chart file
  }
}

TEST(Callers, NameFoundNowhere) {
  for (bool modern : {false, true}) {
    SCOPED_TRACE(modern ? "modern" : "legacy");
    TempDir dir;
    dir.Write("SHARED.CBL",
              ReadSourceTreeFile("src/testdata/legacy/SHARED.CBL"));
    std::vector<std::string> args = {"--callers=NO-SUCH", "SHARED.CBL"};
    if (modern) args.push_back("--modern");
    RunResult r = RunOn(dir, args);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(r.out.substr(0, kBannerHead.size()), kBannerHead);
    EXPECT_EQ(WithoutBanner(r.out), "");
    EXPECT_EQ(r.err,
              "trevica: NO-SUCH is performed or called nowhere in the charted "
              "programs\n");
    EXPECT_EQ(dir.List(), std::vector<std::string>{"SHARED.CBL"});
  }
}

}  // namespace
}  // namespace trevica
