// The trevica executable with its standard output on a pseudo-terminal:
// what a user sees in a terminal window.
#include <sstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "test_support/cobol_source.h"
#include "test_support/pseudo_terminal.h"
#include "test_support/temp_dir.h"
#include "textio/cp932_to_utf8.h"

namespace trevica {
namespace {

struct TerminalOutput {
  int exit_status = -1;
  std::string out;  // with the terminal's CR LF turned back into LF
};

// Runs trevica in |cwd| with standard output and standard error on a new
// pseudo-terminal |columns| wide, and returns all that arrives on it.
TerminalOutput RunOnTerminal(const std::string& cwd,
                             const std::vector<std::string>& args,
                             const std::string& locale,
                             unsigned short columns) {
  TerminalSetup setup;
  setup.cwd = cwd;
  setup.args = args;
  setup.env = {"PATH=/usr/bin:/bin", "LC_ALL=" + locale, "TERM=xterm"};
  setup.columns = columns;
  const TerminalRun raw = RunTrevicaOnTerminal(setup);
  TerminalOutput run;
  run.exit_status = raw.exit_status;
  // The terminal writes every LF as CR LF (ONLCR).
  const std::string& t = raw.terminal;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') continue;
    run.out += t[i];
  }
  return run;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The columns a line of ASCII and box characters takes on a terminal that
// shows each of them one column wide: its count of code points.
std::size_t NarrowColumns(const std::string& utf8) {
  std::size_t n = 0;
  for (char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// The chart's line as a terminal with narrow box characters should show
// it: every box character followed by what fills its second column.
std::string Widened(const std::string& sjis_line) {
  std::string utf8;
  Cp932ToUtf8 converter;
  converter.Convert(sjis_line, &utf8);
  const struct {
    const char* from;
    const char* to;
  } kWide[] = {{"─", "──"}, {"│", "│ "}, {"├", "├─"}, {"└", "└─"}};
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    bool replaced = false;
    for (const auto& w : kWide) {
      if (utf8.compare(i, std::string(w.from).size(), w.from) == 0) {
        out += w.to;
        i += std::string(w.from).size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += utf8[i++];
  }
  return out;
}

TEST(TrevicaTerminal, Utf8TerminalShowsTheChartsColumnsWithoutTrailingSpaces) {
  for (bool tag_jump : {false, true}) {
    TempDir dir;
    dir.Write("PROG1.CBL", WorkedExampleSource());
    std::vector<std::string> args = {"PROG1.CBL"};
    if (tag_jump) args.push_back("/T");
    std::string first_out;
    for (unsigned short columns : {80, 200}) {
      SCOPED_TRACE(std::string(tag_jump ? "/T, " : "") +
                   std::to_string(columns) + " columns");
      TerminalOutput run = RunOnTerminal(dir.path(), args, "C.UTF-8", columns);
      EXPECT_EQ(run.exit_status, 0);
      EXPECT_EQ(run.out.find('\r'), std::string::npos);
      const std::vector<std::string> lines = Lines(run.out);
      const std::vector<std::string> chart = Lines(dir.Read("PROG1.HRC"));
      // Banner (3 lines), statistics, the chart's lines after its heading,
      // and the no-link message of OLD-SEC.
      ASSERT_EQ(lines.size(), 3 + 1 + (chart.size() - 1) + 1) << run.out;
      for (const std::string& line : lines) {
        EXPECT_FALSE(line.empty()) << run.out;
        EXPECT_NE(line.back(), ' ') << line;
      }
      EXPECT_EQ(lines[0].rfind("TREVICA(COBOL Source Analyzer) version ", 0),
                0u);
      EXPECT_EQ(lines[3], "======= Used number of LINK-TBL =0010/1000");
      for (std::size_t i = 1; i < chart.size(); ++i) {
        const std::string& shown = lines[3 + i];
        EXPECT_EQ(shown, Widened(chart[i]));
        // Every name starts in the column it has in the chart file.
        EXPECT_EQ(NarrowColumns(shown), chart[i].size()) << shown;
      }
      EXPECT_EQ(lines.back(), "メインのみ（ＣＡＬＬ無し）");
      // Only what the terminal shows is widened: the chart file is not.
      EXPECT_EQ(chart[2].substr(tag_jump ? 17 : 0, 4),
                "\x84\xA5\x84\x9F");  // ├─
      // The width of the window changes nothing.
      if (first_out.empty())
        first_out = run.out;
      else
        EXPECT_EQ(run.out, first_out);
    }
    if (tag_jump) {
      // The deepest line, shown as the terminal has it.
      EXPECT_NE(first_out.find("PROG1.CBL 00030  │    └───OPEN-FILES\n"),
                std::string::npos)
          << first_out;
    }
  }
}

// A terminal without UTF-8 gets the Shift-JIS bytes, only without trailing
// spaces; nothing is widened.
TEST(TrevicaTerminal, ByteTerminalLosesOnlyTrailingSpaces) {
  TempDir dir;
  dir.Write("PROG1.CBL", WorkedExampleSource());
  TerminalOutput run = RunOnTerminal(dir.path(), {"PROG1.CBL", "/T"}, "C", 80);
  EXPECT_EQ(run.exit_status, 0);
  const std::vector<std::string> lines = Lines(run.out);
  const std::vector<std::string> chart = Lines(dir.Read("PROG1.HRC"));
  ASSERT_EQ(lines.size(), 3 + 1 + (chart.size() - 1) + 1) << run.out;
  for (const std::string& line : lines) EXPECT_NE(line.back(), ' ') << line;
  for (std::size_t i = 1; i < chart.size(); ++i)
    EXPECT_EQ(lines[3 + i], chart[i]);
}

}  // namespace
}  // namespace trevica
