// The two readings behind SourceReading, as the driver sees them, on the
// ground both modes read alike (see test_support/random_program.h): each
// gives the same entry of the run's model, whatever the hide list, since
// each applies the list its own way (the modern one from lists made of the
// filter), and each answers the callers view's hide test alike.
#include "chart/source_reading.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/hide_filter.h"
#include "core/program_model.h"
#include "test_support/memory_file_system.h"
#include "test_support/modern_scan_text.h"
#include "test_support/random_program.h"
#include "test_support/recording_console.h"

namespace trevica {
namespace {

// The entry as text, the program without its name (the default mode's
// has none).
std::string Describe(const FileModel& file) {
  std::string out = file.source + " " +
                    std::string(FileStatusName(file.status)) + " " +
                    (file.has_chart ? file.chart : "no chart") + "\n";
  for (Program program : file.programs) {
    program.name.clear();
    out += DescribeProgram(program);
  }
  return out;
}

FileModel ModelOf(SourceReading* reading, MemoryFileSystem* fs) {
  SourceFile source;
  source.found = source.path = source.fs_path = "PROG.CBL";
  source.chart_name = source.chart_path = "PROG.HRC";
  int err = 0;
  source.handle = fs->OpenRead(source.fs_path, &err);
  EXPECT_GE(source.handle, 0);
  FileModel file;
  EXPECT_TRUE(reading->Model(source, nullptr, &file));
  fs->Close(source.handle, &err);
  return file;
}

// The hide lists tried on a program with |sections|: none, sections and
// called programs hidden outright, lower ranks hidden, and a suffix that
// hides nothing.
std::vector<HideFilter> HideListsFor(const std::vector<std::string>& sections) {
  const std::string& first = sections.front();
  const std::string& last = sections.back();
  const std::string& middle = sections[sections.size() / 2];
  return {
      HideFilter(),
      HideFilter({{middle}, {"'DATECNV'"}, {"\"DBWRITE\""}}),
      HideFilter({{first, HideMark::kLowerRanks},
                  {middle, HideMark::kLowerRanks},
                  {"'SUBPROG'", HideMark::kLowerRanks}}),
      HideFilter(
          {{last, HideMark::kNothing}, {"'DATECNV'", HideMark::kNothing}}),
  };
}

TEST(SourceReadingTest, BothReadingsGiveTheSameModelWhateverTheHideList) {
  MemoryFileSystem fs;
  RecordingConsole console;
  int compared = 0, changed_by_hiding = 0;
  for (std::uint32_t seed = 1; seed <= 80; ++seed) {
    // Trees: no recursion, which only the default mode's chart stops at
    // its depth limit.
    const RandomProgram random = GenerateProgram(seed, ProgramShape::kTree);
    fs.AddFile("PROG.CBL", random.source);
    std::string unhidden;
    int list_number = 0;
    for (const HideFilter& hide : HideListsFor(random.sections)) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", hide list " +
                   std::to_string(list_number++));
      ReadingOptions legacy_options, modern_options;
      legacy_options.hide = modern_options.hide = hide;
      modern_options.modern = true;
      std::unique_ptr<SourceReading> legacy =
          MakeSourceReading(legacy_options, &fs, &console);
      std::unique_ptr<SourceReading> modern =
          MakeSourceReading(modern_options, &fs, &console);
      const FileModel legacy_file = ModelOf(legacy.get(), &fs);
      const FileModel modern_file = ModelOf(modern.get(), &fs);
      const std::string from_legacy = Describe(legacy_file);
      if (legacy_file.status == FileStatus::kInvalid) {
        // No link left: the default mode has nothing to chart, --modern
        // charts the units alone.
        ASSERT_EQ(modern_file.programs.size(), 1u);
        EXPECT_TRUE(modern_file.programs[0].links.empty());
      } else {
        EXPECT_EQ(from_legacy, Describe(modern_file)) << "the program:\n"
                                                      << random.source;
        ++compared;
      }
      if (unhidden.empty())
        unhidden = from_legacy;
      else if (from_legacy != unhidden)
        ++changed_by_hiding;
      for (const std::string& name : random.sections)
        EXPECT_EQ(legacy->HidesLowerRanks(name), modern->HidesLowerRanks(name))
            << name;
    }
  }
  EXPECT_GE(compared, 250);
  // The lists change enough of the programs for the comparison to count.
  EXPECT_GE(changed_by_hiding, 80);
}

}  // namespace
}  // namespace trevica
