/*
 * Exercises the POSIX file system against a real temporary directory: listings, file kinds, errno
 * values, and reading, writing and closing. Directory order is not fixed, so names are sorted
 * before they are compared. The writing tests read a created file back only after Close, because
 * Create leaves the old content in place and Close cuts what remains of it. Links, a FIFO and a
 * device cover the cases where a path is not itself a regular file.
 */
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
  auto all = [](std::string_view) { return true; };
  ASSERT_TRUE(fs.ListFiles(dir.path(), all, &names));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"A.CBL", "B.CBL", "LINK.CBL"}));

  // The filter sees every entry and only what it accepts is kept.
  std::vector<std::string> seen;
  names.clear();
  ASSERT_TRUE(fs.ListFiles(
      dir.path(),
      [&](std::string_view name) {
        seen.emplace_back(name);
        return name != "A.CBL";
      },
      &names));
  std::sort(names.begin(), names.end());
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(names, (std::vector<std::string>{"B.CBL", "LINK.CBL"}));
  // The filter runs before the entry's type is looked at, so it is also asked about the dot
  // entries, the directory and the dangling link that the listing then drops.
  EXPECT_EQ(seen, (std::vector<std::string>{".", "..", "A.CBL", "B.CBL",
                                            "DANGLING.CBL", "DIRLINK",
                                            "LINK.CBL", "SUB"}));

  // opendir fails for a missing path and for a regular file alike, and both give false rather than
  // an empty listing.
  EXPECT_FALSE(fs.ListFiles(dir / "MISSING", all, &names));
  EXPECT_FALSE(fs.ListFiles(dir / "A.CBL", all, &names));

  EXPECT_TRUE(fs.IsFile(dir / "LINK.CBL"));
  EXPECT_FALSE(fs.IsFile(dir / "SUB"));
  EXPECT_FALSE(fs.IsFile(dir / "DANGLING.CBL"));
}

// Entries of every kind, each told by its status; a FIFO is never opened
// (an open would block the test).
TEST(RealFileSystemTest, EntriesOfEveryKind) {
  TempDir dir;
  dir.Write("A.cpy", "A");
  ASSERT_EQ(mkdir((dir / "SUB").c_str(), 0700), 0);
  ASSERT_EQ(mkfifo((dir / "FIFO").c_str(), 0600), 0);
  ASSERT_EQ(symlink("A.cpy", (dir / "LINK").c_str()), 0);
  ASSERT_EQ(symlink("NOWHERE", (dir / "DANGLING").c_str()), 0);

  RealFileSystem fs;
  std::vector<std::string> names;
  ASSERT_TRUE(fs.ListEntries(dir.path(), &names));
  std::sort(names.begin(), names.end());
  // DANGLING is here because ListEntries takes names without asking for their status; KindOf below
  // follows the link and finds nothing.
  EXPECT_EQ(names, (std::vector<std::string>{"A.cpy", "DANGLING", "FIFO",
                                             "LINK", "SUB"}));
  EXPECT_FALSE(fs.ListEntries(dir / "MISSING", &names));

  using Kind = FileSystem::Kind;
  EXPECT_EQ(fs.KindOf(dir / "A.cpy"), Kind::kFile);
  EXPECT_EQ(fs.KindOf(dir / "LINK"), Kind::kFile);
  EXPECT_EQ(fs.KindOf(dir / "SUB"), Kind::kDirectory);
  EXPECT_EQ(fs.KindOf(dir / "FIFO"), Kind::kOther);
  EXPECT_EQ(fs.KindOf(dir / "DANGLING"), Kind::kNone);
  EXPECT_EQ(fs.KindOf(dir / "MISSING"), Kind::kNone);
}

TEST(RealFileSystemTest, OpenErrorsCarryErrno) {
  TempDir dir;
  dir.Write("A.CBL", "A");
  ASSERT_EQ(mkdir((dir / "SUB").c_str(), 0700), 0);
  RealFileSystem fs;
  const struct {
    bool create;
    std::string path;
    // ENOENT means a part of the path is missing, ENOTDIR that a regular file stands where a
    // directory is needed, and EISDIR that a directory was opened for writing.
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
  // Opening does not empty the file. Its 27 old bytes stay until Close, which compares the file's
  // size with the 7 bytes written and cuts it to 7.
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
  // Asks for 13 bytes but only 4 of the 7 are left; the short count is not an error, and the next
  // read returns 0 for the end.
  EXPECT_EQ(fs.Read(in, buf + 3, sizeof buf - 3, &err), 4);
  EXPECT_EQ(std::string(buf, 7), data);
  EXPECT_EQ(fs.Read(in, buf, sizeof buf, &err), 0);
  EXPECT_TRUE(fs.Close(in, &err));

  err = 0;
  EXPECT_FALSE(fs.Close(in, &err));
  EXPECT_EQ(err, EBADF);
}

// A created file ends up holding exactly what was written, whatever it held
// before; closing a file that was only read never changes it.
TEST(RealFileSystemTest, CreatedFileHoldsOnlyTheNewContent) {
  const struct {
    std::string old_content;
    std::string written;
  } cases[] = {
      {"", "NEW\n"},
      {"OLD\n", ""},
      {std::string(300000, 'o'), std::string(5, 'n')},
      {"SHORT", std::string(300000, 'n')},
      {"SAME", "ABCD"},
  };
  TempDir dir;
  RealFileSystem fs;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.old_content.size()) + " -> " +
                 std::to_string(c.written.size()));
    dir.Write("P.HRC", c.old_content);
    int err = 0;
    int out = fs.Create(dir / "P.HRC", &err);
    ASSERT_GE(out, 0);
    // An empty text makes no write call, but the handle still counts as created with 0 bytes, so
    // Close cuts the old content to nothing. With 4 bytes over 4 there is nothing to cut.
    ASSERT_TRUE(fs.Write(out, c.written.data(), c.written.size(), &err));
    ASSERT_TRUE(fs.Close(out, &err)) << err;
    EXPECT_TRUE(dir.Read("P.HRC") == c.written);

    // The system hands out the lowest free descriptor, so |in| can get the number |out| had. Close
    // resets that number's count, which keeps closing a reader from cutting the file.
    int in = fs.OpenRead(dir / "P.HRC", &err);
    ASSERT_GE(in, 0);
    char buf[2];
    fs.Read(in, buf, 1, &err);
    ASSERT_TRUE(fs.Close(in, &err));
    EXPECT_TRUE(dir.Read("P.HRC") == c.written) << "reading changed the file";
  }

  // A chart name that links to a device has no length to cut.
  ASSERT_EQ(symlink("/dev/null", (dir / "NULL.HRC").c_str()), 0);
  int err = 0;
  int out = fs.Create(dir / "NULL.HRC", &err);
  ASSERT_GE(out, 0);
  EXPECT_TRUE(fs.Write(out, "X\n", 2, &err));
  // fstat on the handle reports a device, so Close skips ftruncate, whose failure would otherwise
  // make it return false.
  EXPECT_TRUE(fs.Close(out, &err)) << err;
}

}  // namespace
}  // namespace trevica
