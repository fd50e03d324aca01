#include "run/chart_file_name.h"

#include <gtest/gtest.h>

#include <string>

#include "run/file_search.h"

namespace trevica {
namespace {

struct NameCase {
  std::string target;      // as typed; its last component is the found name
  std::string chart_name;  // as shown and written
  std::string chart_path;  // as handed to the file system
  std::string source_path_for_fs;
};

const NameCase kCases[] = {
    {"PROG01.SRC", "PROG01.HRC", "PROG01.HRC", "PROG01.SRC"},
    {"SRC\\PROG01.SRC", "SRC\\PROG01.HRC", "SRC/PROG01.HRC", "SRC/PROG01.SRC"},
    {"C:PROG", "C:PROG.HRC", "C:PROG.HRC", "C:PROG"},
    {"..\\SRC\\PROG01.SRC", "..\\SRC\\PROG01.HRC", "../SRC/PROG01.HRC",
     "../SRC/PROG01.SRC"},
    {"C:\\V1.2\\PROG01.SRC", "C:\\V1.2\\PROG01.HRC", "C:/V1.2/PROG01.HRC",
     "C:/V1.2/PROG01.SRC"},
    {"src/prog.v2.cbl", "src/prog.v2.HRC", "src/prog.v2.HRC",
     "src/prog.v2.cbl"},
    {"PROG", "PROG.HRC", "PROG.HRC", "PROG"},
    {"dir.v1/PROG", "dir.v1/PROG.HRC", "dir.v1/PROG.HRC", "dir.v1/PROG"},
    {".CBL", ".HRC", ".HRC", ".CBL"},
    {"X.HRC", "X.HRC", "X.HRC", "X.HRC"},
    // Nothing is cut, neither at 32 characters nor at a space.
    {"a long directory name/ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.CBL",
     "a long directory name/ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.HRC",
     "a long directory name/ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.HRC",
     "a long directory name/ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.CBL"},
    {"my dir\\a b.CBL", "my dir\\a b.HRC", "my dir/a b.HRC", "my dir/a b.CBL"},
};

TEST(ChartFileNameTest, DerivedFromTheTargetAsTyped) {
  for (const NameCase& c : kCases) {
    SCOPED_TRACE(c.target);
    const std::string prefix = DirectoryPrefix(c.target);
    ASSERT_EQ(c.target.compare(0, prefix.size(), prefix), 0);
    std::string found = c.target.substr(prefix.size());

    EXPECT_EQ(SourcePath(prefix, found), c.target);
    std::string chart = ChartFileName(prefix, found);
    EXPECT_EQ(chart, c.chart_name);
    EXPECT_EQ(FileSystemPath(prefix, chart.substr(prefix.size())),
              c.chart_path);
    EXPECT_EQ(FileSystemPath(prefix, found), c.source_path_for_fs);
  }
}

TEST(ChartFileNameTest, BackslashInsideAFoundNameIsPartOfTheName) {
  // A bare name from the directory listing keeps every byte; only the
  // prefix typed on the command line has its "\" turned into "/".
  EXPECT_EQ(FileSystemPath("", "a\\b.CBL"), "a\\b.CBL");
  EXPECT_EQ(FileSystemPath("SRC\\", "a\\b.CBL"), "SRC/a\\b.CBL");
  EXPECT_EQ(SourcePath("SRC\\", "a\\b.CBL"), "SRC\\a\\b.CBL");
  EXPECT_EQ(ChartFileName("SRC\\", "a\\b.CBL"), "SRC\\a\\b.HRC");
}

}  // namespace
}  // namespace trevica
