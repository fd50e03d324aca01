/*
 * Pins down line splitting, decoding, the conversion between bytes and code units, and the search
 * for names, with fixed strings whose offsets can be counted by hand.
 */
#include "lsp/text_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace trevica {
namespace {

TEST(TextLinesTest, LinesEndAtLfCrLfAndCr) {
  const TextLines t("a\r\nbb\ncc\rd");
  ASSERT_EQ(t.line_count(), 4u);
  EXPECT_EQ(t.Line(0), "a");
  EXPECT_EQ(t.Line(1), "bb");
  EXPECT_EQ(t.Line(2), "cc");
  EXPECT_EQ(t.Line(3), "d");
  EXPECT_EQ(t.Line(4), "");
  EXPECT_EQ(t.Offset(1, 1), 4u);
}

TEST(TextLinesTest, ShiftJisFilesAreDecoded) {
  // "見出" in code page 932, then ASCII.
  const TextLines t = TextLines::FromFileBytes("\x8c\xa9\x8f\x6f-A.\n");
  // 0x8C can't begin a UTF-8 character, so the bytes are taken as Shift-JIS.
  EXPECT_EQ(t.Line(0), "\xe8\xa6\x8b\xe5\x87\xba-A.");
}

// Per character the line takes 1+2+3+4+1 bytes, 1+1+1+2+1 UTF-16 units and five code points. The
// literal is split before b, a hex digit that would otherwise join the escape before it.
TEST(TextLinesTest, CodeUnitsOfEachEncoding) {
  // a, é (2 bytes), 見 (3 bytes), 😀 (4 bytes), b
  const std::string line =
      "a\xc3\xa9\xe8\xa6\x8b\xf0\x9f\x98\x80"
      "b";
  const struct {
    PositionEncoding encoding;
    std::size_t units;
  } cases[] = {{PositionEncoding::kUtf8, 11},
               {PositionEncoding::kUtf16, 6},
               {PositionEncoding::kUtf32, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(PositionEncodingName(c.encoding));
    EXPECT_EQ(CodeUnits(line, c.encoding), c.units);
    EXPECT_EQ(ByteOfCodeUnits(line, c.units, c.encoding), line.size());
    EXPECT_EQ(ByteOfCodeUnits(line, c.units - 1, c.encoding), line.size() - 1);
    EXPECT_EQ(ByteOfCodeUnits(line, 1000, c.encoding), line.size());
  }
  // Within the emoji's surrogate pair: its start.
  EXPECT_EQ(ByteOfCodeUnits(line, 4, PositionEncoding::kUtf16), 6u);
}

TEST(TextLinesTest, NamesAreFoundAsWholeWordsOutsideLiteralsAndComments) {
  const struct {
    const char* line;
    const char* name;
    std::size_t at;
  } cases[] = {
      {"           PERFORM A-1 THRU A-2.", "a-1", 19},
      {"           PERFORM A-10 A-1.", "A-1", 24},
      {"           DISPLAY 'A-1' PERFORM A-1", "A-1", 33},
      {"           CALL 'SUB' USING X", "'SUB'", 16},
      {"           CALL 'sub'", "'SUB'", 16},
      {"           CALL \"SUB\"", "'SUB'", std::string::npos},
      {"      *    PERFORM A-1", "A-1", std::string::npos},
      {"000100/    PERFORM A-1", "A-1", std::string::npos},
      {"           GO TO X. *> PERFORM A-1", "A-1", std::string::npos},
      {"000100     PERFORM A-1", "A-1", 19},
      {"PERFORM A-1", "A-1", 8},  // free format
      {"           PERFORM \xe8\xa6\x8b\xe5\x87\xba.",
       "\xe8\xa6\x8b\xe5\x87\xba", 19},
      {"           PERFORM \xe8\xa6\x8b\xe5\x87\xba\xe3\x81\x97.",
       "\xe8\xa6\x8b\xe5\x87\xba", std::string::npos},
  };
  // Eleven spaces and "PERFORM " put a name at byte 19. In the last case the name runs on into
  // another character, so it is part of a longer word and isn't found.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(FindName(c.line, c.name), c.at);
  }
}

TEST(TextLinesTest, TheWordAtAPositionIncludesItsEnd) {
  const std::string line = "           CALL 'SUB' USING X-1.";
  std::size_t b = 0, e = 0;
  ASSERT_TRUE(WordAt(line, 16, &b, &e));
  EXPECT_EQ(line.substr(b, e - b), "'SUB'");
  ASSERT_TRUE(WordAt(line, 31, &b, &e));  // just after X-1
  EXPECT_EQ(line.substr(b, e - b), "X-1");
  // Byte 5 lies in the sequence area, before the first word at byte 11.
  EXPECT_FALSE(WordAt(line, 5, &b, &e));
}

}  // namespace
}  // namespace trevica
