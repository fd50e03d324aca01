// The reading of REPLACING phrases and REPLACE statements: the pairs, the
// forms of operand, where the phrase ends, and what a malformed one keeps.
#include "modern/copy_replacing_phrase.h"

#include <string>

#include "gtest/gtest.h"
#include "test_support/copy_text.h"

namespace trevica {
namespace {

using Statement = ReplacingParser::Statement;

// The pairs as `MODE[from words]>[to words]`, then the error if any.
std::string Show(const ReplacingPhrase& p) {
  // Indexed by the number of the mode, so the order has to follow the Mode enum; a whole operand
  // has no prefix.
  static const char* const kModes[] = {"", "LEADING", "TRAILING", "TAG"};
  std::string out;
  if (p.off) out += "OFF ";
  for (const ReplacingPair& pair : p.pairs) {
    out += kModes[static_cast<int>(pair.mode)];
    out += "[";
    // The address test leaves out the space before the first word. For an empty operand the loop
    // body does not run, so element 0 is not touched.
    for (const PhraseWord& w : pair.from)
      out += (&w == &pair.from[0] ? "" : " ") + w.text;
    out += "]>[";
    for (const PhraseWord& w : pair.to)
      out += (&w == &pair.to[0] ? "" : " ") + w.text;
    out += "] ";
  }
  if (p.error)
    out += "error@" + std::to_string(p.error->line) + ": " + p.error->message;
  return out;
}

// |used| checks where reading stopped, which the pairs alone would not show.
struct Case {
  const char* rule;
  Statement statement;
  const char* text;  // what follows REPLACING or REPLACE
  const char* expected;
  std::size_t used;  // the tokens up to the period that ends the phrase
};

TEST(ReplacingParserTest, ReadsThePairsUpToThePeriod) {
  constexpr Statement kCopy = Statement::kCopyReplacing;
  constexpr Statement kReplace = Statement::kReplace;
  const Case cases[] = {
      {"pseudo-text over lines", kCopy, "==MOVE\n A== BY ==B==. X",
       "[MOVE A]>[B] ", 5},
      {"empty pseudo-text as replacement", kCopy, "==A== BY ====.", "[A]>[] ",
       4},
      {"delimiters glued to the words", kCopy, "==A==BY==B==.", "[A]>[B] ", 2},
      {"a word and a literal", kCopy, "ALPHA BY 'X'.", "[ALPHA]>['X'] ", 4},
      {"a literal in pseudo-text", kCopy, "==\"A\"== BY ==X\"41\"==.",
       "[\"A\"]>[X\"41\"] ", 6},
      {"a period inside pseudo-text", kCopy, "==A. B.== BY ==C.==. D",
       "[A . B .]>[C .] ", 6},
      {"LEADING and TRAILING", kCopy,
       "LEADING ==WS== BY ==LS== trailing ==-IN== BY ==-OUT==.",
       "LEADING[WS]>[LS] TRAILING[-IN]>[-OUT] ", 9},
      {"the tag form", kCopy, "==:TAG:== BY ==ACCT==.", "TAG[:TAG:]>[ACCT] ",
       4},
      {"colons split in pseudo-text", kCopy, "==X(1:N)== BY ==Y==.",
       "[X ( 1 : N )]>[Y] ", 8},
      {"several pairs", kCopy, "A BY B ==C== BY ==D==.", "[A]>[B] [C]>[D] ", 7},
      {"REPLACE OFF", kReplace, "OFF.", "OFF ", 2},
      {"REPLACE", kReplace, "==A== BY ==B==.", "[A]>[B] ", 4},
      // Faults: what is kept, and the line of the fault.
      {"BY missing", kCopy, "==A==\n ==B==. X",
       "error@2: BY expected in "
       "REPLACING phrase",
       3},
      {"pairs before the fault are kept", kCopy, "==A== BY ==B==\n C D. X",
       "[A]>[B] error@2: BY expected in REPLACING phrase", 6},
      {"the fault's period ends the phrase", kCopy, "A BY .",
       "error@1: operand expected after BY in REPLACING phrase", 3},
      {"a fault in pseudo-text skips to its end", kCopy, "X ==A. B== . Y",
       "error@1: BY expected in REPLACING phrase", 5},
      {"no operand", kCopy, ".",
       "error@1: operand expected in REPLACING "
       "phrase",
       1},
      {"LEADING of two words is dropped, the rest kept", kCopy,
       "LEADING ==A B== BY ==C==\n ==X== BY ==Y==.",
       "[X]>[Y] error@1: LEADING or TRAILING operand not one text word", 9},
      {"empty pseudo-text to replace", kCopy, "== ==\n BY ==X==.",
       "error@2: empty pseudo-text as the operand to replace", 5},
      {"REPLACE takes pseudo-text only", kReplace, "A BY B.",
       "error@1: pseudo-text expected in REPLACE statement", 4},
      {"REPLACE OFF then more", kReplace, "OFF X.",
       "OFF error@1: period expected after OFF in REPLACE statement", 3},
      {"pseudo-text not ended", kCopy, "==A== BY ==B\n C. D",
       "error@1: pseudo-text not ended", 6},
      {"the phrase not ended", kCopy,
       "==A== BY ==B==", "[A]>[B] error@1: REPLACING phrase not ended", 3},
  };
  // |rule| is added to both checks, so a failure names its row.
  for (const Case& c : cases) {
    std::size_t used = 0;
    ReplacingPhrase p = CopyPhrase(c.text, c.statement, &used);
    EXPECT_EQ(Show(p), c.expected) << c.rule;
    EXPECT_EQ(used, c.used) << c.rule;
  }
}

// Follows the answer and the pseudo-text flag token by token. The first two periods stand inside
// pseudo-text and do not end the phrase; the third, the ninth token, does, and X is not pushed.
TEST(ReplacingParserTest, ThePeriodEndsThePhraseOnlyOutsidePseudoText) {
  ReplacingParser parser(Statement::kCopyReplacing);
  std::vector<bool> ends, within;
  for (const HeldToken& t : CopyTokens("== A . == BY == . == . X")) {
    ends.push_back(parser.Push(t.View()));
    // Asked after Push, so an opening delimiter already counts as within and a closing one no
    // longer does.
    within.push_back(parser.in_pseudo_text());
    if (ends.back()) break;
  }
  EXPECT_EQ(ends, std::vector<bool>({false, false, false, false, false, false,
                                     false, false, true}));
  EXPECT_EQ(within, std::vector<bool>({true, true, true, false, false, true,
                                       true, false, false}));
}

// Look-ahead depends on operand 1 alone: three words outweigh the one of LEADING, and a tag needs
// 1 although its replacement has four words.
TEST(ReplacingParserTest, LongestOperandCountsTextWords) {
  EXPECT_EQ(
      CopyPhrase("==A B C== BY ==X== LEADING ==Q== BY ==R==.").LongestOperand(),
      3u);
  EXPECT_EQ(CopyPhrase("==:T:== BY ==X Y Z W==.").LongestOperand(), 1u);
  // The six are A, the opening parenthesis, 1, the colon, 2 and the closing parenthesis.
  EXPECT_EQ(CopyPhrase("==A(1:2)== BY ==X==.").LongestOperand(), 6u);
}

TEST(ReplacingParserTest, OverlongPseudoTextIsAFaultAndEndsWhereItCloses) {
  std::string text = "==";
  // The `<=` gives one word more than the limit, 513 in all, so the last one raises the fault.
  for (std::size_t i = 0; i <= ReplacingParser::kMaxOperandWords; ++i)
    text += " W";
  // The pair after the overlong one shows that reading went on from the closing delimiter: had the
  // rest been skipped to the period, `[A]>[B]` would be missing.
  text += " == BY ==X== ==A== BY ==B==.";
  ReplacingPhrase p = CopyPhrase(text);
  EXPECT_EQ(Show(p),
            "[A]>[B] error@1: pseudo-text longer than the words a reading "
            "keeps");
}

}  // namespace
}  // namespace trevica
