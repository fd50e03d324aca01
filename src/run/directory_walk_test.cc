/*
 * Runs the walk on an in-memory file system that lists its entries backwards, and checks which
 * files are chosen and in what order. Each test builds a tree with File and the fs_.Add calls,
 * then walks it through the fixture's Walk or calls the library functions directly. Walk returns
 * the files and leaves the directories that failed in problems_, where the test can look at them
 * after the call.
 */
#include "run/directory_walk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "test_support/memory_file_system.h"

namespace trevica {
namespace {

using Names = std::vector<std::string>;

// A MemoryFileSystem that lists every directory backwards, so that only
// the walk's own sorting can put the entries in order.
class BackwardsFileSystem : public MemoryFileSystem {
 public:
  bool ListDirectory(const std::string& dir, FileId* id,
                     std::vector<DirEntry>* entries, int* err) override {
    // Only the entries added by this call are reversed; those already in the vector keep their
    // places.
    const std::size_t first = entries->size();
    const bool ok = MemoryFileSystem::ListDirectory(dir, id, entries, err);
    std::reverse(entries->begin() + static_cast<long>(first), entries->end());
    return ok;
  }
};

// The test framework makes a new fixture for each test, so every tree starts empty.
class DirectoryWalkTest : public ::testing::Test {
 protected:
  // Adds the file at |path| and every directory above it.
  void File(const std::string& path) {
    // Takes the path up to each "/" in turn: "r/sub/D.cbl" adds "r", then "r/sub".
    for (std::size_t slash = path.find('/'); slash != std::string::npos;
         slash = path.find('/', slash + 1))
      fs_.AddDirectory(path.substr(0, slash));
    fs_.AddFile(path, "");
  }
  // Starts with an empty identity set each time, so a second walk in the same test can enter the
  // same directories again. problems_ is replaced, not added to.
  Names Walk(const std::string& root, const WalkOptions& options = {}) {
    std::set<FileSystem::FileId> entered;
    WalkResult result = WalkDirectory(&fs_, root, options, &entered);
    problems_ = result.problems;
    return result.files;
  }
  BackwardsFileSystem fs_;
  std::vector<WalkProblem> problems_;
};

// Upper case sorts before lower case in byte order, hence "B.cbl" and "Z.cbx" ahead of "ab.cbl".
// In src/a the file z.cob comes before deep/x.cbl although "deep" sorts first, because a
// directory's own files precede its sub-directories.
TEST_F(DirectoryWalkTest, FilesFirstThenEachDirectoryDepthFirstInByteOrder) {
  for (const char* path :
       {"src/b.cbl", "src/B.cbl", "src/a/z.cob", "src/a/deep/x.cbl",
        "src/a/A.CBL", "src/c/y.sqb", "src/Z.cbx", "src/ab.cbl"})
    File(path);
  EXPECT_EQ(Walk("src"), (Names{"B.cbl", "Z.cbx", "ab.cbl", "b.cbl", "a/A.CBL",
                                "a/z.cob", "a/deep/x.cbl", "c/y.sqb"}));
  // Shown paths: the root as written, "/" once, the path below.
  EXPECT_EQ(PathBelow("src/", "a/z.cob"), "src/a/z.cob");
  EXPECT_EQ(PathBelow(".", "a/z.cob"), "./a/z.cob");
  EXPECT_EQ(WalkDirectories(&fs_, {"src/a/"}, {}),
            (Names{"src/a/A.CBL", "src/a/z.cob", "src/a/deep/x.cbl"}));
}

// "M.cbl.bak" and "L" are there for the limits of the extension test: the first counts as BAK, the
// second has no extension.
TEST_F(DirectoryWalkTest, ExtensionsInAnyCaseAndJclOnlyAtTheProgramLevel) {
  for (const char* path :
       {"d/A.CBL", "d/B.Cob", "d/C.cobol", "d/D.ccp", "d/E.pco", "d/F.SQB",
        "d/G.cbx", "d/H.jcl", "d/I.PRC", "d/J.proc", "d/K.cpy", "d/L",
        "d/M.cbl.bak", "d/N.txt"})
    File(path);
  EXPECT_EQ(Walk("d"), (Names{"A.CBL", "B.Cob", "C.cobol", "D.ccp", "E.pco",
                              "F.SQB", "G.cbx"}));
  WalkOptions program;
  program.program_level = true;
  EXPECT_EQ(Walk("d", program),
            (Names{"A.CBL", "B.Cob", "C.cobol", "D.ccp", "E.pco", "F.SQB",
                   "G.cbx", "H.jcl", "I.PRC", "J.proc"}));
}

// Every entry that must be left out has a name or content that would be chosen otherwise, so a
// missing check shows up as an extra file.
TEST_F(DirectoryWalkTest, HiddenEntriesLinksAndLoops) {
  File("r/A.cbl");
  File("r/.B.cbl");
  File("r/.git/C.cbl");
  File("r/sub/D.cbl");
  File("other/E.cbl");
  File("other/F.cbl");
  fs_.AddLink("r/link.cbl", "other/E.cbl");      // a link to a file: a file
  fs_.AddLink("r/linkdir", "other");             // to a directory: passed over
  fs_.AddLink("r/dangling.cbl", "nowhere.cbl");  // to nothing: passed over
  // Walked from r, this directory has the identity of the root, which is already in the set, so
  // nothing is listed below it.
  fs_.AddMount("r/sub/again", "r");  // the root once more, as a bind mount
  fs_.AddOther("r/fifo.cbl");
  EXPECT_EQ(Walk("r"), (Names{"A.cbl", "link.cbl", "sub/D.cbl"}));
  EXPECT_TRUE(problems_.empty());
  // A hidden directory named as the root is walked.
  EXPECT_EQ(Walk("r/.git"), (Names{"C.cbl"}));
  // Roots walked together enter no directory twice: r is entered through
  // the mount, and is not entered again as the second root.
  EXPECT_EQ(WalkDirectories(&fs_, {"r/sub", "r"}, {}),
            (Names{"r/sub/D.cbl", "r/sub/again/A.cbl",
                   "r/sub/again/link.cbl"}));
}

// A failed sub-directory costs only its own files: z, which sorts after locked, is still walked.
TEST_F(DirectoryWalkTest, AnUnreadableDirectoryIsReportedAndTheWalkGoesOn) {
  File("r/A.cbl");
  File("r/locked/B.cbl");
  File("r/z/C.cbl");
  fs_.FailList("r/locked", EACCES);
  EXPECT_EQ(Walk("r"), (Names{"A.cbl", "z/C.cbl"}));
  ASSERT_EQ(problems_.size(), 1u);
  EXPECT_EQ(problems_[0].path, "r/locked");
  EXPECT_EQ(problems_[0].err, EACCES);
  EXPECT_EQ(problems_[0].before, 1u);  // after A.cbl, before z/C.cbl

  // Calls WalkDirectory itself, since the fixture's Walk does not pass on root_failed.
  std::set<FileSystem::FileId> entered;
  WalkResult missing = WalkDirectory(&fs_, "nothing", {}, &entered);
  EXPECT_TRUE(missing.root_failed);
  ASSERT_EQ(missing.problems.size(), 1u);
  EXPECT_EQ(missing.problems[0].err, ENOENT);
}

TEST_F(DirectoryWalkTest, IncludeAndExcludeTheLastThatMatchesDecides) {
  for (const char* path :
       {"r/A.cbl", "r/B.cpy", "r/test/T.cbl", "r/test/keep/K.cbl",
        "r/app/test/U.cbl", "r/app/V.cbl", "r/app/W.txt"})
    File(path);
  struct Case {
    const char* name;
    std::vector<PathRule> rules;
    Names files;
  } cases[] = {
      {"an include adds a file the extension does not choose",
       {{true, "*.cpy"}},
       {"A.cbl", "B.cpy", "app/V.cbl", "app/test/U.cbl", "test/T.cbl",
        "test/keep/K.cbl"}},
      {"a glob without / matches the base name at any depth, and prunes",
       {{false, "test"}},
       {"A.cbl", "app/V.cbl"}},
      {"a glob with / matches the whole path below the root",
       {{false, "test"}, {true, "test/**"}},
       {"A.cbl", "app/V.cbl"}},  // the directory is pruned first
      {"an anchored exclude prunes one directory only",
       {{false, "/test"}},
       {"A.cbl", "app/V.cbl", "app/test/U.cbl"}},
      {"a later include undoes an earlier exclude",
       {{false, "*.cbl"}, {true, "V.cbl"}},
       {"app/V.cbl"}},
      {"a later exclude wins",
       {{true, "*.txt"}, {false, "app/*"}},
       {"A.cbl", "test/T.cbl", "test/keep/K.cbl"}},
      {"** crosses directories",
       {{false, "**/keep/*.cbl"}},
       {"A.cbl", "app/V.cbl", "app/test/U.cbl", "test/T.cbl"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WalkOptions options;
    // A case's rules replace the whole list; files that no rule matches still fall back to the
    // extension.
    options.rules = c.rules;
    EXPECT_EQ(Walk("r", options), c.files);
  }
}

TEST_F(DirectoryWalkTest, APatternChoosesByThePathBelowTheRoot) {
  for (const char* path : {"src/A.cbl", "src/a/B.cbl", "src/a/b/C.cbl",
                           "src/a/b/C.txt", "src/.h/D.cbl"})
    File(path);
  struct {
    const char* pattern;
    Names files;
  } cases[] = {
      {"**/*.cbl", {"A.cbl", "a/B.cbl", "a/b/C.cbl"}},
      {"*/*.cbl", {"a/B.cbl"}},
      {"a/**/*.txt", {"a/b/C.txt"}},
      {"**/C.*", {"a/b/C.cbl", "a/b/C.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    WalkOptions options;
    options.pattern = c.pattern;
    // The rules do not apply to a pattern's files.
    options.rules = {{false, "*.cbl"}};
    EXPECT_EQ(Walk("src", options), c.files);
  }
}

}  // namespace
}  // namespace trevica
