/*
 * Feeds small COBOL texts from an in-memory file system through a SourceReader and compares the
 * delivered lines and their numbers with lists worked out by hand. ReadAll opens a path, starts
 * the shared reader_ and drains it, checking the end flag on the way. Tests that look at
 * read_failed() do so after ReadAll and before another start, which clears the flag. The last test
 * drives the reader by hand, because it has to stop halfway.
 */
#include "legacy/source_reader.h"

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "test_support/memory_file_system.h"

namespace trevica {
namespace {

struct Delivered {
  std::uint64_t line;
  std::string text;  // trailing spaces removed
};

// EXPECT_EQ on vectors of Delivered compares their elements with this operator.
bool operator==(const Delivered& a, const Delivered& b) {
  return a.line == b.line && a.text == b.text;
}

// googletest finds this function by its name and argument type, and uses it to show an element
// when a comparison fails.
void PrintTo(const Delivered& d, std::ostream* os) {
  *os << d.line << ":[" << d.text << "]";
}

class SourceReaderTest : public testing::Test {
 protected:
  // Reads |path| to its end; every delivered record, trimmed.
  std::vector<Delivered> ReadAll(const std::string& path) {
    int err = 0;
    int h = fs_.OpenRead(path, &err);
    EXPECT_GE(h, 0);
    // Clears both flags, so one reader_ can read several files within a test.
    reader_.Start(&fs_, h);
    std::vector<Delivered> out;
    while (reader_.Next()) {
      std::string text(reader_.record().View());
      EXPECT_FALSE(reader_.end_of_source());
      while (!text.empty() && text.back() == ' ') text.pop_back();
      out.push_back({reader_.line_number(), text});
    }
    EXPECT_TRUE(reader_.end_of_source());
    EXPECT_FALSE(reader_.Next()) << "reading goes on after the end";
    return out;
  }

  MemoryFileSystem fs_;
  SourceReader reader_;
};

TEST_F(SourceReaderTest, CommentLinesAreDroppedButCounted) {
  fs_.AddFile("P.CBL",
              "000100 IDENTIFICATION DIVISION.\r\n"
              "000200* A COMMENT LINE\r\n"
              "000300*\r\n"
              "000400 PROGRAM-ID. P.\r\n"
              "000500/ PAGE EJECT\r\n"
              "000600D    DISPLAY 'DEBUG'.\r\n"
              "000700-    'CONTINUED'.\r\n"
              "*00800 STAR IN COLUMN 1\r\n"
              "00090* STAR IN COLUMN 6\r\n"
              "000100 *STAR IN COLUMN 8\r\n"
              "\t* TAB THEN STAR\r\n"
              "000120*\r\n"
              "000130* LAST LINES ARE COMMENTS\r\n");
  std::vector<Delivered> want = {
      {1, "000100 IDENTIFICATION DIVISION."},
      {4, "000400 PROGRAM-ID. P."},
      {5, "000500/ PAGE EJECT"},
      {6, "000600D    DISPLAY 'DEBUG'."},
      {7, "000700-    'CONTINUED'."},
      {8, "*00800 STAR IN COLUMN 1"},
      {9, "00090* STAR IN COLUMN 6"},
      {10, "000100 *STAR IN COLUMN 8"},
      {11, "        * TAB THEN STAR"},
  };
  EXPECT_EQ(ReadAll("P.CBL"), want);
  EXPECT_FALSE(reader_.read_failed());
}

// A record that continues an over-long line is read as a line of its own,
// with the number of the line it continues: a long comment line drops only
// its first record, and a continuation with "*" in its column 7 is dropped.
TEST_F(SourceReaderTest, ContinuationRecordsAreLinesOfTheirOwn) {
  std::string long_comment =
      "000100*" + std::string(73, 'C') + "123456" + "X REST OF THE COMMENT";
  // Here the first record has a space in column 7 and is delivered. The second is "ABCDEF*...",
  // with the star in column 7, and is dropped.
  std::string star_in_continuation =
      "000200 " + std::string(73, 'D') + "ABCDEF" + "* LOOKS LIKE A COMMENT";
  fs_.AddFile("P.CBL",
              long_comment + "\n" + star_in_continuation + "\n000300 LAST.\n");
  std::vector<Delivered> want = {
      {1, "123456X REST OF THE COMMENT"},
      {2, "000200 " + std::string(73, 'D')},
      {3, "000300 LAST."},
  };
  EXPECT_EQ(ReadAll("P.CBL"), want);
}

TEST_F(SourceReaderTest, FilesWithoutDeliveredLines) {
  const struct {
    const char* name;
    std::string content;
  } cases[] = {
      {"empty", ""},
      {"only comments", "000100* ONE\n000200* TWO\n"},
      {"end of data first",
       "\x1A"
       "000100 NEVER SEEN.\n"},
  };
  for (const auto& c : cases) {
    // Names the failing case in the output, since the file is called P.CBL in each of them.
    SCOPED_TRACE(c.name);
    fs_.AddFile("P.CBL", c.content);
    EXPECT_TRUE(ReadAll("P.CBL").empty());
    EXPECT_FALSE(reader_.read_failed());
  }
}

TEST_F(SourceReaderTest, ReadFailureEndsTheSourceAndIsReported) {
  std::string content =
      "000100 FIRST.\n000200* COMMENT\n000300 SECOND.\n000400 THIRD.\n";
  fs_.AddFile("P.CBL", content);
  fs_.FailRead("P.CBL", content.find("000400"), EIO);
  std::vector<Delivered> want = {{1, "000100 FIRST."}, {3, "000300 SECOND."}};
  EXPECT_EQ(ReadAll("P.CBL"), want);
  EXPECT_TRUE(reader_.read_failed());

  // The next file starts clean.
  fs_.AddFile("Q.CBL", "000100 OTHER.\n");
  // The line number starts again at 1, and the failure of the file before must not show.
  std::vector<Delivered> next = {{1, "000100 OTHER."}};
  EXPECT_EQ(ReadAll("Q.CBL"), next);
  EXPECT_FALSE(reader_.read_failed());
}

TEST_F(SourceReaderTest, EndSetFromOutsideStopsReading) {
  fs_.AddFile("P.CBL", "000100 FIRST.\n000200 SECOND.\n");
  int err = 0;
  reader_.Start(&fs_, fs_.OpenRead("P.CBL", &err));
  ASSERT_TRUE(reader_.Next());
  reader_.set_end_of_source();
  EXPECT_FALSE(reader_.Next());
  EXPECT_TRUE(reader_.end_of_source());
  EXPECT_FALSE(reader_.read_failed());
}

}  // namespace
}  // namespace trevica
