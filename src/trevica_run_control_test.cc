// End-to-end runs of what the run control says and where it writes: the
// messages that name a file, charts under --output-dir or none with
// --no-chart, on a checkout the run may not write into.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "test_support/box_drawing.h"
#include "test_support/cobol_source.h"
#include "test_support/external_tool.h"
#include "test_support/sanitizers.h"
#include "test_support/temp_dir.h"

namespace trevica {
namespace {

// Bytes of the banner's three lines of 79 characters.
constexpr std::size_t kBannerBytes = 3 * 80;

const std::string kNotCharted =
    ": not charted: the default reading sees only upper-case fixed-format "
    "SECTION programs; try --modern\n";
const std::string kNotCobol = ": not COBOL source (no PROCEDURE DIVISION)\n";

// A section program the default reading charts: MAIN performs SUB.
std::string SectionProgram() {
  return Cobol({"PROCEDURE DIVISION.", "MAIN SECTION.", "    PERFORM SUB.",
                "SUB SECTION.", "    EXIT."});
}

// Paragraphs in lower case, free of sections: only --modern charts them.
std::string ParagraphProgram() {
  return Cobol({"identification division.", "program-id. lower.",
                "procedure division.", "main-para.", "    perform sub-para.",
                "    stop run.", "sub-para.", "    exit."});
}

// A copybook: no PROCEDURE DIVISION at all.
std::string Copybook() {
  return Cobol({"01  REC.", "    05  FLD  PIC X(10)."});
}

RunResult RunIn(const std::string& cwd, std::vector<std::string> args,
                const std::string& shell_prefix = "") {
  ProcessSetup setup;
  setup.args = std::move(args);
  setup.cwd = cwd;
  setup.shell_prefix = shell_prefix;
  return RunTrevicaProcess(setup);
}

// The shell prefix that runs trevica as a user who may write nowhere in
// the test's directories; empty when the test cannot have one.
std::string NobodyPrefix() {
  if (getuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) return "";
  return "setpriv --reuid=65534 --regid=65534 --clear-groups";
}

TEST(RunMessages, EachNamesItsFile) {
  const struct {
    const char* label;
    std::vector<std::string> args;
    std::string err;
    int exit_status;
  } kCases[] = {
      {"paragraphs the default reading does not see",
       {"sub/LOWER.cbl"},
       "trevica: sub/LOWER.cbl" + kNotCharted,
       0},
      {"a copybook", {"COPY.cpy"}, "trevica: COPY.cpy" + kNotCobol, 0},
      {"a copybook, --modern",
       {"--modern", "COPY.cpy"},
       "trevica: COPY.cpy" + kNotCobol,
       0},
      {"paragraphs, --modern: charted", {"--modern", "sub/LOWER.cbl"}, "", 0},
      {"each file of a pattern, in turn",
       {"*.c*"},
       "trevica: COPY.cpy" + kNotCobol,
       0},
      {"a missing file", {"NONE.cbl"}, "trevica: NONE.cbl: no such file\n", 1},
      {"a name in the wrong case",
       {"main.cbl"},
       "trevica: main.cbl: no such file\n",
       1},
      {"a missing file in a directory",
       {"sub/MAIN.cbl"},
       "trevica: sub/MAIN.cbl: no such file\n",
       1},
      {"a pattern", {"*.cob"}, "trevica: *.cob: no file matches\n", 1},
      {"a pattern in a missing directory",
       {"gone/*.cbl", "--modern"},
       "trevica: gone/*.cbl: no file matches\n",
       1},
      {"every target that matches nothing",
       {"X?.cbl", "MAIN.cbl", "NONE.cbl"},
       "trevica: X?.cbl: no file matches\n"
       "trevica: NONE.cbl: no such file\n",
       1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    ASSERT_EQ(mkdir((dir / "sub").c_str(), 0755), 0);
    dir.Write("MAIN.cbl", SectionProgram());
    dir.Write("sub/LOWER.cbl", ParagraphProgram());
    dir.Write("COPY.cpy", Copybook());
    RunResult r = RunIn(dir.path(), c.args);
    EXPECT_EQ(r.exit_status, c.exit_status);
    EXPECT_EQ(r.err, c.err);
  }
}

// The new lines go to standard error; the console and the charts stay as
// they were: the invalid-source line on the console, an empty chart file
// in the default mode, none in --modern.
TEST(RunMessages, ConsoleAndChartsStayAsTheyWere) {
  TempDir dir;
  dir.Write("LOWER.cbl", ParagraphProgram());
  dir.Write("COPY.cpy", Copybook());
  RunResult r = RunIn(dir.path(), {"LOWER.cbl", "COPY.cpy", "NONE.cbl"});
  EXPECT_EQ(r.out.substr(kBannerBytes),
            "-- INVALID COBOL SOURCE --\n-- INVALID COBOL SOURCE --\n"
            ">>>>> Tirget File not Found\n");
  EXPECT_EQ(r.err, "trevica: LOWER.cbl" + kNotCharted + "trevica: COPY.cpy" +
                       kNotCobol + "trevica: NONE.cbl: no such file\n");
  EXPECT_EQ(dir.Read("LOWER.HRC"), "");
  EXPECT_EQ(dir.Read("COPY.HRC"), "");

  RunResult modern = RunIn(dir.path(), {"--modern", "COPY.cpy"});
  EXPECT_EQ(modern.out.substr(kBannerBytes), "-- INVALID COBOL SOURCE --\n");
  // A document says nothing of it: the file's status is in the document.
  RunResult json = RunIn(dir.path(), {"--graph=json", "COPY.cpy"});
  EXPECT_EQ(json.err, "");
}

// A chart that cannot be created is named, with the system's reason,
// before the legacy error line that ends the run.
TEST(RunMessages, ChartThatCannotBeWritten) {
  const std::string nobody = NobodyPrefix();
  if (nobody.empty()) GTEST_SKIP() << "needs root and setpriv";
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / "src").c_str(), 0755), 0);
  dir.Write("src/MAIN.cbl", SectionProgram());
  for (bool modern : {false, true}) {
    SCOPED_TRACE(modern ? "modern" : "default");
    std::vector<std::string> args = {"src/MAIN.cbl"};
    if (modern) args.push_back("--modern");
    RunResult r = RunIn(dir.path(), args, nobody);
    EXPECT_EQ(r.exit_status, 3);
    EXPECT_EQ(r.err,
              "trevica: src/MAIN.HRC: cannot write chart: Permission denied\n");
    const std::string out = r.out.substr(kBannerBytes);
    const std::string last = "Run time error number: 037\n";
    EXPECT_EQ(out.substr(out.size() - last.size()), last) << out;
    EXPECT_EQ(dir.List("src"), std::vector<std::string>{"MAIN.cbl"});
  }
}

// A checkout the run may not write into: its charts go under
// --output-dir, at the path the target gave each source, or nowhere with
// --no-chart; nothing is ever written beside the sources.
TEST(ChartsElsewhere, ReadOnlyCheckout) {
  const std::string nobody = NobodyPrefix();
  if (nobody.empty()) GTEST_SKIP() << "needs root and setpriv";
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / "app").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir / "app/cbl").c_str(), 0755), 0);
  dir.Write("app/cbl/MAIN.cbl", SectionProgram());
  dir.Write("app/cbl/LOWER.cbl", ParagraphProgram());
  ASSERT_EQ(mkdir((dir / "out").c_str(), 0777), 0);
  ASSERT_EQ(chmod((dir / "out").c_str(), 0777), 0);  // whatever the umask

  // What a run that may write beside the sources shows and writes.
  TempDir writable;
  ASSERT_EQ(mkdir((writable / "app").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((writable / "app/cbl").c_str(), 0755), 0);
  writable.Write("app/cbl/MAIN.cbl", SectionProgram());
  writable.Write("app/cbl/LOWER.cbl", ParagraphProgram());

  for (bool modern : {false, true}) {
    SCOPED_TRACE(modern ? "modern" : "default");
    std::vector<std::string> mode;
    if (modern) mode.push_back("--modern");
    auto with = [&](std::vector<std::string> args) {
      args.insert(args.end(), mode.begin(), mode.end());
      return args;
    };
    const RunResult beside =
        RunIn(writable.path(), with({"/T", "app/cbl/*.cbl"}));
    ASSERT_EQ(beside.exit_status, 0);
    const std::string main_chart = writable.Read("app/cbl/MAIN.HRC");
    ASSERT_FALSE(main_chart.empty());

    // Three spellings of the same directory give the same chart path.
    const struct {
      const char* cwd;  // under the checkout
      const char* out_dir;
      const char* prefix;  // of the target
    } kSpellings[] = {{"", "out", "app/cbl/"},
                      {"", "out/", "./app/cbl/"},
                      {"app", "../out", "../app/cbl/"}};
    for (const auto& t : kSpellings) {
      SCOPED_TRACE(t.prefix);
      RunResult r = RunIn(dir / t.cwd,
                          with({"/T", std::string("--output-dir=") + t.out_dir,
                                std::string(t.prefix) + "*.cbl"}),
                          nobody);
      EXPECT_EQ(r.exit_status, 0);
      EXPECT_EQ(r.out, beside.out);  // the tags name the source as found
      EXPECT_EQ(r.err, modern ? ""
                              : "trevica: " + std::string(t.prefix) +
                                    "LOWER.cbl" + kNotCharted);
      EXPECT_EQ(dir.Read("out/app/cbl/MAIN.HRC"), main_chart);
      EXPECT_EQ(dir.Read("out/app/cbl/LOWER.HRC"),
                writable.Read("app/cbl/LOWER.HRC"));
      EXPECT_EQ(dir.List("app/cbl"),
                (std::vector<std::string>{"LOWER.cbl", "MAIN.cbl"}));
      EXPECT_EQ(dir.List("out"), std::vector<std::string>{"app"});
      EXPECT_EQ(dir.List("out/app"), std::vector<std::string>{"cbl"});
    }

    // --no-chart: the console chart as usual, no file anywhere.
    RunResult none =
        RunIn(dir.path(), with({"/T", "--no-chart", "app/cbl/*"}), nobody);
    EXPECT_EQ(none.exit_status, 0);
    EXPECT_EQ(none.out, beside.out);
    EXPECT_EQ(none.err, beside.err);
    EXPECT_EQ(dir.List("app/cbl"),
              (std::vector<std::string>{"LOWER.cbl", "MAIN.cbl"}));
    ASSERT_EQ(system(("rm -r " + ShellQuote(dir / "out/app")).c_str()), 0);
  }
}

TEST(ChartsElsewhere, DocumentsNameTheChartThatWouldBeWritten) {
  TREVICA_NEED_TOOL("python3", "python3");
  TempDir dir;
  ASSERT_EQ(mkdir((dir / "app").c_str(), 0755), 0);
  dir.Write("app/MAIN.cbl", SectionProgram());
  const struct {
    const char* label;
    std::vector<std::string> args;
    const char* chart;  // as the JSON gives it, null as None
  } kCases[] = {
      {"beside", {}, "app/MAIN.HRC"},
      {"--output-dir", {"--output-dir=charts/"}, "charts/app/MAIN.HRC"},
      {"--output-dir, absolute target", {"--output-dir=/c", "@"}, nullptr},
      {"--no-chart", {"--no-chart"}, "None"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    for (const char* mode : {"--modern", "/T"}) {
      std::vector<std::string> args = {"--graph=json", mode};
      std::string target = "app/MAIN.cbl";
      for (const std::string& a : c.args) {
        if (a == "@")
          target = dir / target;
        else
          args.push_back(a);
      }
      args.push_back(target);
      RunResult r = RunIn(dir.path(), args);
      EXPECT_EQ(r.exit_status, 0);
      FilterResult chart =
          RunFilter({"python3", "-c",
                     "import json, sys\n"
                     "print(json.load(sys.stdin)['files'][0]['chart'])\n"},
                    r.out);
      // An absolute target keeps its path under the directory.
      const std::string want =
          c.chart ? c.chart : "/c" + dir.path() + "/app/MAIN.HRC";
      EXPECT_EQ(chart.out, want + "\n") << chart.err;
      EXPECT_EQ(dir.List("app"), std::vector<std::string>{"MAIN.cbl"});
      EXPECT_FALSE(dir.Exists("charts"));
    }
  }
}

TEST(ChartsElsewhere, TwoSourcesOneChartAndTheExclusion) {
  TempDir dir;
  ASSERT_EQ(mkdir((dir / "a").c_str(), 0755), 0);
  dir.Write("a/P.cbl", SectionProgram());
  dir.Write("a/P.cob", SectionProgram());
  RunResult r = RunIn(dir.path(), {"--output-dir=out", "a/P.cbl", "a/P.cob"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.err,
            "trevica: out/a/P.HRC was written twice in this run; it now holds "
            "the chart of a/P.cob\n");
  EXPECT_TRUE(dir.Exists("out/a/P.HRC"));

  RunResult both =
      RunIn(dir.path(), {"--no-chart", "a/P.cbl", "--output-dir=elsewhere"});
  EXPECT_EQ(both.exit_status, 2);
  EXPECT_EQ(both.out, "");
  EXPECT_EQ(both.err,
            "trevica: --no-chart and --output-dir exclude each other\n"
            "Try 'trevica --help' for more information.\n");
  EXPECT_FALSE(dir.Exists("elsewhere"));
}

// --output-dir naming a file: the chart cannot be made there, and the run
// says so as for any chart that cannot be written.
TEST(ChartsElsewhere, OutputDirThatIsAFile) {
  TempDir dir;
  dir.Write("P.cbl", SectionProgram());
  dir.Write("FILE", "");
  RunResult r = RunIn(dir.path(), {"--output-dir=FILE/x", "P.cbl"});
  EXPECT_EQ(r.exit_status, 3);
  EXPECT_EQ(r.err,
            "trevica: FILE/x/P.HRC: cannot write chart: Not a directory\n");
  EXPECT_EQ(dir.Read("FILE"), "");
}

// A section program of the default mode that calls programs written with
// quotes, one of them named as its section SUB, and a paragraph program of
// --modern with a THRU range as well.
std::string CallingSections() {
  return Cobol({"PROCEDURE DIVISION.", "MAIN SECTION.", "    PERFORM SUB.",
                "    CALL 'INQCUST'.", "    CALL 'SUB'.", "SUB SECTION.",
                "    CALL \"LOGIT\"."});
}
std::string CallingParagraphs(const std::string& paragraph = "DEEP-PARA") {
  return Cobol({"IDENTIFICATION DIVISION.", "PROGRAM-ID. TYPED.",
                "PROCEDURE DIVISION.", "MAIN-PARA.",
                "    PERFORM STEP-A THRU STEP-B.", "    CALL 'INQCUST'.",
                "    STOP RUN.", "STEP-A.", "    PERFORM " + paragraph + ".",
                "STEP-B.", "    EXIT.", paragraph + ".", "    EXIT."});
}

// What each run charts of the names typed, and what it says of those that
// named nothing.
TEST(NamesAsTyped, HideAndCallersMatchTheNameATypistMeans) {
  const std::string hint =
      "trevica: /H:INQCUST matched nothing (the shell removed its quotes? "
      "type \"/H:'INQCUST'\")\n";
  const struct {
    const char* label;
    std::vector<std::string> args;
    std::string paragraph;                      // of CallingParagraphs
    std::vector<std::string> shown, not_shown;  // in the chart or the view
    std::string err;
  } kCases[] = {
      // The default mode's charts keep /H exact, and say why it hid nothing.
      {"default chart, no quotes",
       {"/H:INQCUST", "SEC.cbl"},
       "",
       {"'INQCUST'"},
       {},
       hint},
      {"default chart, quoted",
       {"/H:'INQCUST'", "SEC.cbl"},
       "",
       {},
       {"INQCUST"},
       ""},
      {"default chart, the other quote",
       {"/H:LOGIT", "SEC.cbl"},
       "",
       {"\"LOGIT\""},
       {},
       "trevica: /H:LOGIT matched nothing (the shell removed its quotes? type "
       "\"/H:'LOGIT'\")\n"},
      // A section of the name is what the name names.
      {"default document, a section of that name",
       {"--graph=json", "/H:SUB", "SEC.cbl"},
       "",
       {"\"to\": \"'SUB'\""},
       {"\"SUB\"", "LOGIT"},
       ""},
      {"default document",
       {"--graph=dot", "/H:INQCUST", "SEC.cbl"},
       "",
       {},
       {"INQCUST"},
       ""},
      {"default callers",
       {"--callers=INQCUST", "SEC.cbl"},
       "",
       {"SEC.cbl ====== callers of 'INQCUST'", "MAIN"},
       {},
       ""},
      {"modern chart",
       {"--modern", "/H:inqcust", "PARA.cbl"},
       "",
       {"DEEP-PARA"},
       {"INQCUST"},
       ""},
      {"modern, a unit of that name is what it names",
       {"--modern", "/H:INQCUST", "PARA.cbl"},
       "INQCUST",
       {"'INQCUST'", "STEP-A THRU STEP-B"},
       {"\x84\xA5\x84\x9FINQCUST"},
       ""},
      {"modern document",
       {"--modern", "--graph=json", "/H:INQCUST", "PARA.cbl"},
       "",
       {"DEEP-PARA"},
       {"INQCUST"},
       ""},
      {"modern callers",
       {"--modern", "--callers=inqcust", "PARA.cbl"},
       "",
       {"PARA.cbl TYPED ====== callers of 'INQCUST'", "MAIN-PARA"},
       {},
       ""},
      // A THRU range names the node of its PERFORM.
      // Without its range's link STEP-A is performed by nothing: a root.
      {"a range",
       {"--modern", "/H:STEP-A THRU STEP-B", "PARA.cbl"},
       "",
       {"MAIN-PARA", "'INQCUST'", "\nSTEP-A\n"},
       {"STEP-A THRU"},
       ""},
      {"a range with .L, THROUGH in lower case",
       {"--modern", "/H:step-a through step-b.L", "PARA.cbl"},
       "",
       {"STEP-A THRU STEP-B"},
       {"DEEP-PARA"},
       ""},
      {"a range that is no node",
       {"--modern", "/H:STEP-B THRU DEEP-PARA.L,NOPE", "PARA.cbl"},
       "",
       {"DEEP-PARA"},
       {},
       "trevica: /H:STEP-B THRU DEEP-PARA matched nothing\n"
       "trevica: /H:NOPE matched nothing\n"},
      // Said once for the run, whatever the number of files, without .L.
      {"names that match nothing",
       {"/H:NOPE.L,MAIN,NOPE", "SEC.cbl", "SEC.cbl"},
       "",
       {},
       {"MAIN"},
       "trevica: /H:NOPE matched nothing\n"},
      {"names that match nothing, modern document",
       {"--modern", "--graph=json", "/H:NOPE.L,MAIN-PARA", "PARA.cbl"},
       "",
       {},
       {"MAIN-PARA"},
       "trevica: /H:NOPE matched nothing\n"},
      // (whose tree the default mode draws all the same)
      {"a .L name that names a root",
       {"/H:MAIN.L", "SEC.cbl"},
       "",
       {"MAIN"},
       {},
       ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.Write("SEC.cbl", CallingSections());
    dir.Write("PARA.cbl", c.paragraph.empty() ? CallingParagraphs()
                                              : CallingParagraphs(c.paragraph));
    RunResult r = RunIn(dir.path(), c.args);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, c.err);
    const bool view = r.out.rfind("TREVICA", 0) != 0;
    const std::string file =
        c.args.back() == "PARA.cbl" ? "PARA.HRC" : "SEC.HRC";
    const std::string shown = view ? r.out : dir.Read(file);
    for (const std::string& text : c.shown)
      EXPECT_NE(shown.find(text), std::string::npos) << text << "\n" << shown;
    for (const std::string& text : c.not_shown)
      EXPECT_EQ(shown.find(text), std::string::npos) << text << "\n" << shown;
  }
}

// A PERFORM chain 300,000 paragraphs deep: the chart of --modern and the
// callers view of its last paragraph each take a few seconds at most, and
// their lines stop growing at level 100, so the chart is linear in the
// units (each level indented anew, it would grow with the square of the
// depth).
TEST(DeepTrees, ChainOf300000ChartsInSeconds) {
  constexpr int kUnits = 300000;
  auto name = [](int i) {
    std::string n = std::to_string(i);
    return "P" + std::string(6 - n.size(), '0') + n;
  };
  std::string source =
      "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. DEEP.\n"
      "       PROCEDURE DIVISION.\n";
  for (int i = 0; i < kUnits; ++i) {
    source += "       " + name(i) + ".\n";
    if (i + 1 < kUnits) source += "           PERFORM " + name(i + 1) + ".\n";
  }
  TempDir dir;
  dir.Write("DEEP.cbl", source);
  // The deepest line: 99 blank columns, the connector, the name, the level.
  const std::string deepest = std::string(99 * 5, ' ') +
                              BoxesToSjis("\u2514\u2500") + name(kUnits - 1) +
                              " [level " + std::to_string(kUnits - 1) + "]";
  // Generous for two slow cores; the sanitizers slow the run down many
  // times over.
  constexpr double kSeconds = kAddressSanitizer || kThreadSanitizer ? 300 : 60;
  constexpr std::size_t kBytesPerUnit = 600;

  const struct {
    const char* label;
    std::vector<std::string> args;
    bool chart;  // else the view on standard output
  } kCases[] = {
      {"chart", {"--modern", "DEEP.cbl"}, true},
      {"callers",
       {"--modern", "--callers=" + name(kUnits - 1), "DEEP.cbl"},
       false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    ProcessSetup setup;
    setup.args = c.args;
    setup.cwd = dir.path();
    // A chart that grew with the square of its depth would fill the disk:
    // the file size limit cuts it, and the run fails, first.
    setup.shell_prefix =
        "ulimit -f " + std::to_string(kUnits * kBytesPerUnit / 1024) + ";";
    // Only the size and the last line of what it shows are kept.
    const std::string shown = dir / "shown";
    setup.pipe_into =
        "awk '{ n += length($0) + 1; last = $0 } END { print n; print last }' "
        "> " +
        ShellQuote(shown);
    const auto start = std::chrono::steady_clock::now();
    RunResult r = RunTrevicaProcess(setup);
    const std::chrono::duration<double> took =
        std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_LT(took.count(), kSeconds);
    const std::string tail = dir.Read("shown");
    const std::size_t shown_size = std::stoull(tail);
    const std::string last_shown = tail.substr(tail.find('\n') + 1);
    EXPECT_LT(shown_size, kUnits * kBytesPerUnit);
    if (c.chart) {
      const std::string chart = dir.Read("DEEP.HRC");
      EXPECT_LT(chart.size(), kUnits * kBytesPerUnit);
      EXPECT_GT(chart.size(), kUnits * 500u);  // every unit drawn
      EXPECT_EQ(chart.substr(chart.size() - deepest.size() - 1),
                deepest + "\n");
      EXPECT_EQ(last_shown, deepest + "\n");
    } else {
      // Its callers, up to the first paragraph, which nothing performs.
      const std::string first = std::string(99 * 5, ' ') +
                                BoxesToSjis("\u2514\u2500") + name(0) +
                                " [level " + std::to_string(kUnits - 1) + "]";
      EXPECT_EQ(last_shown, first + "\n");
      EXPECT_GT(shown_size, kUnits * 500u);
    }
  }
}

}  // namespace
}  // namespace trevica
