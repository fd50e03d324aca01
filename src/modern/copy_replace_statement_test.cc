// REPLACE statements in a target file's text: taken out, in force until
// the next one, REPLACE OFF or the end, after the COPY REPLACING.
#include "modern/copy_replace_statement.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "test_support/copy_text.h"

namespace trevica {
namespace {

// What one run leaves behind: the tokens that came through, shown as text, and the faults in the
// order they were reported.
struct Replaced {
  std::string text;
  std::vector<std::string> errors;
};

// Runs |text| through a ReplaceStatements into a log. Faults become strings such as "3: message",
// so a test compares line and wording at once.
Replaced Replace(const char* text) {
  Replaced run;
  TokenLog log;
  ReplaceStatements replace(TextEncoding::kUtf8, &log,
                            [&run](const PhraseError& e) {
                              run.errors.push_back(std::to_string(e.line) +
                                                   ": " + e.message);
                            });
  for (const HeldToken& t : CopyTokens(text, 1))
    replace.OnSourceToken(t.View());
  // Tokens may still be held for a longer operand, or a statement may still be open, so the log is
  // read after this call.
  replace.Finish();
  run.text = ShowTokens(log.tokens);
  return run;
}

// Where a match may not reach over the next REPLACE, the operand `A B` has met its A when the new
// statement comes. That A goes out unchanged, and the B behind the statement falls under the new
// rule.
TEST(ReplaceStatementsTest, EachIsInForceUntilTheNext) {
  struct Case {
    const char* rule;
    const char* text;
    const char* expected;
  } const cases[] = {
      {"REPLACE, another, then OFF",
       "A B. REPLACE ==A== BY ==X==. A B. REPLACE ==B== BY ==Y==. A B.\n"
       "REPLACE OFF. A B.",
       "A B . X B . A Y . A B ."},
      {"a REPLACE statement is not replaced by the one in force",
       "REPLACE ==A== BY ==B==. REPLACE ==A== BY ==C==. A", "C"},
      {"pseudo-text glued to the word REPLACE", "REPLACE==A==BY==B==. A a",
       "B B"},
      {"a match does not reach over the next REPLACE",
       "REPLACE ==A B== BY ==X==. A REPLACE ==C== BY ==D==. B A B", "A B A B"},
      {"a period in pseudo-text does not end the statement",
       "REPLACE ==A. B== BY ==C==. A. B A", "C A"},
      {"the word in any case", "replace ==a== by ==b==. A", "b"},
      {"a literal REPLACE is text", "'REPLACE' ==A==", "'REPLACE' ==A=="},
  };
  for (const auto& c : cases) {
    Replaced run = Replace(c.text);
    EXPECT_EQ(run.text, c.expected) << c.rule;
    // The message is built when the check fails, which is when |errors| has an element 0 to read.
    EXPECT_TRUE(run.errors.empty()) << c.rule << ": " << run.errors[0];
  }
}

TEST(ReplaceStatementsTest, MalformedStatementsAreReportedWhereTheyAre) {
  Replaced run = Replace("A.\nREPLACE ==A== BY ==B==\n  X Y. A X.");
  EXPECT_EQ(run.text, "A . B X .");
  EXPECT_EQ(run.errors, std::vector<std::string>(
                            {"3: pseudo-text expected in REPLACE statement"}));
  // The fault carries the line where the open pseudo-text began, and the unfinished statement
  // leaves nothing in the output.
  run = Replace("A.\nREPLACE ==A== BY ==B");
  EXPECT_EQ(run.text, "A .");
  EXPECT_EQ(run.errors, std::vector<std::string>({"2: pseudo-text not ended"}));
}

TEST(ReplaceStatementsTest, ComesAfterTheReplacingOfCopybooks) {
  // A copybook copied with REPLACING ==A== BY ==B==, within the text a
  // REPLACE ==B== BY ==C== and ==A== BY ==Z== holds for.
  TokenLog log;
  // The copied text reaches this object with A already turned into B, so its A comes out as C,
  // while the A outside the copy comes out as Z.
  ReplaceStatements replace(TextEncoding::kUtf8, &log, nullptr);
  for (const HeldToken& t :
       CopyTokens("REPLACE ==B== BY ==C== ==A== BY ==Z==. A", 1))
    replace.OnSourceToken(t.View());
  {
    ReplacingFilter copy(CopyPhrase("==A== BY ==B==."), TextEncoding::kUtf8,
                         &replace);
    for (const HeldToken& t : CopyTokens("A B\n  A", 2))
      copy.OnSourceToken(t.View());
    // The inner filter ends before more text goes straight to |replace|; a text word it still held
    // would otherwise come out behind that text.
    copy.Finish();
  }
  for (const HeldToken& t : CopyTokens("B", 1)) replace.OnSourceToken(t.View());
  replace.Finish();
  EXPECT_EQ(ShowTokens(log.tokens, true), "Z@1:1 C@2:1 C@2:1 C@2:2 C@1:1");
}

}  // namespace
}  // namespace trevica
