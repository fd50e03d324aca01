/*
 * Checks that lines reach the file with their line ends, in order, through the writer's buffer,
 * and that a write failure sticks until the writer is started on another file. The tests write to
 * an in-memory file system, whose content can be inspected between calls to tell buffered bytes
 * from written ones. Start must come before the first line, and Flush before the content is
 * compared as a whole. The last test sends the same lines through WriteLine and WriteLineInBlock
 * and compares the two files.
 */
#include "textio/line_writer.h"

#include <cerrno>
#include <string>

#include "gtest/gtest.h"
#include "test_support/memory_file_system.h"

namespace trevica {
namespace {

constexpr std::size_t kBuffer = LineWriter::kBufferSize;

class LineWriterTest : public testing::Test {
 protected:
  void Open(const std::string& path) {
    int err = 0;
    handle_ = fs_.Create(path, &err);
    ASSERT_GE(handle_, 0);
    path_ = path;
    writer_.Start(&fs_, handle_);
  }
  const std::string& Written() const { return fs_.Content(path_); }

  MemoryFileSystem fs_;
  LineWriter writer_;
  int handle_ = -1;
  std::string path_;
};

TEST_F(LineWriterTest, LinesEndWithLineFeedAndWaitForFlush) {
  Open("P.HRC");
  EXPECT_TRUE(writer_.WriteLine("FIRST"));
  EXPECT_TRUE(writer_.WriteLine(""));
  // The length 7 counts the NUL, and the literal is split because an A right after \x9F would be
  // read as another hex digit.
  EXPECT_TRUE(
      writer_.WriteLine(std::string("\x84\xA5\x84\x9F"
                                    "A\0B",
                                    7)));
  EXPECT_EQ(Written(), "") << "written before the buffer was full";
  EXPECT_TRUE(writer_.Flush());
  // 6 bytes for FIRST and its LF, 1 for the empty line, 7 + 1 for the last: 15.
  EXPECT_EQ(Written(), std::string("FIRST\n\n\x84\xA5\x84\x9F"
                                   "A\0B\n",
                                   15));
  EXPECT_TRUE(writer_.Flush());  // nothing more to hand over
  EXPECT_EQ(writer_.error(), 0);
  EXPECT_EQ(Written().size(), 15u);
}

TEST_F(LineWriterTest, FullBufferIsWrittenOnItsOwn) {
  Open("P.HRC");
  std::string expected;
  std::size_t i = 0;
  std::size_t checked = 0;
  while (expected.size() <= 3 * kBuffer) {
    std::string line = "LINE " + std::to_string(i) + std::string(i % 97, '-');
    ++i;
    ASSERT_TRUE(writer_.WriteLine(line));
    expected += line + "\n";
    if (Written().size() != checked) {
      checked = Written().size();
      ASSERT_TRUE(Written() == expected.substr(0, checked));
    }
  }
  // More than three buffers of text were added and at most one is still held back, so at least two
  // must have reached the file.
  EXPECT_GE(Written().size(), 2 * kBuffer);
  EXPECT_EQ(Written().back(), '\n');
  EXPECT_TRUE(writer_.Flush());
  EXPECT_EQ(Written(), expected);
}

TEST_F(LineWriterTest, LinesAsLongAsTheBufferOrLonger) {
  // With its LF a line of kBuffer - 1 bytes fills an empty buffer exactly, and one of kBuffer
  // bytes no longer fits.
  for (std::size_t size : {kBuffer - 1, kBuffer, kBuffer + 1, 3 * kBuffer}) {
    SCOPED_TRACE(size);
    Open("P.HRC");
    std::string long_line(size, 'L');
    long_line.back() = 'E';
    ASSERT_TRUE(writer_.WriteLine("HEAD"));
    ASSERT_TRUE(writer_.WriteLine(long_line));
    ASSERT_TRUE(writer_.WriteLine("TAIL"));
    ASSERT_TRUE(writer_.Flush());
    EXPECT_TRUE(Written() == "HEAD\n" + long_line + "\nTAIL\n");
    EXPECT_EQ(Written().size(), size + 11);
  }
}

TEST_F(LineWriterTest, FailedWriteIsKeptAndNothingFollowsIt) {
  const struct {
    const char* name;
    std::size_t limit;
    std::size_t line_size;
  } cases[] = {
      {"nothing fits", 0, 10},
      {"cut in a buffered line", 1000, 10},
      {"cut after a full buffer", kBuffer + 5, 100},
      {"cut in a line longer than the buffer", 10, 2 * kBuffer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem fs;
    fs.LimitWrites(c.limit, ENOSPC);
    int err = 0;
    int h = fs.Create("P.HRC", &err);
    LineWriter writer;
    writer.Start(&fs, h);
    bool failed = false;
    for (int i = 0; i < 20000 && !failed; ++i)
      failed = !writer.WriteLine(std::string(c.line_size, 'x'));
    // The ten-byte lines come to 20000 * 11 = 220000 bytes, less than the 262144 of the buffer, so
    // their failure appears only at this flush.
    if (!failed) failed = !writer.Flush();
    ASSERT_TRUE(failed);
    EXPECT_EQ(writer.error(), ENOSPC);
    std::string at_failure = fs.Content("P.HRC");
    EXPECT_LE(at_failure.size(), c.limit);

    // Lift the limit: the writer still writes nothing more.
    fs.LimitWrites(static_cast<std::size_t>(-1), 0);
    // A line this short would fit in the buffer, so the false result shows that the kept error is
    // checked first.
    EXPECT_FALSE(writer.WriteLine("AFTER"));
    EXPECT_FALSE(writer.WriteLine(std::string(2 * kBuffer, 'y')));
    EXPECT_FALSE(writer.Flush());
    EXPECT_EQ(writer.error(), ENOSPC);
    EXPECT_EQ(fs.Content("P.HRC"), at_failure);

    // A new file starts without the old failure.
    int h2 = fs.Create("Q.HRC", &err);
    writer.Start(&fs, h2);
    EXPECT_EQ(writer.error(), 0);
    EXPECT_TRUE(writer.WriteLine("NEW"));
    EXPECT_TRUE(writer.Flush());
    EXPECT_EQ(fs.Content("Q.HRC"), "NEW\n");
  }
}

}  // namespace
}  // namespace trevica

namespace trevica {
namespace {

// Lines handed over inside a larger block come out exactly as WriteLine
// writes them, also where the buffer fills up and where a line is as long
// as the block or longer.
TEST(LineWriterBlockTest, SameFileAsWriteLine) {
  constexpr std::size_t kBlock = 150;
  MemoryFileSystem fs;
  int err = 0;
  int plain_handle = fs.Create("PLAIN.HRC", &err);
  int block_handle = fs.Create("BLOCK.HRC", &err);
  ASSERT_GE(plain_handle, 0);
  ASSERT_GE(block_handle, 0);
  LineWriter plain, blocked;
  plain.Start(&fs, plain_handle);
  blocked.Start(&fs, block_handle);
  std::string block(kBlock + 20, '#');
  std::size_t written = 0;
  for (std::size_t i = 0; written < 3 * LineWriter::kBufferSize; ++i) {
    // 37 and 151 share no factor, so 151 successive values of i give each size from 0 to 150 once;
    // at 150 the line fills the block and WriteLineInBlock falls back to WriteLine.
    std::size_t size = (i * 37) % (kBlock + 1);
    for (std::size_t k = 0; k < block.size(); ++k)
      block[k] = static_cast<char>('a' + (i + k) % 26);
    ASSERT_TRUE(plain.WriteLine(std::string_view(block.data(), size)));
    ASSERT_TRUE(blocked.WriteLineInBlock<kBlock>(block.data(), size));
    written += size + 1;
  }
  ASSERT_TRUE(plain.Flush());
  ASSERT_TRUE(blocked.Flush());
  EXPECT_EQ(fs.Content("PLAIN.HRC").size(), written);
  EXPECT_TRUE(fs.Content("BLOCK.HRC") == fs.Content("PLAIN.HRC"));
}

}  // namespace
}  // namespace trevica
