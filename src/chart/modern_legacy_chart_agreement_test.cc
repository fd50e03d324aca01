// The legacy chart and the chart of --modern draw the same trees where
// both see the same tree: random programs whose sections are each
// performed from one section at most, never by one below them (see
// test_support/random_program.h). Below the heading line, which differs
// by design, the root and node lines agree byte for byte, with and
// without /T: connectors, indentation, repeat suffixes, tag prefixes.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "chart/chart_writer.h"
#include "chart/modern_chart.h"
#include "core/program_model.h"
#include "test_support/legacy_run.h"
#include "test_support/memory_file_system.h"
#include "test_support/modern_scan_text.h"
#include "test_support/random_program.h"
#include "test_support/recording_console.h"
#include "textio/sjis_text.h"

namespace trevica {
namespace {

constexpr std::uint32_t kFirstSeed = 1;
constexpr std::uint32_t kPrograms = 300;

std::string ModernChart(const std::string& source, bool tag_jump) {
  FileModel file = ScanText(source, {}, "PROG.CBL");
  EXPECT_EQ(file.status, FileStatus::kCharted);
  MemoryFileSystem fs;
  RecordingConsole console;
  ChartWriter writer;
  EXPECT_TRUE(writer.Create(&fs, "PROG.HRC"));
  ModernChartOptions options;
  options.tag_jump = tag_jump;
  EXPECT_TRUE(WriteModernChart(file, "PROG.CBL", options, &console, &writer));
  EXPECT_TRUE(writer.Close());
  return fs.Content("PROG.HRC");
}

// The lines of |chart| after its heading; the heading goes to |heading|.
std::vector<std::string> BodyLines(const std::string& chart,
                                   std::string* heading) {
  std::istringstream in(chart);
  std::getline(in, *heading);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

TEST(ModernLegacyChartAgreement,
     SameTreesOnRandomProgramsWithoutSharedSections) {
  int deep = 0, repeats = 0, many_repeats = 0, roots_alone = 0;
  const std::string deep_indent = std::string(sjis::kVertical) + "   ";
  for (std::uint32_t seed = kFirstSeed; seed < kFirstSeed + kPrograms; ++seed) {
    const RandomProgram random = GenerateProgram(seed, ProgramShape::kTree);
    const bool tag_jump = seed % 2 == 0;
    const LegacyRun legacy = RunLegacy("PROG.CBL", random.source, tag_jump);
    ASSERT_EQ(legacy.file.status, FileStatus::kCharted) << "seed " << seed;

    std::string legacy_heading, modern_heading;
    const std::vector<std::string> legacy_lines =
        BodyLines(legacy.chart, &legacy_heading);
    const std::vector<std::string> modern_lines =
        BodyLines(ModernChart(random.source, tag_jump), &modern_heading);
    EXPECT_EQ(legacy_heading.substr(0, 16), "PROG.CBL ====== ")
        << "seed " << seed;
    EXPECT_EQ(modern_heading.substr(0, 16), "PROG.CBL ====== ")
        << "seed " << seed;
    EXPECT_EQ(Joined(legacy_lines), Joined(modern_lines))
        << "seed " << seed << (tag_jump ? ", with /T" : "")
        << "; the program:\n"
        << random.source;

    // Each section is drawn once, as a root or as the one node under its
    // caller.
    int section_lines = 0;
    for (const std::string& line : legacy_lines) {
      for (const std::string& name : random.sections) {
        std::size_t at = line.rfind(name);
        if (at != std::string::npos && at + name.size() <= line.size() &&
            (at + name.size() == line.size() ||
             line[at + name.size()] == '(')) {
          ++section_lines;
          break;
        }
      }
      deep += line.find(deep_indent + deep_indent) != std::string::npos;
      repeats += line.find("(+") != std::string::npos;
      many_repeats += line.find("(+*)") != std::string::npos;
    }
    EXPECT_EQ(section_lines, static_cast<int>(random.sections.size()))
        << "seed " << seed;
    roots_alone += legacy.file.programs[0].roots.size() > 1;
  }
  // The seeds draw trees at least three levels deep, repeat suffixes up to
  // "(+*)", and programs with more than one root.
  EXPECT_GE(deep, 50);
  EXPECT_GE(repeats, 100);
  EXPECT_GE(many_repeats, 5);
  EXPECT_GE(roots_alone, 100);
}

}  // namespace
}  // namespace trevica
