#include "textio/real_file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "test_support/temp_dir.h"

namespace trevica {
namespace {

TEST(RealFileSystemTest, ListFilesFollowsLinksToFilesOnly) {
  TempDir dir;
  dir.Write("A.CBL", "A");
  dir.Write("B.CBL", "B");
  ASSERT_EQ(mkdir((dir / "SUB").c_str(), 0700), 0);
  dir.Write("SUB/C.CBL", "C");
  ASSERT_EQ(symlink("A.CBL", (dir / "LINK.CBL").c_str()), 0);
  ASSERT_EQ(symlink("NOWHERE.CBL", (dir / "DANGLING.CBL").c_str()), 0);
  ASSERT_EQ(symlink("SUB", (dir / "DIRLINK").c_str()), 0);

  RealFileSystem fs;
  std::vector<std::string> names;
  ASSERT_TRUE(fs.ListFiles(dir.path(), &names));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"A.CBL", "B.CBL", "LINK.CBL"}));

  EXPECT_FALSE(fs.ListFiles(dir / "MISSING", &names));
  EXPECT_FALSE(fs.ListFiles(dir / "A.CBL", &names));

  EXPECT_TRUE(fs.IsFile(dir / "LINK.CBL"));
  EXPECT_FALSE(fs.IsFile(dir / "SUB"));
  EXPECT_FALSE(fs.IsFile(dir / "DANGLING.CBL"));
}

TEST(RealFileSystemTest, OpenErrorsCarryErrno) {
  TempDir dir;
  dir.Write("A.CBL", "A");
  ASSERT_EQ(mkdir((dir / "SUB").c_str(), 0700), 0);
  RealFileSystem fs;
  const struct {
    bool create;
    std::string path;
    int err;
  } cases[] = {
      {false, dir / "MISSING.CBL", ENOENT},
      {false, dir / "NODIR/X.CBL", ENOENT},
      {false, dir / "A.CBL/X.CBL", ENOTDIR},
      {true, dir / "NODIR/X.HRC", ENOENT},
      {true, dir / "A.CBL/X.HRC", ENOTDIR},
      {true, dir / "SUB", EISDIR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    int err = 0;
    int h = c.create ? fs.Create(c.path, &err) : fs.OpenRead(c.path, &err);
    EXPECT_EQ(h, -1);
    EXPECT_EQ(err, c.err);
  }
}

TEST(RealFileSystemTest, ReadWriteAndSameFile) {
  TempDir dir;
  dir.Write("P.HRC", "OLD CONTENT THAT IS LONGER\n");
  RealFileSystem fs;
  int err = 0;
  int out = fs.Create(dir / "P.HRC", &err);
  ASSERT_GE(out, 0);
  std::string data("NEW\n\x84\xA5\0", 7);
  EXPECT_TRUE(fs.Write(out, data.data(), data.size(), &err));
  EXPECT_TRUE(fs.IsSameFile(out, dir / "P.HRC"));
  EXPECT_TRUE(fs.IsSameFile(out, dir.path() + "/./P.HRC"));
  ASSERT_EQ(link((dir / "P.HRC").c_str(), (dir / "HARD.HRC").c_str()), 0);
  EXPECT_TRUE(fs.IsSameFile(out, dir / "HARD.HRC"));
  dir.Write("OTHER.HRC", "");
  EXPECT_FALSE(fs.IsSameFile(out, dir / "OTHER.HRC"));
  EXPECT_FALSE(fs.IsSameFile(out, dir / "MISSING.HRC"));
  EXPECT_TRUE(fs.Close(out, &err));
  EXPECT_EQ(dir.Read("P.HRC"), data) << "the old content was not replaced";

  int in = fs.OpenRead(dir / "P.HRC", &err);
  ASSERT_GE(in, 0);
  char buf[16];
  EXPECT_EQ(fs.Read(in, buf, 3, &err), 3);
  EXPECT_EQ(fs.Read(in, buf + 3, sizeof buf - 3, &err), 4);
  EXPECT_EQ(std::string(buf, 7), data);
  EXPECT_EQ(fs.Read(in, buf, sizeof buf, &err), 0);
  EXPECT_TRUE(fs.Close(in, &err));

  err = 0;
  EXPECT_FALSE(fs.Close(in, &err));
  EXPECT_EQ(err, EBADF);
}

}  // namespace
}  // namespace trevica
