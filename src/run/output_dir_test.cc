/*
 * Checks the paths ChartUnder builds and the directories MakeDirectoriesFor makes, the latter in a
 * MemoryFileSystem.
 */
#include "run/output_dir.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "test_support/memory_file_system.h"

namespace trevica {
namespace {

TEST(ChartUnderTest, KeepsThePathTheTargetGaveUnderTheDirectory) {
  const struct {
    const char* dir;
    const char* chart;
    const char* want;
  } kCases[] = {
      {"out", "app/cbl/PROG.HRC", "out/app/cbl/PROG.HRC"},
      {"out/", "PROG.HRC", "out/PROG.HRC"},
      {"out//", "./PROG.HRC", "out/PROG.HRC"},
      {"/tmp/c", "/src/app/PROG.HRC", "/tmp/c/src/app/PROG.HRC"},
      {"/", "/src/PROG.HRC", "/src/PROG.HRC"},
      {"../c", "../../app/./x//PROG.HRC", "../c/app/x/PROG.HRC"},
      // Never above the directory, wherever the ".." stands.
      {"c", "app/../../PROG.HRC", "c/app/PROG.HRC"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(ChartUnder(c.dir, c.chart), c.want) << c.dir << " " << c.chart;
}

// The steps share one file system and build on each other, so their order matters.
TEST(ChartUnderTest, MakesTheDirectoriesThatAreMissing) {
  MemoryFileSystem fs;
  fs.AddDirectory("out");
  int err = 0;
  EXPECT_TRUE(MakeDirectoriesFor(&fs, "out/a/b/P.HRC", &err));
  EXPECT_EQ(fs.KindOf("out/a"), FileSystem::Kind::kDirectory);
  EXPECT_EQ(fs.KindOf("out/a/b"), FileSystem::Kind::kDirectory);
  // The part after the last slash is the chart itself, which is not created here.
  EXPECT_EQ(fs.KindOf("out/a/b/P.HRC"), FileSystem::Kind::kNone);
  // Again: every directory is there.
  EXPECT_TRUE(MakeDirectoriesFor(&fs, "out/a/b/Q.HRC", &err));

  // A plain file stands where a directory is needed: making "out/f" fails, and the second look
  // still finds no directory, so the error is reported.
  fs.AddFile("out/f", "");
  EXPECT_FALSE(MakeDirectoriesFor(&fs, "out/f/P.HRC", &err));
  EXPECT_EQ(err, EEXIST);
}

}  // namespace
}  // namespace trevica
