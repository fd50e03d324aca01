// End-to-end runs of the default mode on the fixtures of src/testdata/legacy:
// the statements of later COBOL that must not change the chart (EXIT
// SECTION, PERFORM TEST BEFORE/AFTER), and --brief, which expands each
// section once per chart and refers to that line afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support/box_drawing.h"
#include "test_support/cobol_source.h"
#include "test_support/temp_dir.h"

namespace trevica {
namespace {

const std::string kBanner =
    "TREVICA(COBOL Source Analyzer) version ";  // the banner's first bytes
const std::string kDepthLimit =
    " Interrupted this process. Because this program exceed the "
    "hierarchical depth limit (max 20).";

std::string Fixture(const std::string& name) {
  return ReadSourceTreeFile("src/testdata/legacy/" + name);
}

// A chart line written with the box characters in UTF-8, as Shift-JIS.

// The chart file and console of one charted file, from its lines; a line
// that begins with "!" is a console message and no chart line.
struct Chart {
  std::string file;
  std::string console;
};
Chart ExpectedChart(const std::string& source, const char* links,
                    const std::vector<std::string>& lines) {
  Chart c;
  c.file = source + " ====== Used number of LINK-TBL =" + links + "/1000\n";
  c.console =
      std::string("======= Used number of LINK-TBL =") + links + "/1000\n";
  for (const std::string& line : lines) {
    if (line[0] == '!') {
      c.console += line.substr(1) + "\n";
      continue;
    }
    std::string sjis = BoxesToSjis(line);
    c.file += sjis + "\n";
    c.console += Pad150(sjis) + "\n";
  }
  return c;
}

// The console after the three lines of the banner.
std::string AfterBanner(const std::string& out) {
  std::size_t at = 0;
  for (int i = 0; i < 3 && at != std::string::npos; ++i)
    at = out.find('\n', at) + 1;
  return out.substr(at);
}

// What a fixture charts into: with and without /T, with and without --brief
// (none of these has a section drawn twice, so --brief changes nothing).
TEST(LegacyStatements, ExitSectionAndTestPhrases) {
  const struct {
    const char* source;
    const char* links;
    std::vector<std::string> lines;  // tag line number, two spaces, line
  } kCases[] = {
      // EXIT SECTION is a statement: no section EXIT, and what follows it
      // stays with the section it is written in.
      {"EXITSEC.CBL",
       "0010",
       {"00007  MAIN-SEC", "00014  ├─READ-SEC", "00018  │   ├─LOG-PARA",
        "00019  │   └─'READER'", "00022  └─CALC-SEC", "00023       └─CALC-PARA",
        "00027  TERM-SEC", "00028  └─'CLOSER'"}},
      // PERFORM TEST BEFORE/AFTER UNTIL opens an in-line loop; PERFORM 3
      // TIMES is recorded as "3" and a SECTION header named PERFORM is a
      // section.
      {"LOOPS.CBL",
       "0009",
       {"00004  MAIN-SEC", "00018  ├─STEP-SEC(+1)", "00019  │   └─STEP-PARA",
        "00009  ├─'LOGGER'", "00014  ├─3", "00015  └─STEP-PARA",
        "00022  PERFORM", "00023  └─'OLDSUB'"}},
  };
  for (const auto& c : kCases) {
    for (bool tag_jump : {false, true}) {
      for (bool brief : {false, true}) {
        SCOPED_TRACE(std::string(c.source) + (tag_jump ? " /T" : "") +
                     (brief ? " --brief" : ""));
        std::vector<std::string> lines;
        for (const std::string& line : c.lines)
          lines.push_back(tag_jump ? c.source + (" " + line) : line.substr(7));
        Chart want = ExpectedChart(c.source, c.links, lines);
        TempDir dir;
        dir.Write(c.source, Fixture(c.source));
        std::vector<std::string> args = {c.source};
        if (tag_jump) args.push_back("/T");
        if (brief) args.push_back("--brief");
        RunResult r = RunTrevicaIn(dir, args);
        EXPECT_EQ(r.exit_status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(AfterBanner(r.out), want.console);
        std::string chart = c.source;
        chart.replace(chart.size() - 3, 3, "HRC");
        EXPECT_EQ(dir.Read(chart), want.file);
      }
    }
  }
}

// SHARED.CBL: MAIN-SEC performs INIT-SEC, WORK-SEC and TERM-SEC; each of
// them performs ERR-SEC (line 16), which calls 'ABEND' and performs
// LOG-PARA; WORK-SEC performs CALC-PARA first.
TEST(Brief, EachSectionExpandedOnce) {
  const struct {
    const char* label;
    const char* source;
    std::vector<std::string> args;  // after the source
    const char* links;
    std::vector<std::string> lines;
  } kCases[] = {
      {"without --brief every performance is expanded",
       "SHARED.CBL",
       {},
       "0014",
       {"MAIN-SEC", "├─INIT-SEC", "│   └─ERR-SEC", "│        ├─'ABEND'",
        "│        └─LOG-PARA", "├─WORK-SEC", "│   ├─CALC-PARA", "│   └─ERR-SEC",
        "│        ├─'ABEND'", "│        └─LOG-PARA", "└─TERM-SEC",
        "     └─ERR-SEC", "          ├─'ABEND'", "          └─LOG-PARA"}},
      // Chart line 4 (the heading is line 1) is ERR-SEC's first drawing.
      {"a section performed from three places",
       "SHARED.CBL",
       {"--brief"},
       "0014",
       {"MAIN-SEC", "├─INIT-SEC", "│   └─ERR-SEC", "│        ├─'ABEND'",
        "│        └─LOG-PARA", "├─WORK-SEC", "│   ├─CALC-PARA",
        "│   └─ERR-SEC [see 00004]", "└─TERM-SEC",
        "     └─ERR-SEC [see 00004]"}},
      {"under /T the reference keeps the tag of the section's header",
       "SHARED.CBL",
       {"/T", "--brief"},
       "0014",
       {"SHARED.CBL 00004  MAIN-SEC", "SHARED.CBL 00009  ├─INIT-SEC",
        "SHARED.CBL 00016  │   └─ERR-SEC",
        "SHARED.CBL 00017  │        ├─'ABEND'",
        "SHARED.CBL 00018  │        └─LOG-PARA", "SHARED.CBL 00011  ├─WORK-SEC",
        "SHARED.CBL 00012  │   ├─CALC-PARA",
        "SHARED.CBL 00016  │   └─ERR-SEC [see 00004]",
        "SHARED.CBL 00021  └─TERM-SEC",
        "SHARED.CBL 00016       └─ERR-SEC [see 00004]"}},
      // The drawing below INIT-SEC is suppressed: the first visible
      // ERR-SEC (line 6) is expanded and is the one referred to.
      {"a first drawing hidden below a .L section",
       "SHARED.CBL",
       {"--brief", "/H:INIT-SEC.L"},
       "0014",
       {"MAIN-SEC", "├─INIT-SEC", "├─WORK-SEC", "│   ├─CALC-PARA",
        "│   └─ERR-SEC", "│        ├─'ABEND'", "│        └─LOG-PARA",
        "└─TERM-SEC", "     └─ERR-SEC [see 00006]"}},
      {"a plain hide list",
       "SHARED.CBL",
       {"/H:LOG-PARA,CALC-PARA", "--brief"},
       "0012",
       {"MAIN-SEC", "├─INIT-SEC", "│   └─ERR-SEC", "│        └─'ABEND'",
        "├─WORK-SEC", "│   └─ERR-SEC [see 00004]", "└─TERM-SEC",
        "     └─ERR-SEC [see 00004]"}},
      // RECUR.CBL: MAIN-SEC performs LOOP-SEC, which performs NEXT-SEC,
      // which performs LOOP-SEC again. Drawn in full, the loop runs into
      // the depth limit; with --brief the second LOOP-SEC refers to the
      // first.
      {"recursion", "RECUR.CBL", {}, "0006", {}},
      {"recursion, brief",
       "RECUR.CBL",
       {"--brief"},
       "0006",
       {"MAIN-SEC", "└─LOOP-SEC", "     └─NEXT-SEC",
        "          └─LOOP-SEC [see 00003]"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> lines = c.lines;
    if (lines.empty()) {
      // LOOP-SEC and NEXT-SEC by turns, down to level 20.
      lines.push_back("MAIN-SEC");
      for (int level = 1; level <= 20; ++level)
        lines.push_back(std::string((level - 1) * 5, ' ') + "└─" +
                        (level % 2 ? "LOOP-SEC" : "NEXT-SEC"));
      lines.push_back("!" + kDepthLimit);
    }
    Chart want = ExpectedChart(c.source, c.links, lines);
    TempDir dir;
    dir.Write(c.source, Fixture(c.source));
    std::vector<std::string> args = {c.source};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = RunTrevicaIn(dir, args);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.substr(0, kBanner.size()), kBanner);
    EXPECT_EQ(AfterBanner(r.out), want.console);
    std::string chart = c.source;
    chart.replace(chart.size() - 3, 3, "HRC");
    EXPECT_EQ(dir.Read(chart), want.file);
  }
}

// A chain of 22 distinct sections is deeper than the chart allows: --brief
// folds nothing in it, so the depth-limit message comes as without it.
TEST(Brief, DepthLimitOfADeepChain) {
  std::vector<std::string> source = {"PROCEDURE DIVISION."};
  for (int k = 0; k <= 21; ++k) {
    source.push_back("C" + std::to_string(k) + " SECTION.");
    if (k < 21) source.push_back("PERFORM C" + std::to_string(k + 1) + ".");
  }
  std::vector<std::string> lines = {"C0"};
  for (int level = 1; level <= 20; ++level)
    lines.push_back(std::string((level - 1) * 5, ' ') + "└─C" +
                    std::to_string(level));
  lines.push_back("!" + kDepthLimit);
  Chart want = ExpectedChart("DEEP.CBL", "0043", lines);
  for (bool brief : {false, true}) {
    SCOPED_TRACE(brief ? "--brief" : "plain");
    TempDir dir;
    dir.Write("DEEP.CBL", Cobol(source));
    std::vector<std::string> args = {"DEEP.CBL"};
    if (brief) args.push_back("--brief");
    RunResult r = RunTrevicaIn(dir, args);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(AfterBanner(r.out), want.console);
    EXPECT_EQ(dir.Read("DEEP.HRC"), want.file);
  }
}

}  // namespace
}  // namespace trevica
