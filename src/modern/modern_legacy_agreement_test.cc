// The two reading modes on the ground they share: on random fixed-format
// programs of sections without paragraphs, whose PERFORMs and CALLs stand
// first on their lines (see random_program_test_util.h), the legacy link
// table as a program model and the --modern model hold the same units,
// the same links in the same order and the same roots.
//
// Roots differ by design where a cycle of sections is performed by nothing
// outside it: the legacy chart has no root there, --modern makes the first
// of them one. For those programs the test checks that the legacy roots
// are exactly the modern roots that no link performs.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "core/hide_filter.h"
#include "core/program_model.h"
#include "legacy/legacy_model.h"
#include "legacy/link_table.h"
#include "legacy/statement_scanner.h"
#include "modern/modern_scan.h"
#include "test_support/memory_file_system.h"
#include "test_support/modern_scan_text.h"
#include "test_support/random_program.h"
#include "test_support/recording_console.h"

namespace trevica {
namespace {

constexpr std::uint32_t kFirstSeed = 1;
constexpr std::uint32_t kPrograms = 300;

// Some seeds read the file in small pieces, which both readers must join.
std::size_t ReadChunk(std::uint32_t seed) {
  return seed % 5 == 0 ? 1 + seed % 13 : static_cast<std::size_t>(-1);
}

Program ScanLegacyModel(const std::string& source, std::size_t chunk) {
  MemoryFileSystem fs;
  fs.AddFile("PROG.CBL", source);
  fs.set_read_chunk(chunk);
  RecordingConsole console;
  HideFilter hide;
  auto table = std::make_unique<LinkTable>();
  StatementScanner scanner(hide, table.get(), &console);
  int err = 0;
  int handle = fs.OpenRead("PROG.CBL", &err);
  EXPECT_GE(handle, 0);
  EXPECT_EQ(scanner.Scan(&fs, handle), StatementScanner::Outcome::kComplete);
  fs.Close(handle, &err);
  Program program;
  LegacyProgramFromTable(*table, &program);
  return program;
}

// The model as text, without the program's name (legacy has none) and,
// when |with_roots| is false, without the roots.
std::string Describe(Program program, bool with_roots) {
  program.name.clear();
  program.has_name = false;
  if (!with_roots) program.roots.clear();
  return DescribeProgram(program);
}

// The names of the roots that no link of |program| performs.
std::string UnperformedRoots(const Program& program) {
  std::set<std::string> performed;
  for (const Link& link : program.links) performed.insert(std::string(link.to));
  std::string out;
  for (int r : program.roots) {
    const std::string& name = program.units[static_cast<std::size_t>(r)].name;
    if (!performed.count(name)) out += name + " ";
  }
  return out;
}

std::string RootNames(const Program& program) {
  std::string out;
  for (int r : program.roots)
    out += program.units[static_cast<std::size_t>(r)].name + " ";
  return out;
}

TEST(ModernLegacyAgreement, SameUnitsLinksAndRootsOnRandomPrograms) {
  int full_compares = 0, cycle_compares = 0;
  int calls = 0, repeated = 0, unperformed = 0;
  for (std::uint32_t seed = kFirstSeed; seed < kFirstSeed + kPrograms; ++seed) {
    const RandomProgram random = GenerateProgram(seed, ProgramShape::kAnyLinks);
    const std::size_t chunk = ReadChunk(seed);
    const Program legacy = ScanLegacyModel(random.source, chunk);
    const FileModel file = ScanText(random.source, {}, "PROG.CBL", chunk);
    ASSERT_EQ(file.status, FileStatus::kCharted) << "seed " << seed;
    ASSERT_EQ(file.programs.size(), 1u) << "seed " << seed;
    const Program& modern = file.programs[0];

    const bool roots_agree = !random.unreached_cycle;
    EXPECT_EQ(Describe(legacy, roots_agree), Describe(modern, roots_agree))
        << "seed " << seed << ", read "
        << (chunk == static_cast<std::size_t>(-1)
                ? std::string("whole")
                : "in pieces of " + std::to_string(chunk) + " bytes")
        << "; the program:\n"
        << random.source;
    if (roots_agree) {
      ++full_compares;
    } else {
      ++cycle_compares;
      EXPECT_EQ(RootNames(legacy), UnperformedRoots(modern))
          << "seed " << seed << "; the program:\n"
          << random.source;
    }
    EXPECT_EQ(legacy.units.size(), random.sections.size()) << "seed " << seed;

    for (const Link& link : legacy.links) {
      calls += link.verb == LinkVerb::kCall;
      repeated += link.count > 1;
    }
    unperformed += static_cast<int>(legacy.roots.size()) > 1;
  }
  // The seeds cover both kinds of program and the links worth comparing.
  EXPECT_GE(full_compares, 100);
  EXPECT_GE(cycle_compares, 10);
  EXPECT_GE(calls, 300);
  EXPECT_GE(repeated, 100);
  EXPECT_GE(unperformed, 100);
}

}  // namespace
}  // namespace trevica
