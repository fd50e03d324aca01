// End-to-end runs of the trevica executable in a temporary directory: the
// exact bytes on standard output and standard error, the exit status, and
// the files the run leaves behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "run/version.h"
#include "test_support/box_drawing.h"
#include "test_support/cobol_source.h"
#include "test_support/sanitizers.h"
#include "test_support/temp_dir.h"
#include "textio/sjis_text.h"

namespace trevica {
namespace {

const std::string kNoLinks(sjis::kMainOnly);

std::string Fixed(std::size_t leading, std::string_view text,
                  std::size_t trailing) {
  return std::string(leading, ' ') + std::string(text) +
         std::string(trailing, ' ');
}

std::string BannerLine1() {
  std::string line = "TREVICA(COBOL Source Analyzer) version " +
                     std::string(kVersion) + "  Linux edition, free software  ";
  line.resize(79, ' ');
  return line;
}
const std::string kBannerLine1 = BannerLine1();
const std::string kBanner =
    kBannerLine1 + "\n" + Fixed(36, "Reports: the project's issue tracker", 7) +
    "\n" + Fixed(36, "Manual: man trevica, or trevica /?", 9) + "\n";

// The usage text: leading spaces, text and trailing spaces of each line,
// and the width that they make.
const struct UsageLine {
  std::size_t leading;
  std::string text;
  std::size_t trailing;
  std::size_t width;
} kUsageLines[] = {
    {0, std::string(sjis::kUsageLine1), 0, 68},
    {0, std::string(78, '-'), 1, 79},
    {25, "Target-file-name : COBOL Program Source File", 0, 69},
    {25, "/T               : add TAG Jump information", 0, 68},
    {25, "/H               : hide Section or Program", 1, 68},
    {25, "xxxxxxxxxx       : Section-name or Program-name(max:5)", 0, 79},
    {25, ".L               : Low rank is hide from this section", 0, 78},
    {7, "for example", 61, 79},
    {13, "1) C:\\PJ1\\SRC>TREVICA PROG0*.SRC /T /H:SUB98.L,SUB99", 14, 79},
    {13, "2) C:\\PJ1>TREVICA SRC\\PROG0*.SRC /T /H:SUB98.L,SUB99", 14, 79},
    {0, " >>>> Output File Name : Target-file-name.HRC", 0, 45},
};

std::string Usage() {
  std::string out;
  for (const UsageLine& line : kUsageLines)
    out += Fixed(line.leading, line.text, line.trailing) + "\n";
  return out;
}

// What one charted file leaves: its chart file and its console lines.
struct Expected {
  std::string chart;
  std::string console;

  void Heading(const std::string& name, const char* count) {
    chart += name + " ====== Used number of LINK-TBL =" + count + "/1000\n";
    console +=
        std::string("======= Used number of LINK-TBL =") + count + "/1000\n";
  }
  void Line(const std::string& text) {
    chart += text + "\n";
    console += Pad150(text) + "\n";
  }
  void Message(const std::string& text) { console += text + "\n"; }
};

// A small program: section |root| performs |callee|.
std::string SmallProgram(const std::string& root, const std::string& callee) {
  return Cobol(
      {"PROCEDURE DIVISION.", root + " SECTION.", "PERFORM " + callee + "."});
}
Expected SmallChart(const std::string& name, const std::string& root,
                    const std::string& callee) {
  Expected e;
  e.Heading(name, "0002");
  e.Line(root);
  e.Line(kLastBranch + kBar + callee);
  return e;
}

// The program of the worked example of the chart layout.
std::string WorkedExample() { return WorkedExampleSource("\r\n"); }

Expected WorkedChart(bool tag_jump) {
  const struct {
    const char* tag;
    std::string text;
  } kLines[] = {
      {"PROG1.CBL 00011  ", "MAIN-SEC"},
      {"PROG1.CBL 00020  ", kBranch + kBar + "INIT-SEC"},
      {"PROG1.CBL 00030  ",
       kVertical + "   " + kLastBranch + kBar + "OPEN-FILES"},
      {"PROG1.CBL 00025  ", kBranch + kBar + "PROC-SEC(+1)"},
      {"PROG1.CBL 00026  ",
       kVertical + "   " + kLastBranch + kBar + "CALC-PARA"},
      {"PROG1.CBL 00015  ", kLastBranch + kBar + "'SUBPROG'"},
      {"PROG1.CBL 00040  ", "OLD-SEC"},
  };
  Expected e;
  e.Heading("PROG1.CBL", "0010");
  for (const auto& line : kLines)
    e.Line((tag_jump ? line.tag : "") + line.text);
  e.Message(kNoLinks);
  return e;
}

RunResult RunIn(const TempDir& dir, std::vector<std::string> args) {
  ProcessSetup setup;
  setup.args = std::move(args);
  setup.cwd = dir.path();
  return RunTrevicaProcess(setup);
}

TEST(TrevicaRun, UsageAndVersionCreateNothing) {
  for (const UsageLine& line : kUsageLines)
    EXPECT_EQ(line.leading + line.text.size() + line.trailing, line.width)
        << line.text;
  EXPECT_EQ(kBanner.size(), 3u * 80u);

  const struct {
    std::vector<std::string> args;
    bool usage;
  } kCases[] = {
      {{}, true},
      {{""}, true},
      {{"   "}, true},
      {{"/?"}, true},
      {{"/?", "PROG.CBL", "/T"}, true},
      {{"--version"}, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    TempDir dir;
    dir.Write("PROG.CBL", SmallProgram("MAIN", "SUB"));
    RunResult r = RunIn(dir, c.args);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, kBanner + (c.usage ? Usage() : ""));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.List(), std::vector<std::string>{"PROG.CBL"});
  }
}

TEST(TrevicaRun, WorkedExample) {
  for (bool tag_jump : {false, true}) {
    SCOPED_TRACE(tag_jump ? "/T" : "plain");
    TempDir dir;
    dir.Write("PROG1.CBL", WorkedExample());
    std::vector<std::string> args = {"PROG1.CBL"};
    if (tag_jump) args.push_back("/T");
    RunResult r = RunIn(dir, args);
    Expected e = WorkedChart(tag_jump);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, kBanner + e.console);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.Read("PROG1.HRC"), e.chart);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"PROG1.CBL", "PROG1.HRC"}));
  }
}

// A quoted pattern is expanded by trevica itself, with either separator;
// the files come in the byte order of their names, and each chart lies
// beside its source.
TEST(TrevicaRun, WildcardInASubdirectory) {
  for (const char* pattern : {"SRC/PROG0*.CBL", "SRC\\PROG0*.CBL"}) {
    SCOPED_TRACE(pattern);
    TempDir dir;
    mkdir((dir / "SRC").c_str(), 0755);
    dir.Write("SRC/PROG03.CBL", SmallProgram("THIRD", "C"));
    dir.Write("SRC/PROG01.CBL", SmallProgram("FIRST", "A"));
    dir.Write("SRC/PROG02.CBL", SmallProgram("SECOND", "B"));
    dir.Write("SRC/PROG10.CBL", SmallProgram("OTHER", "X"));
    dir.Write("SRC/prog04.CBL", SmallProgram("OTHER", "X"));
    RunResult r = RunIn(dir, {pattern, "/T"});
    std::string console;
    const struct {
      const char* name;
      const char* root;
      const char* callee;
    } kFiles[] = {{"PROG01.CBL", "FIRST", "A"},
                  {"PROG02.CBL", "SECOND", "B"},
                  {"PROG03.CBL", "THIRD", "C"}};
    for (const auto& f : kFiles) {
      Expected e;
      e.Heading(f.name, "0002");
      e.Line(std::string(f.name) + " 00002  " + f.root);
      e.Line(std::string(f.name) + " 00003  " + kLastBranch + kBar + f.callee);
      console += e.console;
      std::string chart = std::string("SRC/") + f.name;
      chart.replace(chart.size() - 3, 3, "HRC");
      EXPECT_EQ(dir.Read(chart), e.chart);
    }
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, kBanner + console);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"SRC"});
    EXPECT_EQ(dir.List("SRC"),
              (std::vector<std::string>{"PROG01.CBL", "PROG01.HRC",
                                        "PROG02.CBL", "PROG02.HRC",
                                        "PROG03.CBL", "PROG03.HRC",
                                        "PROG10.CBL", "prog04.CBL"}));
  }
}

TEST(TrevicaRun, NoMatchingFile) {
  TempDir dir;
  dir.Write("PROG.CBL", SmallProgram("MAIN", "SUB"));
  RunResult r = RunIn(dir, {"NONE*.CBL", "/T"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.out, kBanner + ">>>>> Tirget File not Found\n");
  EXPECT_EQ(dir.List(), std::vector<std::string>{"PROG.CBL"});
}

// A UTF-8 locale gets the console in UTF-8; the chart file stays Shift-JIS.
TEST(TrevicaRun, Utf8Console) {
  TempDir dir;
  dir.Write("PROG1.CBL", WorkedExample());
  ProcessSetup setup;
  setup.args = {"PROG1.CBL"};
  setup.cwd = dir.path();
  setup.env = {"LC_ALL=C.UTF-8"};
  RunResult r = RunTrevicaProcess(setup);
  // Box characters take three bytes in UTF-8 but keep the two columns of
  // their Shift-JIS width in the 150-byte line.
  auto line = [](const std::string& utf8, std::size_t sjis_size) {
    return utf8 + std::string(150 - sjis_size, ' ') + "\n";
  };
  std::string want =
      kBanner + "======= Used number of LINK-TBL =0010/1000\n" +
      line("MAIN-SEC", 8) + line("\u251C\u2500INIT-SEC", 12) +
      line("\u2502   \u2514\u2500OPEN-FILES", 19) +
      line("\u251C\u2500PROC-SEC(+1)", 16) +
      line("\u2502   \u2514\u2500CALC-PARA", 18) +
      line("\u2514\u2500'SUBPROG'", 13) + line("OLD-SEC", 7) +
      "\u30E1\u30A4\u30F3\u306E\u307F\uFF08\uFF23\uFF21\uFF2C"
      "\uFF2C\u7121\u3057\uFF09\n";  // メインのみ（ＣＡＬＬ無し）
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, want);
  EXPECT_EQ(dir.Read("PROG1.HRC"), WorkedChart(false).chart);

  // A line cut after the lead byte of a box character: the lone lead byte
  // shows as one U+FFFD, and the chart keeps the byte.
  std::string name = std::string(137, 'L') + ".CBL";  // 141 bytes
  dir.Write(name, SmallProgram("MAIN", "SUB"));
  setup.args = {name, "/T"};
  r = RunTrevicaProcess(setup);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, kBanner + "======= Used number of LINK-TBL =0002/1000\n" +
                       name + " 00002  M\n" + name + " 00003  \uFFFD\n");
  std::string chart = name.substr(0, name.size() - 3) + "HRC";
  // The heading is a chart record too: the whole name, then the text cut
  // at byte 150.
  std::string heading =
      (name + " ====== Used number of LINK-TBL =0002/1000").substr(0, 150);
  EXPECT_EQ(dir.Read(chart),
            heading + "\n" + name + " 00002  M\n" + name + " 00003  \x84\n");
}

// PERFORMs of |count| paragraphs P001 ... from one section MAIN.
std::string WideProgram(int count) {
  std::vector<std::string> lines = {"PROCEDURE DIVISION.", "MAIN SECTION."};
  for (int i = 1; i <= count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "P%03d", i);
    lines.push_back(std::string("PERFORM ") + name + ".");
  }
  return Cobol(lines);
}
Expected WideChart(const std::string& file, int count) {
  Expected e;
  char links[16];
  std::snprintf(links, sizeof links, "%04d", count + 1);
  e.Heading(file, links);
  e.Line("MAIN");
  for (int i = 1; i <= count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "P%03d", i);
    e.Line((i < count ? kBranch : kLastBranch) + kBar + name);
  }
  return e;
}

// A chart that outgrows the file-size limit ends the run: the console shows
// what was charted, then the error line; the earlier chart is complete and
// the next file is never touched.
TEST(TrevicaRun, ChartFileFullEndsTheRun) {
  TempDir dir;
  dir.Write("A.CBL", SmallProgram("FIRST", "X"));
  dir.Write("B.CBL", WideProgram(200));
  dir.Write("C.CBL", SmallProgram("THIRD", "Y"));
  ProcessSetup setup;
  setup.args = {"*.CBL"};
  setup.cwd = dir.path();
  setup.shell_prefix = "ulimit -f 1;";  // 1024 bytes
  setup.pipe_into = "cat";              // the console is not limited
  RunResult r = RunTrevicaProcess(setup);
  Expected a = SmallChart("A.CBL", "FIRST", "X");
  Expected b = WideChart("B.CBL", 200);
  ASSERT_GT(b.chart.size(), 1024u);
  EXPECT_EQ(r.exit_status, 3);
  EXPECT_EQ(r.out,
            kBanner + a.console + b.console + "Run time error number: 028\n");
  EXPECT_EQ(r.err, "trevica: B.HRC: cannot write chart: File too large\n");
  EXPECT_EQ(dir.Read("A.HRC"), a.chart);
  EXPECT_EQ(dir.Read("B.HRC"), b.chart.substr(0, 1024));
  EXPECT_FALSE(dir.Exists("C.HRC"));
}

TEST(TrevicaRun, ChartFileNameThatIsADirectory) {
  TempDir dir;
  dir.Write("PROG1.CBL", SmallProgram("FIRST", "X"));
  dir.Write("PROG2.CBL", SmallProgram("SECOND", "Y"));
  dir.Write("PROG3.CBL", SmallProgram("THIRD", "Z"));
  mkdir((dir / "PROG2.HRC").c_str(), 0755);
  RunResult r = RunIn(dir, {"PROG*.CBL"});
  Expected first = SmallChart("PROG1.CBL", "FIRST", "X");
  EXPECT_EQ(r.exit_status, 3);
  EXPECT_EQ(r.out, kBanner + first.console + "Run time error number: 030\n");
  EXPECT_EQ(r.err, "trevica: PROG2.HRC: cannot write chart: Is a directory\n");
  EXPECT_EQ(dir.Read("PROG1.HRC"), first.chart);
  EXPECT_EQ(dir.List("PROG2.HRC"), std::vector<std::string>{});
  EXPECT_FALSE(dir.Exists("PROG3.HRC"));
}

// Sections X1 ... X10: each Xk performs Pk and Qk, which both perform
// X(k+1); X10 performs two paragraphs at level 20. The chart doubles at
// every second level and runs to some 3000 lines, 20 levels deep.
std::string DoublingProgram() {
  std::vector<std::string> lines = {"PROCEDURE DIVISION.", "MAIN SECTION.",
                                    "PERFORM X1."};
  for (int k = 1; k <= 10; ++k) {
    std::string n = std::to_string(k), next = std::to_string(k + 1);
    lines.push_back("X" + n + " SECTION.");
    if (k == 10) {
      lines.push_back("PERFORM LEAF-A.");
      lines.push_back("PERFORM LEAF-B.");
      break;
    }
    lines.push_back("PERFORM P" + n + ".");
    lines.push_back("PERFORM Q" + n + ".");
    lines.push_back("P" + n + " SECTION.");
    lines.push_back("PERFORM X" + next + ".");
    lines.push_back("Q" + n + " SECTION.");
    lines.push_back("PERFORM X" + next + ".");
  }
  return Cobol(lines);
}

// A console that goes away early costs nothing: the chart is the same as
// with the console read to its end, and the exit status stays 0.
TEST(TrevicaRun, ClosedConsoleKeepsTheChart) {
  TempDir dir;
  dir.Write("BIG.CBL", DoublingProgram());
  RunResult full = RunIn(dir, {"BIG.CBL", "/T"});
  EXPECT_EQ(full.exit_status, 0);
  std::string chart = dir.Read("BIG.HRC");
  ASSERT_GT(full.out.size(), 400000u);  // more than the console's buffer
  EXPECT_EQ(full.out.find("Interrupted"), std::string::npos);
  ASSERT_EQ(unlink((dir / "BIG.HRC").c_str()), 0);

  ProcessSetup setup;
  setup.args = {"BIG.CBL", "/T"};
  setup.cwd = dir.path();
  setup.pipe_into = "head -1";
  RunResult cut = RunTrevicaProcess(setup);
  EXPECT_EQ(cut.exit_status, 0);
  EXPECT_EQ(cut.out, kBannerLine1 + "\n");
  EXPECT_EQ(cut.err, "");
  EXPECT_EQ(dir.Read("BIG.HRC"), chart);
}

// A file that cannot be opened is reported and skipped; the others are
// charted, and the exit status tells that not every file was charted.
TEST(TrevicaRun, SourceThatCannotBeOpened) {
  if (access("/usr/bin/setpriv", X_OK) != 0 || getuid() != 0)
    GTEST_SKIP() << "needs root and setpriv to run as another user";
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  dir.Write("A.CBL", SmallProgram("FIRST", "X"));
  dir.Write("B.CBL", SmallProgram("SECOND", "Y"));
  dir.Write("C.CBL", SmallProgram("THIRD", "Z"));
  for (const char* name : {"A.CBL", "C.CBL"})
    ASSERT_EQ(chmod((dir / name).c_str(), 0644), 0);
  ASSERT_EQ(chmod((dir / "B.CBL").c_str(), 0), 0);
  ProcessSetup setup;
  setup.args = {"*.CBL"};
  setup.cwd = dir.path();
  setup.shell_prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups";
  RunResult r = RunTrevicaProcess(setup);
  Expected a = SmallChart("A.CBL", "FIRST", "X");
  Expected c = SmallChart("C.CBL", "THIRD", "Z");
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(r.out, kBanner + a.console +
                       " >>> Terget File is not OPEN (37)-\n" + c.console);
  EXPECT_EQ(dir.Read("A.HRC"), a.chart);
  EXPECT_EQ(dir.Read("C.HRC"), c.chart);
  EXPECT_FALSE(dir.Exists("B.HRC"));
}

// A directory the user may not list holds no file for the pattern.
TEST(TrevicaRun, DirectoryThatCannotBeListed) {
  if (access("/usr/bin/setpriv", X_OK) != 0 || getuid() != 0)
    GTEST_SKIP() << "needs root and setpriv to run as another user";
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  ASSERT_EQ(mkdir((dir / "LOCKED").c_str(), 0700), 0);
  dir.Write("LOCKED/A.CBL", SmallProgram("FIRST", "X"));
  ASSERT_EQ(chmod((dir / "LOCKED").c_str(), 0311), 0);  // no reading
  ProcessSetup setup;
  setup.args = {"LOCKED/*.CBL"};
  setup.cwd = dir.path();
  setup.shell_prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups";
  RunResult r = RunTrevicaProcess(setup);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.out, kBanner + ">>>>> Tirget File not Found\n");
  EXPECT_FALSE(dir.Exists("LOCKED/A.HRC"));
}

// A source of several pieces is scanned on worker threads; where the
// process may make no thread (a process-count limit), it is scanned in order
// with the same chart and console.
TEST(TrevicaRun, LargeSourceWithoutThreads) {
  if (access("/usr/bin/setpriv", X_OK) != 0 ||
      access("/usr/bin/prlimit", X_OK) != 0 || getuid() != 0)
    GTEST_SKIP() << "needs root, setpriv and prlimit to run as another user";
  if (kAddressSanitizer)
    GTEST_SKIP() << "the leak check at exit needs a thread of its own";
  std::vector<std::string> lines = {"PROCEDURE DIVISION."};
  for (int s = 0; s < 200; ++s) {
    lines.push_back("S" + std::to_string(s) + " SECTION.");
    for (int k = 0; k < 60; ++k) {
      lines.push_back("    MOVE FIELD-A TO FIELD-B OF RECORD-" +
                      std::to_string(k) + ".");
      if (k % 10 == 0 && s % 10 != 9)
        lines.push_back("    PERFORM S" + std::to_string(s + 1 + k / 10 % 3) +
                        ".");
    }
  }
  std::string source = Cobol(lines);
  ASSERT_GT(source.size(), 512u * 1024);  // more than one piece
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  dir.Write("BIG.CBL", source);
  ASSERT_EQ(chmod((dir / "BIG.CBL").c_str(), 0644), 0);
  RunResult threaded = RunIn(dir, {"BIG.CBL", "/T"});
  ASSERT_EQ(threaded.exit_status, 0);
  std::string chart = dir.Read("BIG.HRC");
  ASSERT_EQ(unlink((dir / "BIG.HRC").c_str()), 0);
  ProcessSetup setup;
  setup.args = {"BIG.CBL", "/T"};
  setup.cwd = dir.path();
  // The limit is set while still root and holds for the user id of its own
  // that the run takes, so that no other process counts against it.
  setup.shell_prefix =
      "prlimit --nproc=1 setpriv --reuid=64999 --regid=64999 --clear-groups";
  RunResult limited = RunTrevicaProcess(setup);
  EXPECT_EQ(limited.exit_status, 0);
  EXPECT_EQ(limited.out, threaded.out);
  EXPECT_TRUE(dir.Read("BIG.HRC") == chart);
}

// Several targets, options anywhere: each case runs the executable in a
// directory holding A.CBL (FIRST performs X), B.CBL (SECOND performs Y),
// sub/C.CBL (THIRD performs Z) and A.COB (FOURTH performs W, so that it
// charts into A.HRC as A.CBL does).
TEST(TrevicaRun, CommandLines) {
  const std::string kA = SmallChart("A.CBL", "FIRST", "X").console;
  const std::string kB = SmallChart("B.CBL", "SECOND", "Y").console;
  const std::string kC = SmallChart("C.CBL", "THIRD", "Z").console;
  const std::string kACob = SmallChart("A.COB", "FOURTH", "W").console;
  auto tagged = [](const std::string& file, const std::string& root,
                   const std::string& callee) {
    Expected e;
    e.Heading(file, "0002");
    e.Line(file + " 00002  " + root);
    e.Line(file + " 00003  " + kLastBranch + kBar + callee);
    return e.console;
  };
  const std::string kNotFound = ">>>>> Tirget File not Found\n";
  const std::string kUnknown = "\nTry 'trevica --help' for more information.\n";
  const struct {
    const char* label;
    std::vector<std::string> args;
    int exit_status;
    std::string out;  // after the banner, unless |no_banner|
    std::string err;
    std::vector<std::string> charts;  // the .HRC files left, sorted
    bool no_banner = false;
  } kCases[] = {
      {"a shell-expanded list with /T after it",
       {"A.CBL", "B.CBL", "/T"},
       0,
       tagged("A.CBL", "FIRST", "X") + tagged("B.CBL", "SECOND", "Y"),
       "",
       {"A.HRC", "B.HRC"}},
      {"targets in the order given",
       {"B.CBL", "A.CBL"},
       0,
       kB + kA,
       "",
       {"A.HRC", "B.HRC"}},
      {"an option first",
       {"/t", "A.CBL"},
       0,
       tagged("A.CBL", "FIRST", "X"),
       "",
       {"A.HRC"}},
      {"a pattern and a directory",
       {"*.CBL", "sub/*.CBL"},
       0,
       kA + kB + kC,
       "",
       {"A.HRC", "B.HRC", "sub/C.HRC"}},
      {"a target that matches nothing goes on to the next",
       {"NONE.CBL", "A.CBL"},
       1,
       kNotFound + kA,
       "trevica: NONE.CBL: no such file\n",
       {"A.HRC"}},
      {"options but no target",
       {"/T", "/H:X"},
       1,
       kNotFound,
       "trevica: /H:X matched nothing\n",
       {}},
      {"an unknown option",
       {"A.CBL", "--frobnicate"},
       2,
       "",
       "trevica: unknown option '--frobnicate'" + kUnknown,
       {},
       true},
      {"a dash option before the target",
       {"-x", "A.CBL"},
       2,
       "",
       "trevica: unknown option '-x'" + kUnknown,
       {},
       true},
      {"after --, a dash name is a target",
       {"--", "-x.CBL"},
       1,
       kNotFound,
       "trevica: -x.CBL: no such file\n",
       {}},
      {"an absolute path is a target", {"@/A.CBL"}, 0, kA, "", {"A.HRC"}},
      {"two sources, one chart file",
       {"A.CBL", "A.COB"},
       0,
       kA + kACob,
       "trevica: A.HRC was written twice in this run; it now holds the chart "
       "of A.COB\n",
       {"A.HRC"}},
      {"the same chart by a second name",
       {"A.COB", "./A.CBL"},
       0,
       kACob + SmallChart("A.CBL", "FIRST", "X").console,
       "trevica: ./A.HRC was written twice in this run; it now holds the "
       "chart of ./A.CBL\n",
       {"A.HRC"}},
      {"the same source twice is no replacement",
       {"A.CBL", "A.CBL"},
       0,
       kA + kA,
       "",
       {"A.HRC"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.Write("A.CBL", SmallProgram("FIRST", "X"));
    dir.Write("B.CBL", SmallProgram("SECOND", "Y"));
    dir.Write("A.COB", SmallProgram("FOURTH", "W"));
    mkdir((dir / "sub").c_str(), 0755);
    dir.Write("sub/C.CBL", SmallProgram("THIRD", "Z"));
    // "@" stands for the directory's absolute path.
    std::vector<std::string> args = c.args;
    for (std::string& a : args)
      if (a[0] == '@') a = dir.path() + a.substr(1);
    RunResult r = RunIn(dir, args);
    EXPECT_EQ(r.exit_status, c.exit_status);
    EXPECT_EQ(r.out, (c.no_banner ? "" : kBanner) + c.out);
    EXPECT_EQ(r.err, c.err);
    std::vector<std::string> charts;
    for (const std::string& name : dir.List())
      if (name.size() > 4 && name.substr(name.size() - 4) == ".HRC")
        charts.push_back(name);
    for (const std::string& name : dir.List("sub"))
      if (name.size() > 4 && name.substr(name.size() - 4) == ".HRC")
        charts.push_back("sub/" + name);
    EXPECT_EQ(charts, c.charts);
  }
}

// The exit status over several targets: a file that cannot be read wins
// over a target that matched nothing.
TEST(TrevicaRun, ExitStatusOverTheTargets) {
  TempDir dir;
  dir.Write("A.CBL", SmallProgram("FIRST", "X"));
  dir.Write("LOCKED.CBL", SmallProgram("SECOND", "Y"));
  chmod((dir / "LOCKED.CBL").c_str(), 0);
  ProcessSetup setup;
  setup.args = {"NONE.CBL", "LOCKED.CBL", "A.CBL"};
  setup.cwd = dir.path();
  // As root every file opens; a user of its own is refused.
  if (geteuid() == 0)
    setup.shell_prefix = "setpriv --reuid=64998 --regid=64998 --clear-groups";
  chmod(dir.path().c_str(), 0777);
  RunResult r = RunTrevicaProcess(setup);
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(r.out, kBanner + ">>>>> Tirget File not Found\n" +
                       " >>> Terget File is not OPEN (37)-\n" +
                       SmallChart("A.CBL", "FIRST", "X").console);
}

TEST(TrevicaRun, SourceWhoseChartWouldBeItself) {
  TempDir dir;
  std::string source = SmallProgram("MAIN", "SUB");
  dir.Write("X.HRC", source);
  RunResult r = RunIn(dir, {"X.HRC"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out,
            kBanner + " >>> Chart File would overwrite Target File (X.HRC)-\n");
  EXPECT_EQ(dir.Read("X.HRC"), source);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"X.HRC"});
}

}  // namespace
}  // namespace trevica
