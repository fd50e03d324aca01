// End-to-end runs over a small estate: directories walked with -R (source
// paths, order, hidden entries, an unreadable sub-directory), the message
// for a directory named without -R, target patterns with "**", and the
// program call graph of COBOL and JCL (--level=program) as JSON read by
// python3's json, DOT read by Graphviz, SVG, and its reverse tree.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "graph/filter_process.h"
#include "test_support/cobol_source.h"
#include "test_support/external_tool.h"
#include "test_support/temp_dir.h"
#include "textio/sjis_text.h"

namespace trevica {
namespace {

const std::string kSource = TREVICA_SOURCE_DIR;

RunResult RunOn(const TempDir& dir, std::vector<std::string> args,
                std::string shell_prefix = "") {
  ProcessSetup setup;
  setup.args = std::move(args);
  setup.cwd = dir.path();
  setup.shell_prefix = std::move(shell_prefix);
  return RunTrevicaProcess(setup);
}

void MakeDirs(const TempDir& dir, std::initializer_list<const char*> subs) {
  for (const char* sub : subs) mkdir((dir / sub).c_str(), 0755);
}

// A program in fixed format: its PROGRAM-ID on line 2, |body| from line 4
// on (in sections, which the default mode's reading needs).
std::string Program(const std::string& name, const std::string& body) {
  return "       IDENTIFICATION DIVISION.\n"
         "       PROGRAM-ID. " +
         name +
         ".\n"
         "       PROCEDURE DIVISION.\n" +
         body;
}

// The small estate: two programs calling each other and others, a nested
// program, a program of the same name as a job, a second copy of a
// program, the jobs and the procedure of the JCL fixtures, and files the
// walk passes over.
struct Estate {
  TempDir dir;
  Estate() {
    MakeDirs(dir, {"app", "app/cbl", "app/cbl/old", "app/jcl", "app/.git"});
    dir.Write("app/cbl/PAYCALC.cbl",
              Program("PAYCALC",
                      "       MAIN-PARA SECTION.\n"                      // 4
                      "           CALL 'PAYRATE'\n"                      // 5
                      "           CALL WS-PGM\n"                         // 6
                      "           CALL X'C1C2'\n"                        // 7
                      "           EXEC CICS LINK PROGRAM('PAYPRINT')\n"  // 8
                      "           END-EXEC\n"
                      "           PERFORM NEXT-PARA.\n"
                      "       NEXT-PARA SECTION.\n"
                      "           CALL 'PAYRATE'.\n"));  // 12
    dir.Write("app/cbl/PAYPRINT.cob",
              Program("PAYPRINT",
                      "       P1 SECTION.\n"
                      "           CALL 'PAYSUB'.\n"  // 5
                      "       IDENTIFICATION DIVISION.\n"
                      "       PROGRAM-ID. PAYSUB.\n"  // 7
                      "       PROCEDURE DIVISION.\n"
                      "       S1 SECTION.\n"
                      "           CALL \"CEEDATM\".\n"  // 10
                      "       END PROGRAM PAYSUB.\n"
                      "       END PROGRAM PAYPRINT.\n"));
    dir.Write(
        "app/cbl/old/PAYCALC.cbl",
        Program("PAYCALC",
                "       OLD-PARA SECTION.\n           CALL 'OLDRATE'.\n"));
    dir.Write("app/cbl/PAYDB2.CBL",
              Program("PAYDB2",
                      "       D1 SECTION.\n           CALL 'PAYRATE'.\n"));
    dir.Write("app/cbl/README.txt", "not a source\n");
    dir.Write("app/.git/HIDDEN.cbl", Program("HIDDEN", ""));
    dir.Write("app/jcl/PAYDAILY.jcl",
              ReadSourceTreeFile("src/jcl/testdata/PAYDAILY.jcl"));
    dir.Write("app/jcl/PAYPROC.prc",
              ReadSourceTreeFile("src/jcl/testdata/PAYPROC.prc"));
    dir.Write("app/jcl/PAYDB2.jcl",
              ReadSourceTreeFile("src/jcl/testdata/PAYDB2.jcl"));
  }
};

// The JSON of the whole estate, exactly: nodes in walk order (files of a
// directory before its sub-directories) then line, externals by name; one
// call per (from, to, verb), its sites in walk order; the call through a
// data name unresolved; the job and the program PAYDB2 two nodes.
TEST(EstateGraph, ProgramJsonOfTheEstate) {
  TREVICA_NEED_TOOL("python3", "python3");
  Estate estate;
  const RunResult r = RunOn(estate.dir, {"--modern", "-R", "--graph=json",
                                         "--level=program", "app"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  const std::string c = "app/cbl/", j = "app/jcl/";
  auto node = [](const std::string& name, const std::string& source, int line,
                 const std::string& kind) {
    return "{\"name\": \"" + name + "\", \"source\": \"" + source +
           "\", \"line\": " + std::to_string(line) + ", \"kind\": \"" + kind +
           "\"}";
  };
  auto external = [](const std::string& name) {
    return "{\"name\": \"" + name +
           "\", \"source\": null, \"line\": null, \"kind\": \"external\"}";
  };
  auto site = [](const std::string& file, int line, const char* step) {
    return "{\"file\": \"" + file + "\", \"line\": " + std::to_string(line) +
           ", \"step\": " +
           (step ? "\"" + std::string(step) + "\"" : std::string("null")) + "}";
  };
  auto call = [](const std::string& from, const std::string& to,
                 const std::string& verb, std::vector<std::string> sites) {
    std::string out = "{\"from\": \"" + from + "\", \"to\": \"" + to +
                      "\", \"verb\": \"" + verb +
                      "\", \"count\": " + std::to_string(sites.size()) +
                      ", \"via\": null, \"sites\": [";
    for (std::size_t i = 0; i < sites.size(); ++i)
      out += (i ? ", " : "") + sites[i];
    return out + "]}";
  };
  const std::string expected =
      "{\"version\": 1, \"level\": \"program\", \"programs\": [" +
      node("PAYCALC", c + "PAYCALC.cbl", 2, "program") + "," +
      node("PAYDB2", c + "PAYDB2.CBL", 2, "program") + "," +
      node("PAYPRINT", c + "PAYPRINT.cob", 2, "program") + "," +
      node("PAYSUB", c + "PAYPRINT.cob", 7, "program") + "," +
      node("PAYDAILY", j + "PAYDAILY.jcl", 1, "job") + "," +
      node("PAYDB2", j + "PAYDB2.jcl", 1, "job") + "," +
      node("PAYPROC", j + "PAYPROC.prc", 1, "proc") + "," + external("&PGM") +
      "," + external("AFTEREND") + "," + external("CEEDATM") + "," +
      external("IEBGENER") + "," + external("IKJEFT01") + "," +
      external("IKJEFT1B") + "," + external("OLDRATE") + "," +
      external("PAYAUDIT") + "," + external("PAYCHECK") + "," +
      external("PAYLOAD") + "," + external("PAYRATE") + "," + external("SORT") +
      "], \"calls\": [" +
      call("PAYCALC", "PAYRATE", "call",
           {site(c + "PAYCALC.cbl", 5, nullptr),
            site(c + "PAYCALC.cbl", 12, nullptr)}) +
      "," +
      call("PAYCALC", "PAYPRINT", "cics-link",
           {site(c + "PAYCALC.cbl", 8, nullptr)}) +
      "," +
      call("PAYDB2", "PAYRATE", "call", {site(c + "PAYDB2.CBL", 5, nullptr)}) +
      "," +
      call("PAYPRINT", "PAYSUB", "call",
           {site(c + "PAYPRINT.cob", 5, nullptr)}) +
      "," +
      call("PAYSUB", "CEEDATM", "call",
           {site(c + "PAYPRINT.cob", 10, nullptr)}) +
      "," +
      call("PAYCALC", "OLDRATE", "call",
           {site(c + "old/PAYCALC.cbl", 5, nullptr)}) +
      "," +
      call("PAYDAILY", "SORT", "exec",
           {site(j + "PAYDAILY.jcl", 7, "STEP010")}) +
      "," +
      call("PAYDAILY", "PAYCALC", "exec",
           {site(j + "PAYDAILY.jcl", 15, "STEP020")}) +
      "," +
      call("PAYDAILY", "PAYPRINT", "exec",
           {site(j + "PAYDAILY.jcl", 23, "STEP040")}) +
      "," +
      call("PAYDAILY", "AFTEREND", "exec",
           {site(j + "PAYDAILY.jcl", 26, "STRAY")}) +
      "," +
      call("PAYDB2", "IKJEFT01", "exec", {site(j + "PAYDB2.jcl", 3, "LOAD")}) +
      "," +
      call("PAYDB2", "PAYLOAD", "tso-run",
           {site(j + "PAYDB2.jcl", 8, "LOAD")}) +
      "," +
      call("PAYDB2", "PAYAUDIT", "tso-run",
           {site(j + "PAYDB2.jcl", 11, "LOAD")}) +
      "," +
      call("PAYDB2", "PAYCHECK", "tso-run",
           {site(j + "PAYDB2.jcl", 13, "LOAD")}) +
      "," +
      call("PAYDB2", "PAYPROC", "exec-proc",
           {site(j + "PAYDB2.jcl", 16, "POSTING"),
            site(j + "PAYDB2.jcl", 18, "POST2")}) +
      "," +
      call("PAYDB2", "IKJEFT1B", "exec",
           {site(j + "PAYDB2.jcl", 19, "UNLOAD")}) +
      "," +
      call("PAYPROC", "&PGM", "exec", {site(j + "PAYPROC.prc", 4, "POST")}) +
      "," +
      call("PAYPROC", "IEBGENER", "exec",
           {site(j + "PAYPROC.prc", 7, "BACKUP")}) +
      "], \"unresolved\": [{\"from\": \"PAYCALC\", \"name\": \"WS-PGM\", "
      "\"file\": \"" +
      c + "PAYCALC.cbl\", \"line\": 6}]}";
  EXPECT_EQ(PythonJsonDifference(r.out, expected), "");
}

// PROGRAM-ID. X AS 'Y' is X, a FUNCTION-ID is a program, and a procedure
// text without PROGRAM-ID is named after its file, at its PROCEDURE
// DIVISION; names compare in upper case.
TEST(EstateGraph, ProgramNamesOfTheModernReading) {
  TREVICA_NEED_TOOL("python3", "python3");
  TempDir dir;
  dir.Write("A.cbl",
            Program("PAYX AS 'Pay-Y'", "       M.\n           CALL 'payx'.\n"));
  dir.Write(
      "F.cbl",
      "       IDENTIFICATION DIVISION.\n       FUNCTION-ID. FNX.\n"
      "       PROCEDURE DIVISION.\n       M.\n           CALL 'Pay-Y'.\n");
  dir.Write(
      "noid.cbl",
      "\n       PROCEDURE DIVISION.\n       M.\n           CALL 'FnX'.\n");
  const RunResult r =
      RunOn(dir, {"--modern", "--graph=json", "--level=program", "*.cbl"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  const FilterResult graph = RunFilter(
      {"python3", "-c",
       "import json,sys\n"
       "d = json.load(sys.stdin)\n"
       "print(' '.join('%s:%s:%s' % (p['name'], p['kind'], p['line']) for p "
       "in d['programs']))\n"
       "print(' '.join(c['from'] + '>' + c['to'] for c in d['calls']))\n"},
      r.out);
  EXPECT_EQ(graph.out,
            "PAYX:program:2 FNX:program:2 NOID:program:2 PAY-Y:external:None\n"
            "PAYX>PAYX FNX>PAY-Y NOID>FNX\n");
}

// With --modern a call through a data name reaches every literal the
// program gives the name, "via" its VALUE or a MOVE; every statement of a
// call is a site, also of statements the model merges into one link.
TEST(EstateGraph, CallsThroughDataNamesAndEveryStatementASite) {
  TREVICA_NEED_TOOL("python3", "python3");
  TempDir dir;
  dir.Write("DISPATCH.cbl",
            "       IDENTIFICATION DIVISION.\n"
            "       PROGRAM-ID. DISPATCH.\n"
            "       DATA DIVISION.\n"
            "       WORKING-STORAGE SECTION.\n"
            "       01  WS-PGM PIC X(8) VALUE 'PAYRATE'.\n"  // 5
            "       01  WS-NONE PIC X(8).\n"
            "       PROCEDURE DIVISION.\n"
            "       MAIN-PARA.\n"
            "           CALL WS-PGM\n"  // 9
            "           MOVE 'PAYTAX' TO WS-PGM\n"
            "           CALL WS-PGM\n"      // 11
            "           CALL 'PAYRATE'\n"   // 12
            "           CALL 'PAYRATE'\n"   // 13
            "           CALL WS-NONE.\n");  // 14
  const RunResult r = RunOn(dir, {"--modern", "--graph=json", "--level=program",
                                  "DISPATCH.cbl"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  const FilterResult graph =
      RunFilter({"python3", "-c",
                 "import json,sys\n"
                 "d = json.load(sys.stdin)\n"
                 "for c in d['calls']: print(c['to'], c['via'], c['count'], "
                 "[s['line'] for s in c['sites']])\n"
                 "for u in d['unresolved']: print('unresolved', u['name'], "
                 "u['line'])\n"},
                r.out);
  EXPECT_EQ(graph.err, "");
  EXPECT_EQ(graph.out,
            "PAYRATE value 2 [9, 11]\n"
            "PAYTAX move 2 [9, 11]\n"
            "PAYRATE None 2 [12, 13]\n"
            "unresolved WS-NONE 14\n");
}

// In the default mode a program is its file's base name, upper-cased, at
// line 1, also when its reading records nothing (no sections); the JCL
// reads the same.
TEST(EstateGraph, DefaultModeNamesProgramsAfterTheirFiles) {
  TREVICA_NEED_TOOL("python3", "python3");
  Estate estate;
  estate.dir.Write("app/cbl/paras.cbl",
                   Program("PARAS", "       P1.\n           CALL 'X'.\n"));
  const RunResult r =
      RunOn(estate.dir, {"-R", "--graph=json", "--level=program", "app/"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  const FilterResult nodes =
      RunFilter({"python3", "-c",
                 "import json,sys\n"
                 "d = json.load(sys.stdin)\n"
                 "for p in d['programs']:\n"
                 "  if p['kind'] != 'external': print(p['name'], p['source'], "
                 "p['line'], p['kind'])\n"},
                r.out);
  EXPECT_EQ(nodes.err, "");
  EXPECT_EQ(nodes.out,
            "PAYCALC app/cbl/PAYCALC.cbl 1 program\n"
            "PAYDB2 app/cbl/PAYDB2.CBL 1 program\n"
            "PAYPRINT app/cbl/PAYPRINT.cob 1 program\n"
            "PARAS app/cbl/paras.cbl 1 program\n"
            "PAYDAILY app/jcl/PAYDAILY.jcl 1 job\n"
            "PAYDB2 app/jcl/PAYDB2.jcl 1 job\n"
            "PAYPROC app/jcl/PAYPROC.prc 1 proc\n");
}

// A file named as a target is JCL by its first line, whatever its name,
// in both modes.
TEST(EstateGraph, JclKnownByItsFirstLine) {
  TREVICA_NEED_TOOL("python3", "python3");
  Estate estate;
  estate.dir.Write("app/jcl/NIGHTLY",
                   "\n//NIGHTLY JOB 'N'\n//S1 EXEC PGM=PAYCALC\n");
  for (bool modern : {false, true}) {
    SCOPED_TRACE(modern ? "modern" : "default");
    std::vector<std::string> args = {"--graph=json", "--level=program",
                                     "app/jcl/NIGHTLY", "app/cbl/PAYCALC.cbl"};
    if (modern) args.insert(args.begin(), "--modern");
    const RunResult r = RunOn(estate.dir, args);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    const FilterResult calls = RunFilter(
        {"python3", "-c",
         "import json,sys\n"
         "d = json.load(sys.stdin)\n"
         "print([(p['name'], p['kind']) for p in d['programs']])\n"
         "print([(c['from'], c['to'], c['verb']) for c in d['calls']])\n"},
        r.out);
    // The default mode's reading knows CALL only.
    EXPECT_EQ(calls.out,
              modern ? "[('NIGHTLY', 'job'), ('PAYCALC', 'program'), "
                       "('PAYPRINT', 'external'), ('PAYRATE', 'external')]\n"
                       "[('NIGHTLY', 'PAYCALC', 'exec'), ('PAYCALC', "
                       "'PAYRATE', 'call'), ('PAYCALC', 'PAYPRINT', "
                       "'cics-link')]\n"
                     : "[('NIGHTLY', 'job'), ('PAYCALC', 'program'), "
                       "('PAYRATE', 'external')]\n"
                       "[('NIGHTLY', 'PAYCALC', 'exec'), ('PAYCALC', "
                       "'PAYRATE', 'call')]\n");
  }
}

// Files read ahead with --modern and members of JCL read at their turn
// keep the walk's order among them.
TEST(EstateGraph, JclAmongFilesReadAhead) {
  TREVICA_NEED_TOOL("python3", "python3");
  TempDir dir;
  MakeDirs(dir, {"d", "d/e"});
  for (const char* name : {"A", "C", "E"})
    dir.Write(std::string("d/") + name + ".cbl",
              Program(name, "       M SECTION.\n           CALL 'Z'.\n"));
  dir.Write("d/B.jcl", "//B JOB\n//S EXEC PGM=C\n");
  dir.Write("d/D.JCL", "//D JOB\n//S EXEC PGM=A\n");
  dir.Write("d/e/F.cbl", Program("F", ""));
  dir.Write("d/e/G.proc", "//S EXEC PGM=F\n");
  const RunResult r =
      RunOn(dir, {"--modern", "-R", "--graph=json", "--level=program", "d"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  const FilterResult nodes = RunFilter(
      {"python3", "-c",
       "import json,sys\n"
       "d = json.load(sys.stdin)\n"
       "print(' '.join(p['name'] + ':' + p['kind'] for p in d['programs']))\n"
       "print(' '.join(c['from'] + '>' + c['to'] for c in d['calls']))\n"},
      r.out);
  EXPECT_EQ(nodes.out,
            "A:program B:job C:program D:job E:program F:program G:proc "
            "Z:external\n"
            "A>Z B>C C>Z D>A E>Z G>F\n");
}

// The DOT document is one Graphviz reads, and the Mermaid one Mermaid's
// parser reads, each with a node per program and an edge per call of the
// JSON; SVG is drawn from the DOT.
TEST(EstateGraph, DotMermaidAndSvgOfTheProgramGraph) {
  TREVICA_NEED_TOOL("python3", "python3");
  TREVICA_NEED_TOOL("dot", "graphviz");
  Estate estate;
  auto run = [&](const std::string& format) {
    const RunResult r =
        RunOn(estate.dir, {"--modern", "-R", "--graph=" + format,
                           "--level=program", "app"});
    EXPECT_EQ(r.exit_status, 0) << r.err;
    return r.out;
  };
  const FilterResult from_json =
      RunFilter({"python3", "-c",
                 "import json,sys\n"
                 "d = json.load(sys.stdin)\n"
                 "names = [p['name'] for p in d['programs']]\n"
                 "print(sorted(names))\n"
                 "print(sorted((c['from'], c['to']) for c in d['calls']))\n"},
                run("json"));
  const FilterResult dot_json = RunFilter({"dot", "-Tjson"}, run("dot"));
  ASSERT_EQ(dot_json.err, "");
  const FilterResult from_dot =
      RunFilter({"python3", "-c",
                 "import json,sys\n"
                 "d = json.load(sys.stdin)\n"
                 "names = {o['_gvid']: o['label'] for o in d['objects']}\n"
                 "print(sorted(names.values()))\n"
                 "print(sorted((names[e['tail']], names[e['head']]) for e in "
                 "d['edges']))\n"},
                dot_json.out);
  EXPECT_EQ(from_json.err + from_dot.err, "");
  EXPECT_EQ(from_dot.out, from_json.out);
  EXPECT_NE(from_dot.out.find("'PAYDAILY', 'PAYCALC'"), std::string::npos);
  EXPECT_NE(run("svg").find("<svg"), std::string::npos);

  // Mermaid's own parser reads the same nodes and edges.
  const std::string packages = MermaidPackages();
  if (packages.empty() || !FindInPath("node"))
    GTEST_SKIP() << "the Mermaid packages of .ci/run are not installed";
  const FilterResult parsed =
      RunFilter({"node", kSource + "/src/graph/testdata/parse_mermaid.mjs",
                 packages},
                run("mermaid"));
  ASSERT_EQ(parsed.err, "");
  const FilterResult from_mermaid = RunFilter(
      {"python3", "-c",
       "import sys\n"
       "rows = [l.split('\\t') for l in sys.stdin.read().splitlines()]\n"
       "print(sorted(r[2] for r in rows if r[0] == 'N'))\n"
       "print(sorted((r[2], r[4]) for r in rows if r[0] == 'E'))\n"},
      parsed.out);
  EXPECT_EQ(from_mermaid.err, "");
  EXPECT_EQ(from_mermaid.out, from_json.out);
}

// --callers=NAME --level=program: the programs that call NAME, up to the
// jobs that start them.
TEST(EstateGraph, CallersUpToTheJobs) {
  Estate estate;
  const RunResult r = RunOn(estate.dir, {"--modern", "-R", "--callers=payrate",
                                         "--level=program", "app"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  const std::string branch =
      std::string(sjis::kBranch) + std::string(sjis::kBar);
  const std::string last =
      std::string(sjis::kLastBranch) + std::string(sjis::kBar);
  const std::string vertical = std::string(sjis::kVertical) + "   ";
  const std::size_t at = r.out.find("====== callers of");
  ASSERT_NE(at, std::string::npos) << r.out;
  EXPECT_EQ(r.out.substr(at),
            "====== callers of PAYRATE [external]\n"
            "PAYRATE [external]\n" +
                branch + "PAYCALC (call 2)\n" + vertical + last +
                "PAYDAILY [job] (exec)\n" + last + "PAYDB2 (call)\n");
  const RunResult none =
      RunOn(estate.dir, {"-R", "--callers=NOBODY", "--level=program", "app"});
  EXPECT_EQ(none.exit_status, 1);
  EXPECT_NE(none.err.find("trevica: NOBODY is started by nothing"),
            std::string::npos);
}

TEST(EstateWalk, SourcePathsFollowTheTargetAsWritten) {
  TREVICA_NEED_TOOL("python3", "python3");
  Estate estate;
  auto sources = [&](std::vector<std::string> args) {
    const RunResult r = RunOn(estate.dir, args);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    return RunFilter({"python3", "-c",
                      "import json,sys\n"
                      "for f in json.load(sys.stdin)['files']: "
                      "print(f['source'])\n"},
                     r.out)
        .out;
  };
  EXPECT_EQ(sources({"--modern", "-R", "--graph=json", "."}),
            "./app/cbl/PAYCALC.cbl\n./app/cbl/PAYDB2.CBL\n"
            "./app/cbl/PAYPRINT.cob\n./app/cbl/old/PAYCALC.cbl\n");
  EXPECT_EQ(sources({"-R", "--graph=json", "app/cbl/"}),
            "app/cbl/PAYCALC.cbl\napp/cbl/PAYDB2.CBL\napp/cbl/PAYPRINT.cob\n"
            "app/cbl/old/PAYCALC.cbl\n");
  // A target pattern that reaches below its directory.
  EXPECT_EQ(sources({"--graph=json", "app/**/PAY*.cbl"}),
            "app/cbl/PAYCALC.cbl\napp/cbl/old/PAYCALC.cbl\n");
  EXPECT_EQ(sources({"--graph=json", "app/*/*.cob"}), "app/cbl/PAYPRINT.cob\n");
  // "[" in a directory keeps the path literal; after a "*" it is a class.
  MakeDirs(estate.dir, {"app/v[1]"});
  estate.dir.Write("app/v[1]/X.cbl", Program("X", ""));
  EXPECT_EQ(sources({"--graph=json", "app/v[1]/X.cbl"}), "app/v[1]/X.cbl\n");
  EXPECT_EQ(sources({"--graph=json", "app/*/[WX].cbl"}), "app/v[1]/X.cbl\n");
  // --exclude prunes a directory; --include takes in another extension.
  EXPECT_EQ(sources({"-R", "--graph=json", "--exclude=old", "--exclude=v*",
                     "--include=*.txt", "--exclude=PAYD*", "app"}),
            "app/cbl/PAYCALC.cbl\napp/cbl/PAYPRINT.cob\napp/cbl/README.txt\n");
}

// Charts are written beside the files a walk finds, in both modes; the
// JCL is not read at the unit level.
TEST(EstateWalk, ChartsBesideTheWalkedFiles) {
  for (bool modern : {false, true}) {
    SCOPED_TRACE(modern ? "modern" : "default");
    Estate estate;
    MakeDirs(estate.dir, {"app/cbl/v1.2"});
    // A file without extension in a directory whose name has a ".".
    estate.dir.Write("app/cbl/v1.2/PAYOLD",
                     Program("PAYOLD", "       A SECTION.\n"));
    std::vector<std::string> args = {"-R", "--include=PAYOLD", "app"};
    if (modern) args.insert(args.begin(), "--modern");
    const RunResult r = RunOn(estate.dir, args);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(estate.dir.List("app/cbl"),
              (std::vector<std::string>{"PAYCALC.HRC", "PAYCALC.cbl",
                                        "PAYDB2.CBL", "PAYDB2.HRC",
                                        "PAYPRINT.HRC", "PAYPRINT.cob",
                                        "README.txt", "old", "v1.2"}));
    EXPECT_TRUE(estate.dir.Exists("app/cbl/old/PAYCALC.HRC"));
    EXPECT_TRUE(estate.dir.Exists("app/cbl/v1.2/PAYOLD.HRC"));
    EXPECT_EQ(estate.dir.List("app/jcl"),
              (std::vector<std::string>{"PAYDAILY.jcl", "PAYDB2.jcl",
                                        "PAYPROC.prc"}));
  }
}

TEST(EstateWalk, ADirectoryWithoutRecursionIsATargetNotFound) {
  Estate estate;
  estate.dir.Write("app/jcl/X.cob", "");
  estate.dir.Write("app/jcl/Y.cob", "");
  struct {
    const char* target;
    const char* message;
  } cases[] = {
      // One file each of .cbl, .cob and .CBL: the first in byte order.
      {"app/cbl",
       "trevica: app/cbl: is a directory (use -R, or "
       "app/cbl/'*.CBL')\n"},
      {"app/jcl/",
       "trevica: app/jcl/: is a directory (use -R, or "
       "app/jcl/'*.cob')\n"},
      {"app/.git",
       "trevica: app/.git: is a directory (use -R, or "
       "app/.git/'*.cbl')\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const RunResult r = RunOn(estate.dir, {c.target, "app/cbl/PAYDB2.CBL"});
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.err, c.message);
    // The run went on to the next target.
    EXPECT_TRUE(estate.dir.Exists("app/cbl/PAYDB2.HRC"));
  }
}

// Tests run as root, who can list any directory: the run is made as the
// user nobody, for whom a directory of mode 0 is unreadable.
TEST(EstateWalk, AnUnreadableSubDirectoryIsReportedAndTheWalkGoesOn) {
  TREVICA_NEED_TOOL("setpriv", "util-linux");
  TempDir dir;
  chmod(dir.path().c_str(), 0755);
  MakeDirs(dir, {"d", "d/locked", "d/z"});
  dir.Write("d/A.cbl", Program("A", ""));
  dir.Write("d/locked/B.cbl", Program("B", ""));
  dir.Write("d/z/C.cbl", Program("C", ""));
  ASSERT_EQ(chmod((dir / "d/locked").c_str(), 0), 0);
  const std::string as_nobody =
      "exec setpriv --reuid=65534 --regid=65534 --clear-groups";
  const RunResult probe = RunOn(dir, {"--version"}, as_nobody);
  if (probe.exit_status != 0)
    GTEST_SKIP() << "cannot run as the user nobody: " << probe.err;
  const RunResult r =
      RunOn(dir, {"--modern", "-R", "--graph=json", "--level=program", "d"},
            as_nobody);
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(r.err.substr(r.err.find("trevica:")),
            "trevica: d/locked: Permission denied\n");
  EXPECT_NE(r.out.find("\"d/A.cbl\""), std::string::npos);
  EXPECT_NE(r.out.find("\"d/z/C.cbl\""), std::string::npos);
  EXPECT_EQ(r.out.find("B.cbl"), std::string::npos);
}

}  // namespace
}  // namespace trevica
