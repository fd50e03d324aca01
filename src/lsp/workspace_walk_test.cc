/*
 * Checks WalkSources on a real temporary tree that mixes letter cases of extensions, other files,
 * hidden names and a link loop, comparing the whole list so that order counts as well as content.
 */
#include "lsp/workspace_walk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "test_support/temp_dir.h"
#include "textio/real_file_system.h"

namespace trevica {
namespace {

TEST(WorkspaceWalkTest, SourcesInByteOrderFilesFirstHiddenAndLoopsPassedOver) {
  TempDir dir;
  for (const char* d : {"b", "a", "a/deep", ".git", "c"})
    ASSERT_EQ(mkdir((dir / d).c_str(), 0755), 0);
  for (const char* f : {"Z.cbl", "M.COB", "x.cobol", "n.txt", "k.cpy",
                        "a/P.Cbl", "a/deep/Q.sqb", "b/R.pco", "b/S.ccp",
                        "b/T.cbx", ".git/G.cbl", ".H.cbl", "c/U.cbl"})
    dir.Write(f, "       PROCEDURE DIVISION.\n");
  // A link back up makes a loop, entered once.
  ASSERT_EQ(symlink("..", (dir / "c/up").c_str()), 0);
  RealFileSystem fs;
  std::vector<std::string> found = WalkSources(&fs, dir.path());
  for (std::string& f : found) f = f.substr(dir.path().size() + 1);
  // Byte order puts M (0x4D) before Z (0x5A) before x (0x78). The link c/up leads to the root,
  // whose identity the walk already holds.
  EXPECT_EQ(found,
            (std::vector<std::string>{"M.COB", "Z.cbl", "x.cobol", "a/P.Cbl",
                                      "a/deep/Q.sqb", "b/R.pco", "b/S.ccp",
                                      "b/T.cbx", "c/U.cbl"}));
}

}  // namespace
}  // namespace trevica
