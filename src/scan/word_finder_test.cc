// The words of a record that the recognition rules look at, from the fast
// finder and the plain one.
#include "scan/word_finder.h"

#include <random>
#include <string>

#include "gtest/gtest.h"

namespace trevica {
namespace {

// |text| padded with spaces so that |tail| begins in column |column|.
std::string At(const std::string& text, std::size_t column,
               const std::string& tail) {
  std::string s = text;
  s.resize(column - 1, ' ');
  return s + tail;
}

SourceRecord Record(const std::string& text) {
  EXPECT_LE(text.size(), SourceRecord::kSize) << text;
  return SourceRecord(text);
}

TEST(FindWordsTest, FirstAndSecondWordAfterTheIndicatorColumn) {
  struct Case {
    std::string line;
    std::string word2;
    std::string word3;
  };
  const Case cases[] = {
      {"       PROCEDURE DIVISION.", "PROCEDURE", "DIVISION"},
      {"000100 PROCEDURE DIVISION USING A B.", "PROCEDURE", "DIVISION"},
      {"           PERFORM     SEC-A    THRU SEC-B", "PERFORM", "SEC-A"},
      {"       MAIN-SEC SECTION.", "MAIN-SEC", "SECTION"},
      // only spaces and periods separate words
      {"           CALL 'SUB01' USING A", "CALL", "'SUB01'"},
      {"           CALL \"SUB\".", "CALL", "\"SUB\""},
      {"           PERFORM P-100, P-200", "PERFORM", "P-100,"},
      {"           PERFORM X;", "PERFORM", "X;"},
      {"           MOVE(A)TO B", "MOVE(A)TO", "B"},
      {std::string("           PERFORM\tX\0Y Z", 24),
       std::string("PERFORM\tX\0Y", 11), "Z"},
      {"           PERFORM.SEC-A", "PERFORM", "SEC-A"},
      // a period followed by a space leaves an empty word
      {"           PERFORM A. PERFORM B", "PERFORM", "A"},
      {"       P-100. PERFORM X", "P-100", ""},
      {"       A..B", "A", ""},
      // the word that starts in column 7
      {"      D    PERFORM X", "PERFORM", "X"},
      {"      /", "", ""},
      {"      -    \"CONTINUED\" X", "\"CONTINUED\"", "X"},
      {"      PERFORM X", "X", ""},
      {"      .PERFORM A", "PERFORM", "A"},
      {"       .PERFORM A", "", "PERFORM"},
      // cut to 32 characters; nothing past column 72
      {"           PERFORM ABCDEFGHIJKLMNOPQRSTUVWXYZ-12345678", "PERFORM",
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ-12345"},
      {At("           PERFORM", 70, "SEC-XYZ"), "PERFORM", "SEC"},
      {At("           PERFORM", 73, "SEC-Z"), "PERFORM", ""},
      {At("", 66, "PERFORM") + "SEC-Z", "PERFORM", ""},
      {At("", 73, "PERFORM"), "", ""},
      {"", "", ""},
      // bytes are taken as they are: 初期処理 in Shift-JIS
      {"           PERFORM \x8F\x89\x8A\xFA\x8F\x88\x97\x9D.", "PERFORM",
       "\x8F\x89\x8A\xFA\x8F\x88\x97\x9D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("line [" + c.line + "]");
    SourceRecord record = Record(c.line);
    WordViews words = FindWords(record);
    EXPECT_EQ(words.word2, c.word2);
    EXPECT_EQ(words.word3, c.word3);
    WordViews plain = FindWordsPlain(record);
    EXPECT_EQ(plain.word2, c.word2);
    EXPECT_EQ(plain.word3, c.word3);
  }
}

// The word finder that works on masks of whole records must find the same
// words, at the same places, as the one that looks at one byte at a time.
TEST(FindWordsTest, FastFinderAgreesWithThePlainOne) {
  const char kPool[] = {' ', ' ', ' ', '.', '.', 'A', 'B', '-', '\0', '\xFF'};
  std::mt19937 rng(1222);
  for (int round = 0; round < 50000; ++round) {
    std::string text(SourceRecord::kSize, ' ');
    int density = 1 + static_cast<int>(rng() % 80);
    for (char& c : text)
      if (static_cast<int>(rng() % 80) < density) c = kPool[rng() % sizeof kPool];
    if (round % 7 == 0) {  // long words, to meet the 32-character cut
      std::size_t at = rng() % 70, length = rng() % 50;
      for (std::size_t i = at; i < at + length && i < text.size(); ++i) text[i] = 'W';
    }
    SourceRecord record(text);
    WordViews fast = FindWords(record);
    WordViews plain = FindWordsPlain(record);
    ASSERT_EQ(fast.word2.data() - record.data(), plain.word2.data() - record.data())
        << "[" << text << "]";
    ASSERT_EQ(fast.word2, plain.word2) << "[" << text << "]";
    ASSERT_EQ(fast.word3, plain.word3) << "[" << text << "]";
  }
}

}  // namespace
}  // namespace trevica
