/*
 * Exercises target matching against real files, and the splitting of a target into its directory
 * part on plain strings. The matching tests first fill a temporary directory, then call FindAll,
 * which returns the names and leaves the status in the fixture for the next check. The
 * directory-part tests are tables of inputs and results that need no fixture.
 */
#include "run/file_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "test_support/temp_dir.h"
#include "textio/real_file_system.h"

namespace trevica {
namespace {

class FileSearchTest : public ::testing::Test {
 protected:
  void Touch(const std::string& name) { dir_.Write(name, "x\n"); }
  void MakeDir(const std::string& name) {
    // An ASSERT in a helper returns from the helper only, so the calling test goes on after a
    // failure here.
    ASSERT_EQ(mkdir((dir_ / name).c_str(), 0755), 0);
  }
  // |to| is stored in the link as given, so a bare name resolves beside the link and need not
  // exist.
  void Link(const std::string& to, const std::string& name) {
    ASSERT_EQ(symlink(to.c_str(), (dir_ / name).c_str()), 0);
  }
  // The target as typed, here always inside the temporary directory.
  std::string Target(const std::string& rest) const { return dir_ / rest; }

  // Every name the target matches; the status in |last_status|.
  std::vector<std::string> FindAll(const std::string& target) {
    TargetMatch match = MatchTarget(&fs_, target);
    // Overwritten by each call, so a status check must directly follow the search it is about.
    last_status = match.status;
    return match.names;
  }

  TempDir dir_;
  RealFileSystem fs_;
  // Starts at a value no search yields yet, so a status check made before FindAll cannot pass by
  // accident.
  TargetMatch::Status last_status = TargetMatch::Status::kFailed;
};

using Names = std::vector<std::string>;

TEST_F(FileSearchTest, NamesComeInByteOrder) {
  for (const char* n : {"b.CBL", "a9.CBL", "B.CBL", "a10.CBL", "_x.CBL",
                        "A.CBL", "\x83\x41.CBL", "A.COB"})
    Touch(n);
  // Upper case sorts before "_" and "_" before lower case; "a10" precedes "a9" because "1" is less
  // than "9". The name starting with byte 0x83 comes last only if bytes compare as unsigned.
  EXPECT_EQ(FindAll(Target("*.CBL")),
            (Names{"A.CBL", "B.CBL", "_x.CBL", "a10.CBL", "a9.CBL", "b.CBL",
                   "\x83\x41.CBL"}));
  EXPECT_EQ(last_status, TargetMatch::Status::kFound);
}

TEST_F(FileSearchTest, PlainNameFindsThatFileOnce) {
  Touch("PROG.CBL");
  // Would turn up too if a plain name matched as a prefix.
  Touch("PROG.CBL.BAK");
  EXPECT_EQ(FindAll(Target("PROG.CBL")), (Names{"PROG.CBL"}));
  EXPECT_EQ(last_status, TargetMatch::Status::kFound);
}

TEST_F(FileSearchTest, HiddenFilesOnlyForAPatternStartingWithADot) {
  Touch(".a.CBL");
  Touch("b.CBL");
  // "?a.CBL" would fit ".a.CBL" if "?" could stand for a leading dot.
  struct {
    const char* pattern;
    Names found;
  } cases[] = {
      {"*.CBL", {"b.CBL"}}, {"*", {"b.CBL"}},       {"?a.CBL", {}},
      {".*", {".a.CBL"}},   {".a.CBL", {".a.CBL"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(FindAll(Target(c.pattern)), c.found);
  }
}

TEST_F(FileSearchTest, OnlyRegularFilesAfterFollowingLinks) {
  Touch("r.CBL");
  MakeDir("d.CBL");
  ASSERT_EQ(mkfifo((dir_ / "f.CBL").c_str(), 0644), 0);
  Link("missing.txt", "dangling.CBL");
  Link("r.CBL", "l.CBL");
  Link("d.CBL", "ld.CBL");
  // A link is listed under its own name, so one file can appear twice, here as l.CBL and r.CBL.
  EXPECT_EQ(FindAll(Target("*.CBL")), (Names{"l.CBL", "r.CBL"}));

  for (const char* only_not_files :
       {"d.CBL", "f.CBL", "dangling.CBL", "ld.CBL", "?d.CBL"}) {
    // "?d.CBL" fits only ld.CBL, the link to a directory.
    SCOPED_TRACE(only_not_files);
    EXPECT_EQ(FindAll(Target(only_not_files)), Names{});
    EXPECT_EQ(last_status, TargetMatch::Status::kNone);
  }
}

TEST_F(FileSearchTest, SubdirectoryPatternGivesBareNames) {
  MakeDir("sub");
  dir_.Write("sub/B.CBL", "x\n");
  dir_.Write("sub/A.CBL", "x\n");
  dir_.Write("sub/A.COB", "x\n");
  Touch("C.CBL");
  EXPECT_EQ(FindAll(Target("sub/*.CBL")), (Names{"A.CBL", "B.CBL"}));
  // "\" separates directories just as "/" does.
  EXPECT_EQ(FindAll(Target("sub\\*.CBL")), (Names{"A.CBL", "B.CBL"}));
  // Wildcards in the directory part are not expanded.
  EXPECT_EQ(FindAll(Target("s*/*.CBL")), Names{});
  EXPECT_EQ(last_status, TargetMatch::Status::kNone);
}

TEST_F(FileSearchTest, BracketsAreOrdinaryCharacters) {
  Touch("P[1].CBL");
  Touch("P1.CBL");
  // Read as a glob set, "[1]" would find P1.CBL instead.
  EXPECT_EQ(FindAll(Target("P[1].CBL")), (Names{"P[1].CBL"}));
}

TEST_F(FileSearchTest, NothingFound) {
  Touch("A.CBL");
  // Covers a pattern without matches, a missing directory, and a regular file used as a directory,
  // with an empty last component and with a pattern.
  for (const char* target :
       {"*.COB", "nodir/*.CBL", "nodir\\A.CBL", "A.CBL/", "A.CBL/*"}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(FindAll(Target(target)), Names{});
    EXPECT_EQ(last_status, TargetMatch::Status::kNone);
  }
}

TEST_F(FileSearchTest, UnreadableDirectoryFindsNothing) {
  if (geteuid() == 0) GTEST_SKIP() << "root can list any directory";
  MakeDir("locked");
  dir_.Write("locked/A.CBL", "x\n");
  // The file is written first because nothing can be created inside once the mode is 0.
  ASSERT_EQ(chmod((dir_ / "locked").c_str(), 0), 0);
  EXPECT_EQ(FindAll(Target("locked/*.CBL")), Names{});
  EXPECT_EQ(last_status, TargetMatch::Status::kNone);
}

TEST(SearchDirectoryTest, DirectoryPartOfATarget) {
  struct {
    const char* target;
    const char* dir;
  } cases[] = {
      {"PROG.CBL", "."},      {"*.CBL", "."},
      {"SRC\\*.CBL", "SRC/"}, {"a\\b/c\\X", "a/b/c/"},
      {"/X.CBL", "/"},        {"\\X.CBL", "/"},
      {"C:PROG.CBL", "."},    {"../src/P.CBL", "../src/"},
  };
  // "a\b/c\X" is cut after its last separator of either kind, then each "\" becomes "/", giving
  // "a/b/c/".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(SearchDirectory(c.target), c.dir);
  }
}

TEST(SearchDirectoryTest, DirectoryPrefixAsTyped) {
  const struct {
    const char* target;
    const char* prefix;
  } cases[] = {
      {"PROG01.SRC", ""},
      {"SRC\\PROG0*.SRC", "SRC\\"},
      {"a/b\\c/X", "a/b\\c/"},
      {"a\\b/c\\X.CBL", "a\\b/c\\"},
      {"C:PROG01.SRC", ""},  // a colon is an ordinary character
      {"A:\\X\\Y.CBL", "A:\\X\\"},
      {"ABCDEFGHIJ/KLMNOPQRSTUVWXYZ/0123456789.CBL",
       "ABCDEFGHIJ/KLMNOPQRSTUVWXYZ/"},  // never cut at 32 characters
      {"/?X", "/"},
  };
  // Unlike SearchDirectory, the separators stay as typed and a target without one gives an empty
  // string, not ".".
  for (const auto& c : cases)
    EXPECT_EQ(DirectoryPrefix(c.target), c.prefix) << c.target;
}

}  // namespace
}  // namespace trevica
