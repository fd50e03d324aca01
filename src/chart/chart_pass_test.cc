// The chart pass of whole source files: the worked example of the chart
// layout, the invalid-source report, the statistics and heading lines, a
// full link table and the depth limit across files.
#include "chart/chart_pass.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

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

std::string WorkedExample() { return WorkedExampleSource(); }

// A source file scanned and charted the way the run driver does it.
class ChartPassTest : public testing::Test {
 protected:
  // Scans |source| into the cleared table, then charts it to |chart_path|. The pass is made on the
  // first call and kept, so that a test can chart several files in one run; |tag_jump| therefore
  // counts only on that first call.
  ChartPass::Outcome Chart(const std::string& name, const std::string& source,
                           bool tag_jump, const std::string& chart_path) {
    fs_.AddFile(name, source);
    table_->Clear();
    StatementScanner scanner(hide_, table_.get(), &console_);
    int err = 0;
    int handle = fs_.OpenRead(name, &err);
    EXPECT_GE(handle, 0);
    scanner.Scan(&fs_, handle);
    fs_.Close(handle, &err);
    if (!pass_) pass_ = std::make_unique<ChartPass>(hide_, tag_jump, &console_);
    EXPECT_TRUE(writer_.Create(&fs_, chart_path));
    // Close is expected to succeed for each outcome but kChartFailed, an invalid source and the
    // depth limit included.
    ChartPass::Outcome outcome = pass_->Run(table_.get(), name, &writer_);
    line_count_ = writer_.line_count();
    EXPECT_EQ(writer_.Close(), outcome != ChartPass::Outcome::kChartFailed);
    return outcome;
  }

  HideFilter hide_;
  MemoryFileSystem fs_;
  RecordingConsole console_;
  std::unique_ptr<LinkTable> table_ = std::make_unique<LinkTable>();
  // Holds references to hide_ and console_, so it is declared after them and destroyed before
  // them.
  std::unique_ptr<ChartPass> pass_;
  ChartWriter writer_;
  std::uint32_t line_count_ = 0;
};

// One way of charting the worked example; the two flags are independent, which gives four cases.
struct WorkedCase {
  const char* name;
  bool tag_jump;
  bool hides_proc_low_ranks;  // PROC-SEC.L
};
// Without this, gtest would show a failing case as the raw bytes of the struct.
void PrintTo(const WorkedCase& c, std::ostream* os) { *os << c.name; }

class WorkedExampleTest : public ChartPassTest,
                          public testing::WithParamInterface<WorkedCase> {};

TEST_P(WorkedExampleTest, ChartFileAndConsole) {
  const WorkedCase& c = GetParam();
  // Set before Chart, since the scanner and the pass both work from hide_.
  if (c.hides_proc_low_ranks) hide_ = {{"PROC-SEC", HideMark::kLowerRanks}};
  EXPECT_EQ(Chart("PROG1.CBL", WorkedExample(), c.tag_jump, "PROG1.HRC"),
            ChartPass::Outcome::kCharted);

  struct Line {
    const char* tag;  // the tag prefix under /T
    std::string text;
  };
  // The rows stand in the order of the tree, not of the source, so the tag numbers do not rise
  // steadily: 00030 below INIT-SEC comes before 00025.
  const Line kLines[] = {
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
  const bool hides_calc = c.hides_proc_low_ranks;
  std::string chart = "PROG1.CBL ====== Used number of LINK-TBL =0010/1000\n";
  std::vector<std::string> console = {
      "======= Used number of LINK-TBL =0010/1000"};
  for (const Line& line : kLines) {
    // Hiding the lower ranks of PROC-SEC drops the node below it, while PROC-SEC keeps its own
    // line and its (+1).
    if (hides_calc && line.text.find("CALC-PARA") != std::string::npos)
      continue;
    // The same text is expected in two forms: ended by a line feed in the chart file, and filled
    // up to 150 bytes on the console.
    std::string text = (c.tag_jump ? line.tag : "") + line.text;
    chart += text + "\n";
    console.push_back(Pad150(text));
  }
  console.push_back(std::string(sjis::kMainOnly));  // OLD-SEC has no link

  EXPECT_EQ(fs_.Content("PROG1.HRC"), chart);
  EXPECT_EQ(console_.lines, console);
  // The heading line is counted first, then every line written.
  EXPECT_EQ(line_count_, hides_calc ? 7u : 8u);
}

// The generator puts the case name into the test name, so each must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    ChartPass, WorkedExampleTest,
    testing::Values(WorkedCase{"Plain", false, false},
                    WorkedCase{"TagJump", true, false},
                    WorkedCase{"LowRankHidden", false, true},
                    WorkedCase{"LowRankHiddenTagJump", true, true}),
    [](const auto& info) { return info.param.name; });

// Nothing recorded: the message, an empty chart file and nothing else.
TEST_F(ChartPassTest, InvalidSourceLeavesAnEmptyChartFile) {
  // Four ways for a source to end with no link recorded. In the last one the sections and their
  // PERFORM statements are well formed, and only the hide list keeps them out of the table.
  const struct {
    const char* name;
    std::string source;
    HideFilter hide;
  } kCases[] = {
      {"empty file", "", {}},
      {"no PROCEDURE DIVISION",
       Cobol({"IDENTIFICATION DIVISION.", "MAIN SECTION.", "PERFORM A."}),
       {}},
      {"no SECTION",
       Cobol({"PROCEDURE DIVISION.", "PERFORM A.", "CALL 'X'."}),
       {}},
      {"every section hidden",
       Cobol({"PROCEDURE DIVISION.", "A SECTION.", "PERFORM B.", "B SECTION.",
              "PERFORM A."}),
       {{"A"}, {"B"}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const HideFilter& hide = c.hide;
    // Each case gets its own file system, console and table, so that no lines or links carry over
    // from the case before.
    MemoryFileSystem fs;
    // The old content shows that creating the chart file empties it even though the pass then
    // writes nothing.
    fs.AddFile("P.HRC", "left from an earlier run\n");
    fs.AddFile("P.CBL", c.source);
    RecordingConsole console;
    auto table = std::make_unique<LinkTable>();
    StatementScanner scanner(hide, table.get(), &console);
    int err = 0;
    int handle = fs.OpenRead("P.CBL", &err);
    scanner.Scan(&fs, handle);
    ChartPass pass(hide, false, &console);
    ChartWriter writer;
    ASSERT_TRUE(writer.Create(&fs, "P.HRC"));
    EXPECT_EQ(pass.Run(table.get(), "P.CBL", &writer),
              ChartPass::Outcome::kInvalidSource);
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(console.lines,
              std::vector<std::string>{"-- INVALID COBOL SOURCE --"});
    EXPECT_EQ(fs.Content("P.HRC"), "");
    EXPECT_EQ(writer.line_count(), 0u);
  }
}

// 1000 links fill the table; the end marker takes the last slot and is not
// counted in the statistics.
TEST_F(ChartPassTest, FullTableChartsEveryLink) {
  // MAIN takes one entry for itself, so the 999 PERFORM statements bring the table to exactly
  // 1000.
  std::vector<std::string> source = {"PROCEDURE DIVISION.", "MAIN SECTION."};
  std::string chart =
      "FULL.CBL ====== Used number of LINK-TBL =1000/1000\n"
      "MAIN\n";
  for (int i = 1; i <= 999; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "P%03d", i);
    source.push_back(std::string("PERFORM ") + name + ".");
    // Only P999, the last child, gets the closing branch.
    chart += (i < 999 ? kBranch : kLastBranch) + kBar + name + "\n";
  }
  EXPECT_EQ(Chart("FULL.CBL", Cobol(source), false, "FULL.HRC"),
            ChartPass::Outcome::kCharted);
  EXPECT_EQ(fs_.Content("FULL.HRC"), chart);
  ASSERT_FALSE(console_.lines.empty());
  EXPECT_EQ(console_.lines[0], "======= Used number of LINK-TBL =1000/1000");
  // The statistics line, then the root and its 999 nodes. The heading goes to the chart file
  // alone.
  EXPECT_EQ(console_.lines.size(), 1u + 1000u);
}

// The depth limit ends the chart of its own file only; the next file of
// the run is charted in full.
TEST_F(ChartPassTest, DepthLimitEndsOnlyItsOwnFile) {
  // Each section header and each PERFORM takes one entry, three of each, hence 0006 in the
  // heading. LOOP performs itself, so its tree has no natural end.
  std::string loop =
      Cobol({"PROCEDURE DIVISION.", "MAIN SECTION.", "PERFORM LOOP.",
             "LOOP SECTION.", "PERFORM LOOP.", "LATER SECTION.", "PERFORM X."});
  EXPECT_EQ(Chart("LOOP.CBL", loop, false, "LOOP.HRC"),
            ChartPass::Outcome::kDepthLimit);
  std::string want =
      "LOOP.CBL ====== Used number of LINK-TBL =0006/1000\n"
      "MAIN\n";
  // Each level is indented by five more columns, from none at level 1 to 95 at level 20. LATER is
  // missing from the expected chart because the pass stops at the limit and goes on to no further
  // root.
  for (int level = 1; level <= 20; ++level)
    want += std::string(5 * (level - 1), ' ') + kLastBranch + kBar + "LOOP\n";
  EXPECT_EQ(fs_.Content("LOOP.HRC"), want);
  ASSERT_FALSE(console_.lines.empty());
  EXPECT_EQ(console_.lines.back(),
            " Interrupted this process. Because this program exceed the "
            "hierarchical depth limit (max 20).");

  // Leaves only the second file's lines to compare; the pass and its walker stay the ones that hit
  // the limit.
  console_.lines.clear();
  // The five entries are A, its PERFORM of B, B, C and its PERFORM of D. B is performed by A, so
  // it appears as a node and not as a root, and D is drawn although it has no section here.
  std::string next = Cobol({"PROCEDURE DIVISION.", "A SECTION.", "PERFORM B.",
                            "B SECTION.", "C SECTION.", "PERFORM D."});
  EXPECT_EQ(Chart("NEXT.CBL", next, false, "NEXT.HRC"),
            ChartPass::Outcome::kCharted);
  EXPECT_EQ(fs_.Content("NEXT.HRC"),
            "NEXT.CBL ====== Used number of LINK-TBL =0005/1000\n"
            "A\n" +
                kLastBranch + kBar +
                "B\n"
                "C\n" +
                kLastBranch + kBar + "D\n");
  // No main-only note is expected: B has no links, but that note is given for roots, and both A
  // and C perform something.
  EXPECT_EQ(console_.lines,
            (std::vector<std::string>{
                "======= Used number of LINK-TBL =0005/1000", Pad150("A"),
                Pad150(kLastBranch + kBar + "B"), Pad150("C"),
                Pad150(kLastBranch + kBar + "D")}));
}

}  // namespace
}  // namespace trevica
