// The tree part of the chart: connectors, indentation, repeat suffixes, the
// tag prefix, the 150-byte cut, the depth limit and lower-rank hiding. Each
// case scans a small COBOL text and charts it, so the link table is the one
// the program itself builds.
#include "chart/walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "chart/chart_pass.h"
#include "chart/chart_writer.h"
#include "core/hide_filter.h"
#include "legacy/link_table.h"
#include "legacy/statement_scanner.h"
#include "test_support/box_drawing.h"
#include "test_support/cobol_source.h"
#include "test_support/memory_file_system.h"
#include "test_support/recording_console.h"
#include "textio/sjis_text.h"

namespace trevica {
namespace {

const std::string kNoLinks(sjis::kMainOnly);
const std::string kDepthLimit =
    " Interrupted this process. Because this program exceed the "
    "hierarchical depth limit (max 20).";

// A chart line written with the box characters in UTF-8, as Shift-JIS bytes.

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start) + "<no line end>");
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

struct Charted {
  ChartPass::Outcome outcome;
  std::vector<std::string> chart;    // chart file lines after the heading
  std::vector<std::string> console;  // console lines after the statistics
};

// Scans |source| as |name| and runs the chart pass over it.
Charted ChartOf(const std::string& source, bool tag_jump,
                const HideFilter& hide, const std::string& name = "P.CBL") {
  MemoryFileSystem fs;
  fs.AddFile(name, source);
  RecordingConsole console;
  auto table = std::make_unique<LinkTable>();
  StatementScanner scanner(hide, table.get(), &console);
  int err = 0;
  int handle = fs.OpenRead(name, &err);
  EXPECT_GE(handle, 0);
  scanner.Scan(&fs, handle);
  fs.Close(handle, &err);

  ChartPass pass(hide, tag_jump, &console);
  ChartWriter writer;
  Charted out;
  EXPECT_TRUE(writer.Create(&fs, "P.HRC"));
  out.outcome = pass.Run(table.get(), name, &writer);
  EXPECT_TRUE(writer.Close());
  std::vector<std::string> lines = SplitLines(fs.Content("P.HRC"));
  EXPECT_FALSE(lines.empty());
  if (!lines.empty()) out.chart.assign(lines.begin() + 1, lines.end());
  EXPECT_FALSE(console.lines.empty());
  if (!console.lines.empty()) {
    EXPECT_EQ(console.lines[0].rfind("======= Used number of LINK-TBL =", 0),
              0u);
    out.console.assign(console.lines.begin() + 1, console.lines.end());
  }
  return out;
}

// |want| lists the chart lines (in UTF-8 drawing) and, where they appear on
// the console, the messages that only the console shows.
void ExpectChart(const Charted& got, const std::vector<std::string>& want) {
  std::vector<std::string> chart, console;
  for (const std::string& w : want) {
    if (w == kNoLinks || w == kDepthLimit) {
      console.push_back(w);
    } else {
      chart.push_back(BoxesToSjis(w));
      console.push_back(Pad150(BoxesToSjis(w)));
    }
  }
  EXPECT_EQ(got.chart, chart);
  EXPECT_EQ(got.console, console);
}

struct TreeCase {
  const char* name;
  std::vector<std::string> source;
  bool tag_jump;
  HideFilter hide;
  std::vector<std::string> want;
  ChartPass::Outcome outcome = ChartPass::Outcome::kCharted;
};

// Keeps ctest's test list readable: a case shows as its name.
void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

const TreeCase kTreeCases[] = {
    {"OneLinkIsTheLastBranch",
     {"PROCEDURE DIVISION.", "MAIN SECTION.", "PERFORM A."},
     false,
     {},
     {"MAIN", "└─A"}},
    // With /T a section carries its header line, a paragraph and a called
    // program the line of the PERFORM or CALL.
    {"TagPrefixLineNumbers",
     {"PROCEDURE DIVISION.", "MAIN SECTION.", "PERFORM LEAF.", "CALL 'PROG'.",
      "PERFORM PARA.", "LEAF SECTION.", "PARA."},
     true,
     {},
     {"P.CBL 00002  MAIN", "P.CBL 00006  ├─LEAF", "P.CBL 00004  ├─'PROG'",
      "P.CBL 00005  └─PARA"}},
    // Line 3 runs past column 80; its rest is a record of its own that
    // performs B, numbered with line 3, and the lines after it keep their
    // numbers.
    {"TagLineNumbersAfterAnOverLongLine",
     {"PROCEDURE DIVISION.", "MAIN SECTION.",
      "PERFORM A." + std::string(63, ' ') + "       PERFORM B.", "A SECTION.",
      "B SECTION."},
     true,
     {},
     {"P.CBL 00002  MAIN", "P.CBL 00004  ├─A", "P.CBL 00005  └─B"}},
    // The continuation column follows the ancestor's connector: "│" under
    // "├", two spaces under "└".
    {"SubtreeShownUnderEveryCaller",
     {"PROCEDURE DIVISION.", "MAIN SECTION.", "PERFORM A.", "PERFORM B.",
      "A SECTION.", "PERFORM COMMON.", "B SECTION.", "PERFORM COMMON.",
      "COMMON SECTION.", "PERFORM LEAF."},
     false,
     {},
     {"MAIN", "├─A", "│   └─COMMON", "│        └─LEAF", "└─B", "     └─COMMON",
      "          └─LEAF"}},
    {"SubtreeTagPrefixesUnderEveryCaller",
     {"PROCEDURE DIVISION.", "MAIN SECTION.", "PERFORM A.", "PERFORM B.",
      "A SECTION.", "PERFORM COMMON.", "B SECTION.", "PERFORM COMMON.",
      "COMMON SECTION.", "PERFORM LEAF."},
     true,
     {},
     {"P.CBL 00002  MAIN", "P.CBL 00005  ├─A", "P.CBL 00009  │   └─COMMON",
      "P.CBL 00010  │        └─LEAF", "P.CBL 00007  └─B",
      "P.CBL 00009       └─COMMON", "P.CBL 00010            └─LEAF"}},
    {"SiblingsAtTheThirdLevel",
     {"PROCEDURE DIVISION.", "MAIN SECTION.", "PERFORM A.", "PERFORM Z.",
      "A SECTION.", "PERFORM B.", "B SECTION.", "PERFORM C1.", "PERFORM C2."},
     false,
     {},
     {"MAIN", "├─A", "│   └─B", "│        ├─C1", "│        └─C2", "└─Z"}},
    // Two sections nobody performs: both are roots, in source order, and
    // the one without links gets the note on the console.
    {"RootsInSourceOrder",
     {"PROCEDURE DIVISION.", "FIRST SECTION.", "PERFORM SUB.", "SUB SECTION.",
      "LONE SECTION.", "SECOND SECTION.", "CALL 'X'."},
     false,
     {},
     {"FIRST", "└─SUB", "LONE", kNoLinks, "SECOND", "└─'X'"}},

    // Roots are the sections nobody performs or calls.
    {"NoRootWhenSectionsPerformEachOther",
     {"PROCEDURE DIVISION.", "A SECTION.", "PERFORM B.", "B SECTION.",
      "PERFORM A."},
     false,
     {},
     {}},
    {"NoRootForALoneSectionPerformingItself",
     {"PROCEDURE DIVISION.", "A SECTION.", "PERFORM A."},
     false,
     {},
     {}},
    {"ThruEndBecomesARoot",
     {"PROCEDURE DIVISION.", "MAIN SECTION.", "PERFORM A THRU B.", "A SECTION.",
      "B SECTION.", "PERFORM C."},
     false,
     {},
     {"MAIN", "└─A", "B", "└─C"}},
    // A called data name equal to a section name is that section.
    {"CalledNameEqualToASection",
     {"PROCEDURE DIVISION.", "MAIN SECTION.", "CALL WORK.", "WORK SECTION.",
      "PERFORM P."},
     false,
     {},
     {"MAIN", "└─WORK", "     └─P"}},

    // Hiding outright: the hidden section and every link to and from it are
    // gone, so what only it performed becomes a root at its own place.
    {"HiddenSectionMakesItsCalleeARoot",
     {"PROCEDURE DIVISION.", "MAIN SECTION.", "PERFORM A.", "PERFORM B.",
      "A SECTION.", "PERFORM C.", "C SECTION.", "PERFORM D.", "B SECTION."},
     false,
     {{"A"}},
     {"MAIN", "└─B", "C", "└─D"}},
    {"RootWhoseLinksAreAllHidden",
     {"PROCEDURE DIVISION.", "MAIN SECTION.", "PERFORM A.", "CALL 'B'.",
      "A SECTION.", "PERFORM Z."},
     false,
     {{"A"}, {"'B'"}},
     {"MAIN", kNoLinks}},
    // A called literal keeps its quotes, so only the hide name with the
    // quotes hides it.
    {"LiteralHiddenWithItsQuotes",
     {"PROCEDURE DIVISION.", "MAIN SECTION.", "CALL 'SUBPROG'.",
      "CALL SUBPROG.", "PERFORM A."},
     false,
     {{"'SUBPROG'"}},
     {"MAIN", "├─SUBPROG", "└─A"}},
    {"BareNameDoesNotHideTheLiteral",
     {"PROCEDURE DIVISION.", "MAIN SECTION.", "CALL 'SUBPROG'.",
      "CALL SUBPROG.", "PERFORM A."},
     false,
     {{"SUBPROG"}},
     {"MAIN", "├─'SUBPROG'", "└─A"}},

    // Lower-rank hiding. The ".L" section's line is written, nothing below
    // it, and its next sibling is written again; the connectors stay those
    // of the link table.
    {"LowRankOnLevelTwo",
     {"PROCEDURE DIVISION.", "MAIN SECTION.", "PERFORM P.", "PERFORM LAST.",
      "P SECTION.", "PERFORM Q.", "PERFORM R.", "Q SECTION.", "PERFORM X.",
      "PERFORM Y."},
     false,
     {{"Q", HideMark::kLowerRanks}},
     {"MAIN", "├─P", "│   ├─Q", "│   └─R", "└─LAST"}},
    {"LowRankLowerCaseSuffix",
     {"PROCEDURE DIVISION.", "MAIN SECTION.", "PERFORM P.", "PERFORM LAST.",
      "P SECTION.", "PERFORM Q.", "PERFORM R.", "Q SECTION.", "PERFORM X.",
      "PERFORM Y."},
     false,
     {{"Q", HideMark::kLowerRanks}},
     {"MAIN", "├─P", "│   ├─Q", "│   └─R", "└─LAST"}},
    // B lies below A and is never asked about: were it asked, E (level 2)
    // would come back.
    {"LowRankInsideLowRank",
     {"PROCEDURE DIVISION.", "MAIN SECTION.", "PERFORM A.", "PERFORM D.",
      "A SECTION.", "PERFORM B.", "PERFORM E.", "B SECTION.", "PERFORM C."},
     false,
     {{"A", HideMark::kLowerRanks}, {"B", HideMark::kLowerRanks}},
     {"MAIN", "├─A", "└─D"}},
    // A root is never asked about, and a called program has nothing below.
    {"LowRankOnRootAndCalledProgram",
     {"PROCEDURE DIVISION.", "MAIN SECTION.", "CALL 'SUB'.", "PERFORM A.",
      "A SECTION.", "PERFORM B.", "B SECTION.", "PERFORM C."},
     false,
     {{"MAIN", HideMark::kLowerRanks}, {"'SUB'", HideMark::kLowerRanks}},
     {"MAIN", "├─'SUB'", "└─A", "     └─B", "          └─C"}},
    {"LowRankSuffixOtherThanLHidesNothing",
     {"PROCEDURE DIVISION.", "MAIN SECTION.", "PERFORM A.", "A SECTION.",
      "PERFORM B."},
     false,
     {{"A", HideMark::kNothing}},
     {"MAIN", "└─A", "     └─B"}},
    // The suppressed lines below A are walked all the same: the loop below
    // them still meets the depth limit, and LATER is not charted.
    {"SuppressedCycleStillMeetsTheDepthLimit",
     {"PROCEDURE DIVISION.", "MAIN SECTION.", "PERFORM A.", "A SECTION.",
      "PERFORM LOOP.", "LOOP SECTION.", "PERFORM LOOP.", "LATER SECTION."},
     false,
     {{"A", HideMark::kLowerRanks}},
     {"MAIN", "└─A", kDepthLimit},
     ChartPass::Outcome::kDepthLimit},
};

class TreeTest : public testing::TestWithParam<TreeCase> {};

TEST_P(TreeTest, ChartLinesAndConsole) {
  const TreeCase& c = GetParam();
  Charted got = ChartOf(Cobol(c.source), c.tag_jump, c.hide);
  EXPECT_EQ(got.outcome, c.outcome);
  ExpectChart(got, c.want);
}

INSTANTIATE_TEST_SUITE_P(Walk, TreeTest, testing::ValuesIn(kTreeCases),
                         [](const auto& info) { return info.param.name; });

// How often a link occurs shows as its repeat suffix; from the eleventh
// occurrence on it is "*", and it stays there past 100.
TEST(WalkRepeatSuffix, DigitUpToNineThenStar) {
  const struct {
    const char* callee;
    int times;
    const char* suffix;
  } kCases[] = {{"ONCE", 1, ""},        {"TWICE", 2, "(+1)"},
                {"THRICE", 3, "(+2)"},  {"TEN", 10, "(+9)"},
                {"ELEVEN", 11, "(+*)"}, {"MANY", 101, "(+*)"}};
  std::vector<std::string> source = {"PROCEDURE DIVISION.", "MAIN SECTION."};
  std::vector<std::string> want = {"MAIN"};
  for (const auto& c : kCases) {
    for (int i = 0; i < c.times; ++i)
      source.push_back(std::string("PERFORM ") + c.callee + ".");
    want.push_back(std::string("├─") + c.callee + c.suffix);
  }
  source.push_back("PERFORM LAST.");
  source.push_back("PERFORM LAST.");
  want.push_back("└─LAST(+1)");
  ExpectChart(ChartOf(Cobol(source), false, {}), want);
}

// A line at level n below a chain of last branches: 5 spaces per level
// above it, then the connector.
std::string ChainLine(int level, const std::string& name) {
  return std::string(5 * (level - 1), ' ') + "└─" + name;
}

// S1 performs S2, ... S(n-1) performs Sn; the chain hangs below MAIN and a
// later root LATER follows.
std::vector<std::string> ChainSource(int depth) {
  std::vector<std::string> source = {"PROCEDURE DIVISION.", "MAIN SECTION.",
                                     "PERFORM S1."};
  for (int i = 1; i < depth; ++i) {
    source.push_back("S" + std::to_string(i) + " SECTION.");
    source.push_back("PERFORM S" + std::to_string(i + 1) + ".");
  }
  source.push_back("LATER SECTION.");
  return source;
}

TEST(WalkDepthLimit, TwentyLevelsAreWrittenInFull) {
  std::vector<std::string> want = {"MAIN"};
  for (int level = 1; level <= 20; ++level)
    want.push_back(ChainLine(level, "S" + std::to_string(level)));
  want.push_back("LATER");
  want.push_back(kNoLinks);
  Charted got = ChartOf(Cobol(ChainSource(20)), false, {});
  EXPECT_EQ(got.outcome, ChartPass::Outcome::kCharted);
  ExpectChart(got, want);
}

TEST(WalkDepthLimit, TheTwentyFirstLevelEndsTheChart) {
  std::vector<std::string> want = {"MAIN"};
  for (int level = 1; level <= 20; ++level)
    want.push_back(ChainLine(level, "S" + std::to_string(level)));
  want.push_back(kDepthLimit);  // S21 is not written, nor is LATER
  Charted got = ChartOf(Cobol(ChainSource(21)), false, {});
  EXPECT_EQ(got.outcome, ChartPass::Outcome::kDepthLimit);
  ExpectChart(got, want);
}

TEST(WalkDepthLimit, CyclesAreFollowedToTheLimit) {
  const struct {
    const char* name;
    std::vector<std::string> source;
    std::vector<std::string> nodes;  // names of levels 1, 2, ... in turn
  } kCases[] = {
      {"self",
       {"PROCEDURE DIVISION.", "MAIN SECTION.", "PERFORM LOOP.",
        "LOOP SECTION.", "PERFORM LOOP.", "LATER SECTION.", "PERFORM X."},
       {"LOOP"}},
      {"mutual",
       {"PROCEDURE DIVISION.", "MAIN SECTION.", "PERFORM A.", "A SECTION.",
        "PERFORM B.", "B SECTION.", "PERFORM A.", "LATER SECTION.",
        "PERFORM X."},
       {"A", "B"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> want = {"MAIN"};
    for (int level = 1; level <= 20; ++level)
      want.push_back(ChainLine(level, c.nodes[(level - 1) % c.nodes.size()]));
    want.push_back(kDepthLimit);
    Charted got = ChartOf(Cobol(c.source), false, {});
    EXPECT_EQ(got.outcome, ChartPass::Outcome::kDepthLimit);
    ExpectChart(got, want);
  }
}

// With /T and a long file name the chart record is cut after byte 150,
// also inside a two-byte box character; the console still gets all 150
// bytes.
TEST(WalkLongLines, CutAfterByte150) {
  const struct {
    std::size_t name_length;
    std::string node_line;  // after the tag prefix's file name
  } kCases[] = {
      // The prefix ends at byte 148: "└" fits whole, its bar does not.
      {140, " 00003  \x84\xA4"},
      // The prefix ends at byte 149: only the lead byte of "└" is left.
      {141, " 00003  \x84"},
      // The prefix's two spaces fill bytes 149 and 150 and are trimmed.
      {142, " 00003"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name_length);
    std::string name = std::string(c.name_length - 4, 'P') + ".CBL";
    Charted got =
        ChartOf(Cobol({"PROCEDURE DIVISION.", "MAIN SECTION.", "PERFORM A."}),
                true, {}, name);
    std::string root = (name + " 00002  MAIN").substr(0, 150);
    std::string node = name + c.node_line;
    ASSERT_EQ(got.chart.size(), 2u);
    EXPECT_EQ(got.chart[0], root.substr(0, root.find_last_not_of(' ') + 1));
    EXPECT_EQ(got.chart[1], node);
    EXPECT_EQ(got.chart[1].size(), c.name_length == 142 ? 148u : 150u);
    ASSERT_EQ(got.console.size(), 2u);
    EXPECT_EQ(got.console[0], Pad150(root));
    EXPECT_EQ(got.console[1], Pad150(node));
  }
}

// Line numbers beyond five digits are written whole under /T.
TEST(WalkTagPrefix, LineNumbersBeyondFiveDigitsAreWrittenWhole) {
  HideFilter hide;
  auto table = std::make_unique<LinkTable>();
  table->Record(Name("MAIN"), Name(""), 123456, hide);
  table->Record(Name("MAIN"), Name("A"), 123457, hide);
  table->Record(Name("MAIN"), Name("B"), 99999, hide);
  table->Record(Name("MAIN"), Name("C"), 7, hide);
  table->Record(Name("A"), Name(""), 1000000, hide);
  MemoryFileSystem fs;
  RecordingConsole console;
  ChartPass pass(hide, true, &console);
  ChartWriter writer;
  ASSERT_TRUE(writer.Create(&fs, "P.HRC"));
  EXPECT_EQ(pass.Run(table.get(), "P.CBL", &writer),
            ChartPass::Outcome::kCharted);
  ASSERT_TRUE(writer.Close());
  EXPECT_EQ(fs.Content("P.HRC"),
            BoxesToSjis("P.CBL ====== Used number of LINK-TBL =0005/1000\n"
                        "P.CBL 123456  MAIN\n"
                        "P.CBL 1000000  ├─A\n"
                        "P.CBL 99999  ├─B\n"
                        "P.CBL 00007  └─C\n"));
}

// A node line is written over the line before it, as far as the two share
// their layout; the charts must be those of lines built in full. Random
// tables (deep chains, cycles to the depth limit, repeats, calls, long
// names and file names that cut lines at byte 150, line numbers on both
// sides of six digits), with and without /T and --brief, under /H with and
// without ".L"; each pass charts several files, as the hide-below level
// lasts from one file to the next.
TEST(WalkLineReuse, ChartsAsWithEveryLineBuiltInFull) {
  std::mt19937 rng(20261223);
  auto pick = [&rng](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
  };
  const std::string kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-";
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE(round);
    const bool tag_jump = pick(0, 3) != 0;
    const std::string source_name =
        std::string(static_cast<std::size_t>(pick(1, 136)), 'Q') + ".CBL";
    const int sections = pick(2, 22);
    std::vector<std::string> names;
    for (int i = 0; i < sections; ++i) {
      std::string name = "S" + std::to_string(i) + "-";
      for (int n = pick(0, 27); n > 0; --n)
        name += kLetters[static_cast<std::size_t>(
            pick(0, static_cast<int>(kLetters.size()) - 1))];
      names.push_back(name);
    }
    auto some_section = [&] {
      return names[static_cast<std::size_t>(pick(1, sections - 1))];
    };
    HideFilter hide;
    if (pick(0, 1)) hide.SetEntry(0, some_section(), HideMark::kLowerRanks);
    if (pick(0, 3) == 0) hide.SetEntry(1, some_section(), HideMark::kOutright);

    RecordingConsole consoles[2];
    ChartPass plain(hide, tag_jump, &consoles[0]);
    ChartPass reused(hide, tag_jump, &consoles[1]);
    plain.set_plain_lines(true);
    for (int file = 0; file < 3; ++file) {
      SCOPED_TRACE(file);
      // Section i performs one or two sections after it and now and then
      // any section, calls programs and performs paragraphs.
      std::vector<std::vector<int>> performs(
          static_cast<std::size_t>(sections));
      auto table = std::make_unique<LinkTable>();
      const std::uint64_t starts[] = {1, 99900, 999990};
      std::uint64_t line = starts[pick(0, 2)];
      auto next_line = [&] {
        return line += static_cast<unsigned>(pick(1, 40));
      };
      for (int i = 0; i < sections; ++i) {
        const Name caller(names[static_cast<std::size_t>(i)]);
        table->Record(caller, Name(""), next_line(), hide);
        for (int links = pick(0, 3); links > 0; --links) {
          int section = -1;
          std::string callee;
          switch (pick(0, 5)) {
            case 0:
              callee = "'PROG" + std::to_string(pick(1, 9)) + "'";
              break;
            case 1:
              callee = "PARA-" + std::to_string(pick(1, 9));
              break;
            case 2:
              section = pick(0, sections - 1);
              break;
            default:
              section = std::min(sections - 1, i + pick(1, 2));
          }
          if (section >= 0) {
            callee = names[static_cast<std::size_t>(section)];
            performs[static_cast<std::size_t>(i)].push_back(section);
          }
          for (int times = pick(0, 4) == 0 ? pick(2, 12) : 1; times > 0;
               --times)
            table->Record(caller, Name(callee), next_line(), hide);
        }
      }
      // Skip a table whose tree would take long to chart: below[d][i] is
      // at least the number of lines below section i at depth d.
      std::vector<std::vector<long>> below(
          22, std::vector<long>(static_cast<std::size_t>(sections), 0));
      for (std::size_t depth = 21; depth-- > 0;)
        for (std::size_t i = 0; i < performs.size(); ++i)
          for (int callee : performs[i])
            below[depth][i] = std::min(
                1'000'000L,
                below[depth][i] + 1 +
                    below[depth + 1][static_cast<std::size_t>(callee)]);
      long lines = 0;
      for (long n : below[0]) lines = std::min(1'000'000L, lines + n);
      if (lines > 50'000) continue;

      const bool brief = pick(0, 2) == 0;
      auto copy = std::make_unique<LinkTable>(*table);
      LinkTable* tables[2] = {table.get(), copy.get()};
      ChartPass* passes[2] = {&plain, &reused};
      const char* charts[2] = {"PLAIN.HRC", "REUSED.HRC"};
      MemoryFileSystem fs;
      ChartPass::Outcome outcome[2];
      for (int way = 0; way < 2; ++way) {
        passes[way]->set_brief(brief);
        ChartWriter writer;
        ASSERT_TRUE(writer.Create(&fs, charts[way]));
        outcome[way] = passes[way]->Run(tables[way], source_name, &writer);
        ASSERT_TRUE(writer.Close());
      }
      EXPECT_EQ(outcome[0], outcome[1]);
      EXPECT_EQ(fs.Content(charts[0]), fs.Content(charts[1]));
    }
    EXPECT_EQ(consoles[0].lines, consoles[1].lines);
  }
}

}  // namespace
}  // namespace trevica
