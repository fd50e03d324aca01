// End-to-end runs of --modern on the fixtures of src/testdata/modern: the
// chart file and the console of paragraph, section, free-format and nested
// programs, names in Shift-JIS and in UTF-8, /T and /H, and the files that
// give no chart (a copybook, a read error).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_support/box_drawing.h"
#include "test_support/cobol_source.h"
#include "test_support/temp_dir.h"
#include "textio/utf8_to_cp932.h"

namespace trevica {
namespace {

std::string Fixture(const std::string& name) {
  return ReadSourceTreeFile("src/testdata/modern/" + name);
}

std::string ToCp932(const std::string& utf8) {
  std::string out;
  Utf8ToCp932(utf8, &out);
  return out;
}

// The console after the three lines of the banner.
std::string AfterBanner(const std::string& out) {
  std::size_t at = 0;
  for (int i = 0; i < 3 && at != std::string::npos; ++i)
    at = out.find('\n', at) + 1;
  return out.substr(at);
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

RunResult RunOn(const TempDir& dir, std::vector<std::string> args,
                const char* locale = "LC_ALL=C") {
  ProcessSetup setup;
  setup.args = std::move(args);
  setup.cwd = dir.path();
  setup.env = {locale};
  return RunTrevicaProcess(setup);
}

// CICSPGM.cbl: paragraphs only. MAIN-PARA performs PROCESS-KEY and
// SEND-MAP; PROCESS-KEY performs READ-FILE THRU READ-FILE-EXIT, XCTLs to
// ADMPGM and performs SEND-MAP; READ-FILE LINKs to DBREAD and performs
// SEND-MAP, which performs FILL-HEADER; OLD-PARA, performed by nobody,
// calls OLDSUB.
const std::vector<std::string> kCicsChart = {
    "CICSPGM.cbl ====== CICSPGM 9 links",
    "MAIN-PARA",
    "├─PROCESS-KEY",
    "│   ├─READ-FILE THRU READ-FILE-EXIT",
    "│   │   ├─'DBREAD'",
    "│   │   └─SEND-MAP",
    "│   │        └─FILL-HEADER",
    "│   ├─'ADMPGM'",
    "│   └─SEND-MAP [see 00006]",
    "└─SEND-MAP [see 00006]",
    "OLD-PARA",
    "└─'OLDSUB'",
};

// freepgm.cob: free format, lower case, a nested program; a node's tag is
// its header's line, a leaf's the line of the statement.
const std::vector<std::string> kFreeChart = {
    "freepgm.cob ====== freepgm 4 links", "freepgm.cob 00005  main-logic",
    "freepgm.cob 00010  ├─load-data",     "freepgm.cob 00012  │   └─show-it",
    "freepgm.cob 00007  ├─\"helper\"",    "freepgm.cob 00012  └─show-it",
    "freepgm.cob ====== helper 2 links",  "freepgm.cob 00017  helper",
    "freepgm.cob 00020  └─step-one",      "freepgm.cob 00021       └─'lister'",
};

// JPSEC.cbl: sections in the Japanese style, each performed as the range
// of its paragraphs (PERFORM S010-10 THRU S010-EX). Performing the
// paragraphs of a section performs the section: the main section is the
// only root, and the chart is one tree.
const std::vector<std::string> kJapaneseChart = {
    "@ ====== JPSEC 5 links",
    "@ 00004  S000-主処理",
    "@ 00013  ├─S010-10 THRU S010-EX",
    "@ 00014  │   └─'DATEGET'",
    "@ 00018  └─S020-10 THRU S020-EX",
    "@ 00024       └─S030-10 THRU S030-EX(+1)",
    "@ 00025            └─'PRINTER'",
};

std::vector<std::string> Named(std::vector<std::string> lines,
                               const std::string& source) {
  for (std::string& line : lines)
    if (line[0] == '@') line = source + line.substr(1);
  return lines;
}

// The chart file is Shift-JIS; the console is the same text, converted to
// UTF-8 in a UTF-8 locale and left as Shift-JIS in the C locale.
TEST(ModernRun, WholeCharts) {
  const struct {
    const char* label;
    const char* source;  // as written in the temporary directory
    const char* fixture;
    bool sjis_source;  // the fixture converted to Shift-JIS
    std::vector<std::string> args;
    std::vector<std::string> chart;  // UTF-8
  } kCases[] = {
      {"paragraphs and CICS",
       "CICSPGM.cbl",
       "CICSPGM.cbl",
       false,
       {},
       kCicsChart},
      {"free format, lower case, nested programs, /T",
       "freepgm.cob",
       "freepgm.cob",
       false,
       {"/T"},
       kFreeChart},
      {"free format named by --free",
       "freepgm.cob",
       "freepgm.cob",
       false,
       {"/T", "--free"},
       kFreeChart},
      {"Japanese sections, UTF-8 names",
       "JPSEC.cbl",
       "JPSEC.cbl",
       false,
       {"/T"},
       Named(kJapaneseChart, "JPSEC.cbl")},
      {"Japanese sections, Shift-JIS names",
       "JPSJIS.cbl",
       "JPSEC.cbl",
       true,
       {"/T"},
       Named(kJapaneseChart, "JPSJIS.cbl")},
      {".L stops below the name; a plain name leaves its unit out",
       "CICSPGM.cbl",
       "CICSPGM.cbl",
       false,
       {"/H:SEND-MAP.L,OLD-PARA"},
       {"CICSPGM.cbl ====== CICSPGM 8 links", "MAIN-PARA", "├─PROCESS-KEY",
        "│   ├─READ-FILE THRU READ-FILE-EXIT", "│   │   ├─'DBREAD'",
        "│   │   └─SEND-MAP", "│   ├─'ADMPGM'", "│   └─SEND-MAP",
        "└─SEND-MAP"}},
  };
  for (const auto& c : kCases) {
    for (const char* locale : {"LC_ALL=C", "LC_ALL=C.UTF-8"}) {
      SCOPED_TRACE(std::string(c.label) + ", " + locale);
      TempDir dir;
      std::string source = Fixture(c.fixture);
      dir.Write(c.source, c.sjis_source ? ToCp932(source) : source);
      std::vector<std::string> args = {"--modern", c.source};
      args.insert(args.end(), c.args.begin(), c.args.end());
      RunResult r = RunOn(dir, args, locale);
      const std::string utf8 = Lines(c.chart);
      const std::string sjis = ToCp932(utf8);
      EXPECT_EQ(r.exit_status, 0);
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(AfterBanner(r.out),
                std::string(locale) == "LC_ALL=C" ? sjis : utf8);
      std::string chart = c.source;
      chart.replace(chart.rfind('.'), std::string::npos, ".HRC");
      EXPECT_EQ(dir.Read(chart), sjis);
      EXPECT_EQ(dir.List().size(), 2u);
    }
  }
}

// A root that performs nothing is drawn alone, with the console's note.
TEST(ModernRun, RootWithoutLinks) {
  TempDir dir;
  dir.Write("ALONE.cbl",
            "       IDENTIFICATION DIVISION.\n"
            "       PROGRAM-ID. ALONE.\n"
            "       PROCEDURE DIVISION.\n"
            "       ONLY-PARA.\n"
            "           DISPLAY 'HI'.\n");
  RunResult r = RunOn(dir, {"ALONE.cbl", "--modern"}, "LC_ALL=C.UTF-8");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(AfterBanner(r.out),
            "ALONE.cbl ====== ALONE 0 links\nONLY-PARA\n"
            "\u30E1\u30A4\u30F3\u306E\u307F\uFF08\uFF23\uFF21\uFF2C\uFF2C"
            "\u7121\u3057\uFF09\n");  // メインのみ（ＣＡＬＬ無し）
  EXPECT_EQ(dir.Read("ALONE.HRC"),
            "ALONE.cbl ====== ALONE 0 links\nONLY-PARA\n");
}

// No chart file for a source without a PROCEDURE DIVISION or one that
// cannot be read; the run goes on to the next file.
TEST(ModernRun, FilesWithoutAChart) {
  const struct {
    const char* label;
    const char* message;
    const char* err;
    int exit_status;
  } kCases[] = {
      {"a copybook", "-- INVALID COBOL SOURCE --",
       "trevica: A.cpy: not COBOL source (no PROCEDURE DIVISION)\n", 0},
      {"a read error", " >>> Target File read error (30)-", "", 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    std::string bad = "A.cpy";
    if (c.exit_status == 0) {
      dir.Write(bad, Fixture("COPYBOOK.cpy"));
    } else {
      // Opens, but its first read fails (EIO).
      ASSERT_EQ(symlink("/proc/self/mem", (dir / bad).c_str()), 0);
    }
    dir.Write("B.cbl", Fixture("CICSPGM.cbl"));
    RunResult r = RunOn(dir, {"--modern", bad, "B.cbl"});
    std::string chart = ToCp932(Lines(kCicsChart));
    chart.replace(0, 11, "B.cbl");
    EXPECT_EQ(r.exit_status, c.exit_status);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(AfterBanner(r.out), std::string(c.message) + "\n" + chart);
    EXPECT_EQ(dir.List(),
              (std::vector<std::string>{"A.cpy", "B.HRC", "B.cbl"}));
  }
}

TEST(ModernRun, EachFileIsReadAsItIsAtItsTurn) {
  // --modern reads the files of a run ahead of their turn, but not with
  // fewer than 256 descriptors allowed: either way a file comes out as it
  // is at its turn. A.HRC, A.CBL's chart, is a hard link of B.CBL: A's
  // chart is written into B before B's turn, and B is then read as that
  // chart (no PROCEDURE DIVISION, so no chart of its own). Q.CBL is a
  // FIFO, which is never opened (a target of one is not found): opening
  // it ahead would wait for a writer for ever.
  auto fill = [](const TempDir& dir) {
    dir.Write("A.CBL", Fixture("CICSPGM.cbl"));
    dir.Write("B.CBL", Fixture("JPSEC.cbl"));
    dir.Write("C.cob", Fixture("freepgm.cob"));
    dir.Write("D.CBL", Fixture("COPYBOOK.cpy"));
    for (int i = 0; i < 30; ++i)
      dir.Write("P" + std::to_string(10 + i) + ".CBL",
                Fixture(i % 2 ? "CICSPGM.cbl" : "JPSEC.cbl"));
    EXPECT_EQ(link((dir / "B.CBL").c_str(), (dir / "A.HRC").c_str()), 0);
    EXPECT_EQ(mkfifo((dir / "Q.CBL").c_str(), 0600), 0);
  };
  const std::vector<std::string> runs[] = {
      {"--modern", "*.CBL"},
      {"--modern", "/T", "A.CBL", "B.CBL", "Q.CBL", "A.HRC", "*.cob",
       "P1*.CBL"},
  };
  for (const std::vector<std::string>& args : runs) {
    SCOPED_TRACE(args[1]);
    TempDir ahead, at_turn;
    fill(ahead);
    fill(at_turn);
    ProcessSetup setup;
    setup.args = args;
    setup.cwd = ahead.path();
    setup.shell_prefix = "timeout 60";  // a run that waits ends, and fails
    const RunResult a = RunTrevicaProcess(setup);
    setup.cwd = at_turn.path();
    setup.shell_prefix = "ulimit -n 200;";
    const RunResult t = RunTrevicaProcess(setup);
    EXPECT_EQ(a.exit_status, t.exit_status);
    EXPECT_EQ(a.out, t.out);
    EXPECT_EQ(a.err, t.err);
    ASSERT_EQ(ahead.List(), at_turn.List());
    for (const std::string& name : at_turn.List()) {
      if (name != "Q.CBL") {
        EXPECT_EQ(ahead.Read(name), at_turn.Read(name)) << name;
      }
    }
    EXPECT_FALSE(ahead.Exists("B.HRC"));
    EXPECT_EQ(ahead.Read("B.CBL"), ahead.Read("A.HRC"));
  }
}

}  // namespace
}  // namespace trevica
