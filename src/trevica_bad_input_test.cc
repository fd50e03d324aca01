// The executable against hostile input and a hostile environment: binary
// and malformed sources, huge lines and files, and a low open-file limit.
// Each must end with its usual message and status, without a crash, in
// little memory.
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support/sanitizers.h"
#include "test_support/temp_dir.h"

namespace trevica {
namespace {

// Both sanitizers inflate memory.
constexpr bool kMeasureMemory = !kAddressSanitizer && !kThreadSanitizer;

constexpr long kMemoryLimitKb = 8 * 1024;
// --modern may hold more (its model has no fixed size), but not what grows
// with the lines of a file.
constexpr long kModernMemoryLimitKb = 16 * 1024;

std::string LastLine(const std::string& out) {
  std::string s = out;
  if (!s.empty() && s.back() == '\n') s.pop_back();
  std::size_t nl = s.rfind('\n');
  return nl == std::string::npos ? s : s.substr(nl + 1);
}

std::string ReadBinary(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct BadInput {
  const char* name;
  std::string (*make)();
  const char* last_line;  // the message the run ends with
  bool modern_too;        // also read with --modern, and with --modern --free
};

std::string ExecutableBytes() { return ReadBinary(TREVICA_EXE); }

std::string RandomBytes() {
  std::mt19937 rng(20261222);
  std::string s(1 << 20, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

std::string SingleHugeLine() {
  // 200 MB without a line end: 2.5 million continuation records.
  return std::string(200u << 20, 'X');
}

std::string ManyEmptyLines() { return std::string(5'000'000, '\n'); }

TEST(BadInputTest, EndsWithItsUsualMessageInLittleMemory) {
  const BadInput cases[] = {
      // (The executable holds the keywords the modern reader looks for.)
      {"the executable itself", ExecutableBytes, "-- INVALID COBOL SOURCE --",
       false},
      {"random bytes", RandomBytes, "-- INVALID COBOL SOURCE --", true},
      {"one line of 200 MB", SingleHugeLine, "-- INVALID COBOL SOURCE --",
       true},
      {"5,000,000 empty lines", ManyEmptyLines, "-- INVALID COBOL SOURCE --",
       true},
  };
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("BAD.CBL", c.make());
    ProcessSetup setup;
    setup.args = {"BAD.CBL", "/T"};
    setup.cwd = dir.path();
    RunResult r = RunTrevicaProcess(setup);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(LastLine(r.out), c.last_line);
    EXPECT_TRUE(dir.Exists("BAD.HRC"));
    EXPECT_EQ(dir.Read("BAD.HRC"), "");
    if (kMeasureMemory) {
      EXPECT_GT(r.max_rss_kb, 0);  // it was measured
      EXPECT_LT(r.max_rss_kb, kMemoryLimitKb);
    }
    if (!c.modern_too) continue;
    // The modern reading of a file with no PROCEDURE DIVISION writes no
    // chart.
    dir.Write("BAD.HRC", "old chart");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--modern", "BAD.CBL", "/T"},
          std::vector<std::string>{"--modern", "--free", "BAD.CBL"}}) {
      SCOPED_TRACE(args[1]);
      setup.args = args;
      RunResult m = RunTrevicaProcess(setup);
      EXPECT_EQ(m.exit_status, 0);
      EXPECT_EQ(LastLine(m.out), c.last_line);
      EXPECT_EQ(dir.Read("BAD.HRC"), "old chart");
      if (kMeasureMemory) {
        EXPECT_GT(m.max_rss_kb, 0);
        EXPECT_LT(m.max_rss_kb, kModernMemoryLimitKb);
      }
    }
  }
}

TEST(BadInputTest, ManySmallProgramsInOneFileInLittleMemory) {
  // 10,000 programs one after another, each ended by END PROGRAM: what a
  // program keeps once it is read is its model, a few kilobytes at most.
  constexpr int kPrograms = 10'000;
  std::string source;
  for (int p = 0; p < kPrograms; ++p) {
    const std::string name = "P" + std::to_string(p);
    source += "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. " + name +
              ".\n       PROCEDURE DIVISION.\n";
    for (int u = 0; u < 5; ++u)
      source += "       U" + std::to_string(u) + ".\n           PERFORM U" +
                std::to_string((u + 1) % 5) + ".\n           CALL 'X" +
                std::to_string(u) + "'.\n";
    source += "       END PROGRAM " + name + ".\n";
  }
  TempDir dir;
  dir.Write("MANY.CBL", source);
  ProcessSetup setup;
  setup.args = {"--modern", "MANY.CBL"};
  setup.cwd = dir.path();
  RunResult r = RunTrevicaProcess(setup);
  EXPECT_EQ(r.exit_status, 0);
  const std::string chart = dir.Read("MANY.HRC");
  std::size_t headings = 0;
  for (std::size_t at = chart.find(" links\n"); at != std::string::npos;
       at = chart.find(" links\n", at + 1))
    ++headings;
  EXPECT_EQ(headings, static_cast<std::size_t>(kPrograms));
  EXPECT_NE(chart.find("MANY.CBL ====== P9999 10 links\n"), std::string::npos);
  if (kMeasureMemory) {
    EXPECT_GT(r.max_rss_kb, 0);
    EXPECT_LT(r.max_rss_kb, 64 * 1024);
  }
}

TEST(BadInputTest, NulAndInvalidShiftJisBytesAreCharted) {
  // Names are bytes: a NUL and a lead byte without a valid trail byte pass
  // into the chart unchanged, and the UTF-8 console shows U+FFFD for the
  // invalid byte.
  TempDir dir;
  std::string source =
      "       PROCEDURE DIVISION.\n"
      "       MAIN?X SECTION.\n"
      "           PERFORM \x81\x20.\n"
      "           PERFORM SUB\x82.\n";
  source.replace(source.find("MAIN") + 4, 1, std::string(1, '\0'));
  dir.Write("ODD.CBL", source);
  ProcessSetup setup;
  setup.args = {"ODD.CBL"};
  setup.cwd = dir.path();
  setup.env = {"LC_ALL=C.UTF-8"};
  RunResult r = RunTrevicaProcess(setup);
  EXPECT_EQ(r.exit_status, 0);
  std::string main_name = std::string("MAIN") + '\0' + "X";
  // PERFORM \x81 followed by a space: the word is the single byte 0x81.
  std::string expected = "ODD.CBL ====== Used number of LINK-TBL =0003/1000\n" +
                         main_name + "\n" + "\x84\xA5\x84\x9F\x81\n" +
                         "\x84\xA4\x84\x9FSUB\x82\n";
  EXPECT_EQ(dir.Read("ODD.HRC"), expected);
  EXPECT_NE(r.out.find("\xE2\x94\x9C\xE2\x94\x80\xEF\xBF\xBD "),
            std::string::npos)
      << "├─ then U+FFFD for the lone lead byte";
  EXPECT_NE(r.out.find("SUB\xEF\xBF\xBD "), std::string::npos);
}

TEST(BadInputTest, LowOpenFileLimitChartsEveryFile) {
  // With at most 16 descriptors, 2000 files can only all be charted if
  // every source and chart file is closed again.
  TempDir dir;
  constexpr int kFiles = 2000;
  for (int i = 0; i < kFiles; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "P%04d.CBL", i);
    dir.Write(name,
              "       PROCEDURE DIVISION.\n"
              "       MAIN SECTION.\n"
              "           PERFORM SUB.\n");
  }
  ProcessSetup setup;
  setup.args = {"*.CBL"};
  setup.cwd = dir.path();
  setup.shell_prefix = "ulimit -n 16;";
  RunResult r = RunTrevicaProcess(setup);
  EXPECT_EQ(r.exit_status, 0);
  int charts = 0;
  for (const std::string& name : dir.List()) {
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".HRC") != 0)
      continue;
    ++charts;
    ASSERT_EQ(dir.Read(name).substr(5),
              ".CBL ====== Used number of LINK-TBL =0002/1000\nMAIN\n"
              "\x84\xA4\x84\x9FSUB\n")
        << name;
  }
  EXPECT_EQ(charts, kFiles);
}

}  // namespace
}  // namespace trevica
