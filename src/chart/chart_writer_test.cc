// The chart file writer: how a 150-byte record becomes a line of the chart
// file, the line count, buffering, and every output error kept and mapped
// to the number of the fatal chart-file error.
#include "chart/chart_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "test_support/box_drawing.h"
#include "test_support/memory_file_system.h"
#include "textio/sjis_text.h"

namespace trevica {
namespace {

ChartRecord RecordOf(std::string_view text) {
  ChartRecord r;
  r.Append(text);
  return r;
}

TEST(ChartWriter, RecordsBecomeTrimmedLinesWithLineFeeds) {
  const std::string full(150, 'X');
  const std::string box = kBranch + kBar;
  const struct {
    std::string record;
    std::string line;
  } kCases[] = {
      {"ABC", "ABC"},
      {"A  B   C", "A  B   C"},      // inner spaces stay, no tabs
      {"", ""},                      // a blank record: an empty line
      {full, full},                  // all 150 bytes, nothing cut
      {full + "YZ", full},           // the record holds 150 bytes only
      {box + "NAME", box + "NAME"},  // box characters written as bytes
      {"NAME" + box, "NAME" + box},  // trailing box, then spaces trimmed
      {std::string(40, 'A') + std::string(10, ' '), std::string(40, 'A')},
  };
  MemoryFileSystem fs;
  ChartWriter writer;
  ASSERT_TRUE(writer.Create(&fs, "P.HRC"));
  std::string want;
  for (const auto& c : kCases) {
    ASSERT_TRUE(writer.Write(RecordOf(c.record)));
    want += c.line + "\n";
  }
  ASSERT_TRUE(writer.Close());
  EXPECT_EQ(fs.Content("P.HRC"), want);
  EXPECT_FALSE(writer.is_open());
}

TEST(ChartWriter, CountsEveryRecordAndStartsAgainForTheNextFile) {
  MemoryFileSystem fs;
  fs.AddFile("TWO.HRC", "an old chart that is replaced\n");
  ChartWriter writer;
  ASSERT_TRUE(writer.Create(&fs, "ONE.HRC"));
  EXPECT_EQ(writer.line_count(), 0u);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(writer.Write(RecordOf("L")));
  EXPECT_EQ(writer.line_count(), 3u);
  ASSERT_TRUE(writer.Close());

  ASSERT_TRUE(writer.Create(&fs, "TWO.HRC"));
  EXPECT_EQ(writer.line_count(), 0u);
  ASSERT_TRUE(writer.Write(RecordOf("HEADING")));
  EXPECT_EQ(writer.line_count(), 1u);
  ASSERT_TRUE(writer.Close());
  EXPECT_EQ(fs.Content("ONE.HRC"), "L\nL\nL\n");
  EXPECT_EQ(fs.Content("TWO.HRC"), "HEADING\n");
}

// Lines are collected in a large buffer, not handed to the file one by one.
TEST(ChartWriter, WritesThroughALargeBuffer) {
  MemoryFileSystem fs;
  ChartWriter writer;
  ASSERT_TRUE(writer.Create(&fs, "P.HRC"));
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(writer.Write(RecordOf("LINE")));
  EXPECT_EQ(fs.Content("P.HRC"), "");
  ASSERT_TRUE(writer.Close());
  EXPECT_EQ(fs.Content("P.HRC").size(), 500u);
}

// A failed write is kept: every later write and the close report it, and
// nothing more reaches the file.
TEST(ChartWriter, AFailedWriteIsKept) {
  const struct {
    const char* name;
    int records;  // of 150 bytes each
    bool fails_in_write;
  } kCases[] = {
      {"noticed at close", 10, false},
      {"noticed when the buffer fills", 3000, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    MemoryFileSystem fs;
    fs.LimitWrites(1000, ENOSPC);
    ChartWriter writer;
    ASSERT_TRUE(writer.Create(&fs, "P.HRC"));
    ChartRecord record = RecordOf(std::string(150, 'X'));
    int failed_at = -1;
    for (int i = 0; i < c.records && failed_at < 0; ++i)
      if (!writer.Write(record)) failed_at = i;
    EXPECT_EQ(failed_at >= 0, c.fails_in_write);
    if (failed_at >= 0) {
      EXPECT_EQ(writer.error(), ENOSPC);
      EXPECT_FALSE(writer.Write(record));
    }
    EXPECT_FALSE(writer.Close());
    EXPECT_EQ(writer.error(), ENOSPC);
    EXPECT_EQ(fs.Content("P.HRC").size(), 1000u);
    EXPECT_EQ(FatalErrorNumber(writer.error()), "028");
  }
}

TEST(ChartWriter, ChartFileThatCannotBeCreated) {
  const struct {
    const char* path;
    int err;
  } kCases[] = {{"SUB", EISDIR}, {"MISSING/P.HRC", ENOENT}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    MemoryFileSystem fs;
    fs.AddDirectory("SUB");
    ChartWriter writer;
    EXPECT_FALSE(writer.Create(&fs, c.path));
    EXPECT_FALSE(writer.is_open());
    EXPECT_EQ(writer.error(), c.err);
    EXPECT_FALSE(writer.Write(RecordOf("X")));
    EXPECT_FALSE(writer.Close());
  }
}

TEST(ChartWriter, FatalErrorNumbers) {
  const struct {
    int err;
    const char* number;
  } kCases[] = {
      {ENOSPC, "028"}, {EDQUOT, "028"}, {EFBIG, "028"},  {EACCES, "037"},
      {EPERM, "037"},  {EROFS, "037"},  {ENOENT, "035"}, {ENOTDIR, "035"},
      {EISDIR, "030"}, {EIO, "030"},    {EMFILE, "030"}, {-1, "030"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(FatalErrorNumber(c.err), c.number) << "errno " << c.err;
}

}  // namespace
}  // namespace trevica
