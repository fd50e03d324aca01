// The rules of the --modern recognition as the fast paths ask them: the
// quick tests that let the workers pass over most plain words and lines
// never pass over a keyword the recognition looks at, nor over a first
// header.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "modern/modern_reserved_words.h"
#include "modern/modern_rules.h"

namespace trevica {
namespace {

ModernRules::Kw KeywordOf(const std::string& word) {
  return ModernRules::Classify(word);
}

TEST(ModernPassTest, MayLookAtPassesOverNoKeywordThatMatters) {
  const std::vector<std::string> keywords = {
      "ID", "IS", "OF", "IN", "END", "CALL", "EXEC", "CICS", "LINK", "XCTL",
      "EXIT", "THRU", "WITH", "TEST", "INPUT", "TIMES", "UNTIL", "OUTPUT",
      "PERFORM", "PROGRAM", "SECTION", "VARYING", "THROUGH", "FOREVER",
      "END-EXEC", "FUNCTION", "DIVISION", "PROCEDURE", "PROGRAM-ID",
      "FUNCTION-ID", "DECLARATIVES", "IDENTIFICATION", "DATA", "ENVIRONMENT",
      "CLASS-ID", "METHOD-ID", "METHOD", "FACTORY", "OBJECT", "MOVE", "VALUE",
      // Where control goes.
      "IF", "ELSE", "EVALUATE", "WHEN", "SEARCH", "NOT", "NEXT", "GO", "GOBACK",
      "STOP", "ALTER", "ENTRY", "DEPENDING", "LINKAGE", "HANDLE", "WHENEVER",
      "RESP", "RESP2", "NOHANDLE", "END-OF-PAGE", "EOP", "INVALID", "ERROR",
      "OVERFLOW", "EXCEPTION", "ESCAPE", "END-IF", "END-EVALUATE", "END-SEARCH",
      "END-PERFORM", "END-READ", "END-WRITE", "END-RETURN", "END-REWRITE",
      "END-DELETE", "END-START", "END-ADD", "END-SUBTRACT", "END-MULTIPLY",
      "END-DIVIDE", "END-COMPUTE", "END-STRING", "END-UNSTRING", "END-CALL",
      "END-ACCEPT", "END-DISPLAY", "END-RECEIVE"};
  // Every keyword in three cases, and words that share a keyword's length
  // and first letters, or differ from one in a letter or its length.
  std::vector<std::string> words;
  for (const std::string& k : keywords) {
    std::string lower = k, mixed = k;
    for (std::size_t i = 0; i < k.size(); ++i) {
      if (k[i] >= 'A' && k[i] <= 'Z') lower[i] = static_cast<char>(k[i] + 32);
      if (i % 2 == 1) mixed[i] = lower[i];
    }
    for (const std::string& w : {k, lower, mixed}) {
      ASSERT_NE(KeywordOf(w), ModernRules::kNoKeyword) << w;
      words.push_back(w);
      words.push_back(w);
      words.back().push_back('S');
      words.push_back(w);
      words.back().pop_back();
      for (std::size_t i = 0; i < w.size(); ++i) {
        std::string other = w;
        other[i] = i % 3 == 0 ? 'Q' : i % 3 == 1 ? '-' : '@';
        words.push_back(other);
      }
    }
  }
  int looked_at = 0;
  for (const std::string& w : words) {
    SCOPED_TRACE(w);
    const bool matters = ModernRules::MattersWhenSettled(KeywordOf(w));
    EXPECT_EQ(ModernRules::ReservedWord(w, KeywordOf(w)),
              IsModernReservedWord(w));
    if (matters) {
      EXPECT_TRUE(ModernRules::MayLookAt(w));
    }
    looked_at += matters;
  }
  EXPECT_GT(looked_at, 60);
  // The words of most statements are told apart by their first letters,
  // and so are MOVE and TO, looked at only next to a literal.
  for (const char* w :
       {"MOVE", "TO", "ADD", "WS-AMT-099", "COMPUTE", "INITIALIZE", "DISPLAY",
        "UNTIL", "VARYING", "WITH", "TEST", "FOREVER", "'IS'"}) {
    EXPECT_FALSE(ModernRules::MayLookAt(w)) << w;
  }
}

TEST(ModernPassTest, FirstHeadersAndTheBytesTheyStartWith) {
  // FirstHeaderAt on the start of a line, and the quick test on its first
  // byte that the plain-line reading and the tokenizer ask first: it never
  // passes over a header.
  struct Case {
    const char* line;
    bool header;
  };
  const Case cases[] = {
      {"PROGRAM-ID. X.", true},
      {"program-id x", true},
      {"Function-Id. F.", true},
      {"IDENTIFICATION DIVISION.", true},
      {"identification \t division", true},
      {"ID DIVISION.", true},
      {"Id Division", true},
      {"ID\r DIVISION", true},
      {"PROGRAM-ID", true},
      {"ID", false},  // its DIVISION is not on the line
      {"ID.DIVISION", false},
      {"IDENTIFICATION SECTION.", false},
      {"ID DIVISIONS.", false},
      {"PROGRAM-IDS. X.", false},
      {"PROGRAM-I. X.", false},
      {"FUNCTION X.", false},
      {"PROCEDURE DIVISION.", false},
      {"DIVISION.", false},
      {"$PROGRAM-ID. X.", false},
      {"I", false},
      {"", false},
  };
  for (const Case& c : cases) {
    const std::string line = c.line;
    SCOPED_TRACE(line);
    EXPECT_EQ(ModernRules::FirstHeaderAt(line.data(), line.size(), 0),
              c.header);
    // The same after blanks, and cut short of its end.
    const std::string indented = "   " + line;
    EXPECT_EQ(ModernRules::FirstHeaderAt(indented.data(), indented.size(), 3),
              c.header);
    if (c.header) {
      EXPECT_TRUE(ModernRules::MayStartFirstHeader(line[0]));
      EXPECT_FALSE(ModernRules::FirstHeaderAt(line.data(), 2, 0));
    }
  }
  int starts = 0;
  for (int b = 0; b < 256; ++b)
    starts += ModernRules::MayStartFirstHeader(static_cast<char>(b));
  EXPECT_EQ(starts, 6);  // I, P and F in either case
}

// A keyword after which a worker keeps no plain token must be a reserved
// word: any other word at a sentence's start may be a paragraph header,
// which the token after it tells.
TEST(ModernPassTest, KeywordsFollowedByNothingAreReservedWords) {
  int none_after = 0;
  for (const char* w :
       {"IF",           "ELSE",         "EVALUATE",    "WHEN",
        "SEARCH",       "NEXT",         "GOBACK",      "DEPENDING",
        "RESP",         "RESP2",        "NOHANDLE",    "HANDLE",
        "WHENEVER",     "END-OF-PAGE",  "EOP",         "INVALID",
        "ERROR",        "OVERFLOW",     "EXCEPTION",   "ESCAPE",
        "END-IF",       "END-EVALUATE", "END-SEARCH",  "END-PERFORM",
        "END-READ",     "END-WRITE",    "END-RETURN",  "END-REWRITE",
        "END-DELETE",   "END-START",    "END-ADD",     "END-SUBTRACT",
        "END-MULTIPLY", "END-DIVIDE",   "END-COMPUTE", "END-STRING",
        "END-UNSTRING", "END-CALL",     "END-ACCEPT",  "END-DISPLAY",
        "END-RECEIVE",  "LINKAGE",      "ENTRY",       "GO",
        "STOP"}) {
    SCOPED_TRACE(w);
    if (ModernRules::LookAhead(KeywordOf(w)) != 0) continue;
    ++none_after;
    EXPECT_TRUE(IsModernReservedWord(w));
  }
  EXPECT_GT(none_after, 30);
}

}  // namespace
}  // namespace trevica
