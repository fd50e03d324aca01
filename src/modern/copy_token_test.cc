// Colons in words: what the tokenizer hands over when it reads them so,
// and that the words split at their colons again are what it reads when
// colons separate words.
#include "modern/copy_token.h"

#include <random>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "test_support/copy_text.h"

namespace trevica {
namespace {

TEST(CopyTokenTest, ColonsStayInTheirWords) {
  struct Case {
    const char* text;
    const char* expected;
  } const cases[] = {
      {"WS-:TAG:-REC", "WS-:TAG:-REC"},
      {":TAG:", ":TAG:"},
      {"==:TAG:==", "==:TAG:=="},
      {"F(1:2)", "F ( 1:2 )"},
      {"A : B", "A : B"},
      {"'A:B' X:'C' A:X'41'", "'A:B' X: 'C' A: X'41'"},
      {"A:. B", "A: . B"},
  };
  for (const Case& c : cases)
    for (bool fixed : {false, true})
      EXPECT_EQ(ShowTokens(CopyTokens(c.text, 0, fixed)), c.expected)
          << c.text << (fixed ? " fixed" : " free");
}

// The tokens as the reading after the replacements gets them.
std::string Show(const std::vector<HeldToken>& tokens, bool area_a) {
  std::string out;
  for (const HeldToken& t : tokens) {
    out += std::to_string(static_cast<int>(t.kind)) + "|" + t.text + "|" +
           std::to_string(t.line) + (area_a && t.area_a ? "A" : "") + " ";
  }
  return out;
}

TEST(CopyTokenTest, WordsSplitAtColonsReadAsWithColonsSeparating) {
  const char* const bits[] = {"A",        ":", "::", "B-C", " ", " ",
                              "'X:Y'",    "(", ")",  ". ",  ".", "\n",
                              "*> C:D\n", "1", ",",  "="};
  std::mt19937 random(11);
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    for (int n = static_cast<int>(random() % 30); n > 0; --n)
      text += bits[random() % std::size(bits)];
    for (bool fixed : {false, true}) {
      TokenLog split_log;
      ColonSplitter split(&split_log);
      for (const HeldToken& t : CopyTokens(text, 0, fixed))
        split.OnSourceToken(t.View());
      // A piece after a colon keeps its word's area A mark, where reading
      // it alone marks it by its own column: in fixed format the marks
      // may differ there.
      EXPECT_EQ(Show(split_log.tokens, !fixed),
                Show(CopyTokens(text, 0, fixed, true), !fixed))
          << (fixed ? "fixed: " : "free: ") << text;
    }
  }
}

}  // namespace
}  // namespace trevica
