// The words of a record that the recognition rules look at, from the fast
// finder and the plain one.
#include "legacy/word_finder.h"

#include <cstring>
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
      if (static_cast<int>(rng() % 80) < density)
        c = kPool[rng() % sizeof kPool];
    if (round % 7 == 0) {  // long words, to meet the 32-character cut
      std::size_t at = rng() % 70, length = rng() % 50;
      for (std::size_t i = at; i < at + length && i < text.size(); ++i)
        text[i] = 'W';
    }
    SourceRecord record(text);
    WordViews fast = FindWords(record);
    WordViews plain = FindWordsPlain(record);
    ASSERT_EQ(fast.word2.data() - record.data(),
              plain.word2.data() - record.data())
        << "[" << text << "]";
    ASSERT_EQ(fast.word2, plain.word2) << "[" << text << "]";
    ASSERT_EQ(fast.word3, plain.word3) << "[" << text << "]";
  }
}

// A line that is its own record: random bytes of random length, and after
// them bytes that the record does not hold (the next line of the file) but
// that lie in the look of the vector compares.
struct RandomLine {
  char bytes[128];
  std::size_t length;
  SourceRecord record;
};

RandomLine MakeLine(std::mt19937& rng) {
  static const char kPool[] = {' ', ' ', ' ', ' ',  '.',   '.',
                               'A', 'B', '-', '\0', '\xFF'};
  static const char* const kWords[] = {"PERFORM", "CALL",  "PROCEDURE",
                                       "SECTION", "PERF",  "SECT",
                                       "PROC",    "CALLS", "MOVE",
                                       "PER",     "SEC",   "EXIT",
                                       "DIVISION"};
  RandomLine l;
  for (char& c : l.bytes) c = kPool[rng() % sizeof kPool];
  l.length = rng() % 3 == 0 ? 60 + rng() % 21 : rng() % 81;
  std::size_t at = 0;
  while (at < l.length) {  // words, separators and runs of bytes
    const int kind = static_cast<int>(rng() % 4);
    std::string piece;
    if (kind == 0)
      piece = kWords[rng() % (sizeof kWords / sizeof kWords[0])];
    else if (kind == 1)
      piece = std::string(1 + rng() % 6, ' ');
    else if (kind == 2)
      piece = std::string(1, kPool[rng() % sizeof kPool]);
    else
      piece = std::string(rng() % 40, 'W');
    for (char c : piece)
      if (at < l.length) l.bytes[at++] = c;
  }
  // What follows the line: spaces, words or bytes of any kind.
  for (std::size_t i = l.length; i < sizeof l.bytes; ++i) {
    switch (rng() % 3) {
      case 0:
        l.bytes[i] = ' ';
        break;
      case 1:
        l.bytes[i] = "PERFORM SECTION"[i % 15];
        break;
      default:
        l.bytes[i] = static_cast<char>(rng());
        break;
    }
  }
  l.record.Assign(std::string_view(l.bytes, l.length));
  return l;
}

// The words found on the line as it stands must be those of its record, at
// the same places.
TEST(FindWordsTest, LineWordsAreThoseOfItsRecord) {
  std::mt19937 rng(7280);
  for (int round = 0; round < 100000; ++round) {
    RandomLine l = MakeLine(rng);
    const std::string shown(l.bytes, l.length);
    SourceRecord spare;
    WordViews line = FindLineWords(l.bytes, l.length, &spare);
    WordViews plain = FindWordsPlain(l.record);
    ASSERT_EQ(line.word2, plain.word2) << "[" << shown << "]";
    ASSERT_EQ(line.word3, plain.word3) << "[" << shown << "]";
    // The views point at the words' places, in the line or in |spare|.
    auto offset = [&](std::string_view w) {
      const char* base =
          w.data() >= spare.data() && w.data() < spare.data() + 80
              ? spare.data()
              : l.bytes;
      return w.data() - base;
    };
    if (!plain.word2.empty()) {
      ASSERT_EQ(offset(line.word2), plain.word2.data() - l.record.data())
          << "[" << shown << "]";
    }
    if (!plain.word3.empty()) {
      ASSERT_EQ(offset(line.word3), plain.word3.data() - l.record.data())
          << "[" << shown << "]";
    }
  }
}

const WordHeads kHeads = {{{'P', 'E', 'R', 'F'},
                           {'C', 'A', 'L', 'L'},
                           {'P', 'R', 'O', 'C'}},
                          {'S', 'E', 'C', 'T'}};

// The sieve may keep lines it need not, but never passes over one whose
// words begin with its heads.
TEST(LineSieveTest, KeepsEveryLineWhoseWordsBeginWithTheHeads) {
  const LineSieve sieve(kHeads);
  std::mt19937 rng(1931);
  int kept = 0, passed_over = 0;
  for (int round = 0; round < 200000; ++round) {
    RandomLine l = MakeLine(rng);
    const bool passes = sieve.PassesPlain(l.record);
    const bool may = sieve.MayPass(l.bytes, l.length);
    if (passes) {
      ASSERT_TRUE(may) << "[" << std::string(l.bytes, l.length) << "]";
    }
    (may ? kept : passed_over)++;
  }
  // Both kinds of line are met.
  EXPECT_GT(kept, 10000);
  EXPECT_GT(passed_over, 10000);
}

TEST(LineSieveTest, PassesOverCommonLinesAndKeepsTheHeads) {
  const LineSieve sieve(kHeads);
  struct Case {
    std::string line;
    bool passes;
  };
  const Case cases[] = {
      {"000100     MOVE WS-A TO WS-B.                                        W1BIGPGM",
       false},
      {"000100     IF WS-FLAG = 'Y'", false},
      {"000100 S001-PARA.", false},
      {"000100     PERFORM S001-PARA.", true},
      {"000100     PERFORMS X", true},  // the head alone is looked at
      {"000100     CALL 'SUB01' USING A", true},
      {"000100 PROCEDURE DIVISION.", true},
      {"000100 S001-CHECK SECTION.", true},
      {"000100 S001-CHECK SEC.", false},
      {"000100 S001-CHECK. SECTION.", false},  // an empty word 3
      {"      *    PERFORM X", true},  // comment lines are dropped before
      {"", false},
      {"      ", false},
      {std::string(80, 'X'), false},
      {At("", 66, "PERFORM"), true},
      {At("", 71, "PERFORM"), false},  // "PE" in columns 71 and 72
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("line [" + c.line + "]");
    char bytes[128];
    std::memset(bytes, ' ', sizeof bytes);
    std::memcpy(bytes, c.line.data(), c.line.size());
    EXPECT_EQ(sieve.PassesPlain(Record(c.line)), c.passes);
    EXPECT_EQ(sieve.MayPass(bytes, c.line.size()), c.passes);
  }
}

}  // namespace
}  // namespace trevica
