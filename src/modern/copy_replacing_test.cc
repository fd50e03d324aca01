// The replacing filter on text read by the tokenizer: each case names a
// REPLACING phrase and a text, and what the text becomes as the reading
// after the replacements gets it (words split at their colons again).
#include "modern/copy_replacing.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "test_support/copy_text.h"

namespace trevica {
namespace {

// The rule labels a failure, and expected is what ShowTokens prints: tokens with one space between
// them, so the text "MOVE A." is expected as "MOVE A .".
struct Case {
  const char* rule;
  const char* phrase;  // the text after REPLACING, its period included
  const char* text;
  const char* expected;
};

// The text is read as file 1, and lines asks ShowTokens for the file and line after each token, as
// in "A@1:1".
std::string Replaced(const char* phrase, const char* text, bool lines = false) {
  ReplacingPhrase p = CopyPhrase(phrase);
  EXPECT_FALSE(p.error) << phrase << ": " << p.error->message;
  TokenLog log;
  ColonSplitter split(&log);
  ReplacingFilter filter(std::move(p), TextEncoding::kUtf8, &split);
  for (const HeldToken& t : CopyTokens(text, 1)) filter.OnSourceToken(t.View());
  // The filter holds words that may begin a match, so the log is complete only after this: with
  // the operand "A B C" and a text ending in "A B", those two words come out here.
  filter.Finish();
  return ShowTokens(log.tokens, lines);
}

TEST(ReplacingFilterTest, ReplacesAsThePhraseSays) {
  // In "overlapping starts", A A B fails at the first A of "A A A B A", as the third word is not
  // B, but matches from the second. The result "A X A" shows that words held for a failed match
  // are tried again as starts.
  const Case cases[] = {
      {"pseudo-text of several words, across line breaks",
       "==MOVE A TO B== BY ==DISPLAY X==.", "MOVE\n   A\n TO   B. MOVE A.",
       "DISPLAY X . MOVE A ."},
      {"empty pseudo-text deletes", "==A== BY ====.", "MOVE A TO B",
       "MOVE TO B"},
      {"pseudo-text of a space deletes", "==A== BY == ==.", "A A B", "B"},
      {"a word, without regard to case", "ALPHA BY BETA.",
       "alpha Alpha-1 ALPHA", "BETA Alpha-1 BETA"},
      {"pseudo-text without regard to case", "==perform x== BY ==PERFORM Y==.",
       "PERFORM X", "PERFORM Y"},
      {"a literal matches the same quote and characters", "\"ABC\" BY \"XYZ\".",
       "'ABC' \"ABC\" \"abc\"", "'ABC' \"XYZ\" \"abc\""},
      {"a literal with doubled quotes", "\"IT\"\"S\" BY \"OK\".",
       "\"IT\"\"S\" 'IT''S'", "\"OK\" 'IT''S'"},
      {"a hexadecimal literal, its prefix in either case",
       "X\"41\" BY X\"42\".", "x\"41\" X\"41\" \"41\"",
       "X\"42\" X\"42\" \"41\""},
      {"LEADING", "LEADING ==WS== BY ==LS==.", "WS-A ws-b XWS-C WS",
       "LS-A LS-b XWS-C LS"},
      {"TRAILING", "TRAILING ==-IN== BY ==-OUT==.", "REC-IN REC-IN-X -IN",
       "REC-OUT REC-IN-X -OUT"},
      {"LEADING by nothing deletes the whole word it is",
       "LEADING ==X-== BY == ==.", "X-A X- Y", "A Y"},
      {"the tag inside a word, outside literals", "==:TAG:== BY ==ACCT==.",
       "01 WS-:TAG:-REC. 05 :tag:-ID. MOVE ':TAG:' TO :TAG:",
       "01 WS-ACCT-REC . 05 ACCT-ID . MOVE ':TAG:' TO ACCT"},
      {"the tag more than once in a word", "==:T:== BY ==X==.", "A:T:B:T:C",
       "AXBXC"},
      {"a tag's word is then looked at by the other pairs",
       "==:T:== BY ==A== ==A== BY ==B==.", "A :T: X", "B B X"},
      {"the tag, then LEADING", "LEADING ==WS== BY ==LS== ==:T:== BY ==A==.",
       "WS-:T:-REC", "LS-A-REC"},
      {"the tag by nothing", "==:T:== BY ====.", "WS-:T:-REC :T:", "WS--REC"},
      {"a colon is a text word of its own", "==LEN== BY ==5==.",
       "MOVE X(1:LEN) TO Y", "MOVE X ( 1 5 ) TO Y"},
      {"colons in the operand", "==1:LEN== BY ==2:N==.",
       "X(1:LEN) X(1 : LEN) X(1 LEN)", "X ( 2 N ) X ( 2 N ) X ( 1 LEN )"},
      {"parentheses are text words", "==(1)== BY ==(2)==.", "X(1) X (1)",
       "X ( 2 ) X ( 2 )"},
      {"a period ends the pseudo-text's last word", "==TO B.== BY ==TO C.==.",
       "MOVE A TO B. MOVE A TO B STOP RUN.",
       "MOVE A TO C . MOVE A TO B STOP RUN ."},
      {"delimiters glued to BY", "==A==BY==B==.", "A", "B"},
      {"the first operand that matches wins",
       "==A B== BY ==1== ==A== BY ==2==.", "A B A C", "1 2 C"},
      {"the first operand wins, the other order",
       "==A== BY ==2== ==A B== BY ==1==.", "A B A C", "2 B 2 C"},
      {"a replacement is not looked at again",
       "==A== BY ==B A== ==B== BY ==C==.", "A B", "B A C"},
      {"a match cut by the end of the text", "==A B C== BY ==X==.",
       "A B C Q A B", "X Q A B"},
      {"overlapping starts", "==A A B== BY ==X==.", "A A A B A", "A X A"},
      {"several pairs", "==A== BY ==B== LEADING ==P-== BY ==Q-== X BY Y.",
       "A P-1 X Z", "B Q-1 Y Z"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Replaced(c.phrase, c.text), c.expected) << c.rule;
}

TEST(ReplacingFilterTest,
     ReplacementTokensTakeTheFileAndLineOfWhatTheyReplace) {
  // Lines 1 to 4 of file 1; the replacement comes from a phrase read from
  // file 0.
  EXPECT_EQ(Replaced("==B\n C== BY ==X Y Z==.", "A\nB\n C D\nB", true),
            "A@1:1 X@1:2 Y@1:2 Z@1:2 D@1:3 B@1:4");
  // Here part of a word changes, and the word keeps its own line.
  EXPECT_EQ(Replaced("LEADING ==B== BY ==Q==.", "A\n  B-1", true),
            "A@1:1 Q-1@1:2");
  EXPECT_EQ(Replaced("==:T:== BY ==R==.", "A\n  W-:T:", true), "A@1:1 W-R@1:2");
}

TEST(ReplacingFilterTest, AreaAMarkOfTheReplacedTokenGoesOnTheReplacement) {
  ReplacingPhrase p = CopyPhrase("==OLD-PARA== BY ==NEW-PARA==.");
  TokenLog log;
  ReplacingFilter filter(std::move(p), TextEncoding::kUtf8, &log);
  // The last argument reads the text as fixed format, in which the first OLD-PARA gets an area A
  // mark and the one after MOVE gets none.
  for (const HeldToken& t : CopyTokens("OLD-PARA.\n    MOVE OLD-PARA", 1, true))
    filter.OnSourceToken(t.View());
  filter.Finish();
  // Stops the test if the tokens differ, because the marks are then read by index: token 3 is the
  // NEW-PARA after MOVE.
  ASSERT_EQ(ShowTokens(log.tokens), "NEW-PARA . MOVE NEW-PARA");
  EXPECT_TRUE(log.tokens[0].area_a);
  EXPECT_FALSE(log.tokens[3].area_a);
}

TEST(ReplacingFilterTest, FiltersStackInnerFirst) {
  // The REPLACING of a nested copybook, then that of the COPY that brought
  // in the copybook holding it.
  TokenLog log;
  // Declared before inner, which hands its tokens to this filter through a pointer.
  ReplacingFilter outer(CopyPhrase("==A== BY ==Z== ==B== BY ==C==."),
                        TextEncoding::kUtf8, &log);
  ReplacingFilter inner(CopyPhrase("==A== BY ==B==."), TextEncoding::kUtf8,
                        &outer);
  // Outer copybook text, then the nested copybook's, then the outer's.
  for (const HeldToken& t : CopyTokens("A B", 1)) outer.OnSourceToken(t.View());
  // The nested copybook's A becomes B in inner and then C in outer, while the outer copybook's own
  // A goes straight to Z.
  for (const HeldToken& t : CopyTokens("A B", 2)) inner.OnSourceToken(t.View());
  // Finished before outer gets more text, so that words inner may still hold stay ahead of the
  // last A.
  inner.Finish();
  for (const HeldToken& t : CopyTokens("A", 1)) outer.OnSourceToken(t.View());
  outer.Finish();
  EXPECT_EQ(ShowTokens(log.tokens, true), "Z@1:1 C@1:1 C@2:1 C@2:1 Z@1:1");
}

TEST(ReplacingFilterTest, HoldsNoMoreWordsThanTheLongestOperand) {
  TokenLog log;
  // Counts the tokens without storing them. No input word is X, so an X can come only from the A A
  // B pair.
  struct Count final : SourceTokenSink {
    void OnSourceToken(const SourceToken& t) override {
      ++n;
      replaced += t.text == "X";
    }
    std::size_t n = 0, replaced = 0;
  } count;
  ReplacingFilter filter(CopyPhrase("==A A B== BY ==X== ==C== BY ==D==."),
                         TextEncoding::kUtf8, &count);
  const std::string words[] = {"A", "B", "C", "A:A", "E"};
  std::mt19937 random(7);
  std::size_t most = 0;
  SourceToken t;
  for (int i = 0; i < 1000000; ++i) {
    t.text = words[random() % 5];
    t.line = static_cast<std::uint64_t>(i);
    filter.OnSourceToken(t);
    most = std::max(most, filter.held());
  }
  filter.Finish();
  // The bound is the three words of A A B, the longest operand, and must not grow with the number
  // of words fed in.
  EXPECT_LE(most, 3u);
  EXPECT_EQ(filter.held(), 0u);
  EXPECT_GT(count.replaced, 0u);
  // A match turns three words into one, and A A B is too rare in this random text to halve the
  // output, so a lower count would mean that words were lost.
  EXPECT_GT(count.n, 500000u);
}

// The plain reading of a whole text to check the filter against: the
// tags in each word, the words split at their colons, the pairs tried at
// each text word in order, the words put together again.
struct Plain {
  TokenKind kind;
  std::string text;
  std::uint64_t line;
  // Whether the piece touched a neighbour inside one word. "A:B" gives A joined to the next, the
  // colon joined on both sides, and B joined to the previous.
  bool joined_prev, joined_next;
};

bool PlainEqual(const Plain& a, const PhraseWord& w) {
  if (a.kind != w.kind) return false;
  // Periods, parentheses and other such tokens are equal by kind alone.
  if (a.kind != TokenKind::kWord && a.kind != TokenKind::kLiteral) return true;
  // Equal sizes also keep the loop below inside w.text.
  if (a.text.size() != w.text.size()) return false;
  for (std::size_t i = 0; i < a.text.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a.text[i])) !=
        std::toupper(static_cast<unsigned char>(w.text[i])))
      return false;
  return true;
}

// The length does not change, so a position found in the upper-case copy is the same position in
// the text as written.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(c));
  return s;
}

// Has the whole text in memory, so looking ahead is plain indexing where the filter must hold
// words back. The result carries file and line, so a token with the right text but the wrong
// origin also counts as a difference.
std::string PlainReplace(const ReplacingPhrase& phrase,
                         const std::vector<HeldToken>& in) {
  using Mode = ReplacingPair::Mode;
  std::vector<Plain> pieces;
  for (const HeldToken& t : in) {
    std::string text = t.text;
    bool tagged = false;
    if (t.kind == TokenKind::kWord) {
      // At each position the first tag pair whose tag stands there.
      const std::string up = Upper(text);
      std::string out;
      std::size_t at = 0;
      while (at < text.size()) {
        bool hit = false;
        for (const ReplacingPair& p : phrase.pairs) {
          // Read before the mode is looked at, so every pair needs at least one word in from.
          const std::string tag = Upper(p.from[0].text);
          if (p.mode != Mode::kTag || up.compare(at, tag.size(), tag) != 0)
            continue;
          for (const PhraseWord& w : p.to)
            out += (&w == &p.to[0] ? "" : " ") + w.text;
          // Moves past the tag in the source text, so what was just put in is not searched for
          // tags again. With :T: BY R, "X-:t:-A" becomes "X-R-A".
          at += tag.size();
          hit = tagged = true;
          break;
        }
        if (!hit) out += text[at++];
      }
      text = out;
    }
    std::vector<std::string> parts = {text};
    // A tagged word is cut again at spaces, as its replacement may hold several words. If nothing
    // is left of it, as when :T: is replaced by nothing, parts stays empty and the word
    // disappears.
    if (tagged) {
      parts.clear();
      std::size_t at = 0;
      while (at < text.size()) {
        std::size_t sp = std::min(text.find(' ', at), text.size());
        if (sp > at) parts.push_back(text.substr(at, sp - at));
        at = sp + 1;
      }
    }
    for (const std::string& part : parts) {
      // A literal is one text word even with a colon in it, so it is not split.
      if (t.kind != TokenKind::kWord) {
        pieces.push_back({t.kind, part, t.line, false, false});
        continue;
      }
      std::size_t at = 0;
      while (at < part.size()) {
        // A colon is a piece of its own, and other pieces run up to the next colon or the end.
        // "B:A:" gives B, colon, A, colon.
        std::size_t end = part[at] == ':' ? at + 1 : part.find(':', at);
        end = std::min(end, part.size());
        pieces.push_back({t.kind, part.substr(at, end - at), t.line, at > 0,
                          end < part.size()});
        at = end;
      }
    }
  }
  std::vector<Plain> out;
  // The step is left to the body: a whole match moves i by the length of its operand, the other
  // outcomes by one.
  for (std::size_t i = 0; i < pieces.size();) {
    const Plain& first = pieces[i];
    bool done = false;
    for (const ReplacingPair& p : phrase.pairs) {
      // Once a pair has matched, i has moved on while first still names the old piece, so the
      // remaining pairs must be passed over. Tag pairs had their turn in the first pass.
      if (done || p.mode == Mode::kTag) continue;
      if (p.mode == Mode::kWhole) {
        // An operand longer than what is left of the text cannot match, and comparing it would
        // read past the end of pieces.
        if (i + p.from.size() > pieces.size()) continue;
        bool match = true;
        for (std::size_t k = 0; k < p.from.size(); ++k)
          match = match && PlainEqual(pieces[i + k], p.from[k]);
        if (!match) continue;
        // The new words are joined to nothing. With a colon replaced by R, "A:B" becomes the three
        // words A, R and B.
        for (const PhraseWord& w : p.to)
          out.push_back({w.kind, w.text, first.line, false, false});
        i += p.from.size();
        done = true;
        continue;
      }
      const std::string w = Upper(p.from[0].text);
      const std::string up = Upper(first.text);
      // The size test also keeps the subtraction for cut from wrapping below zero.
      if (first.kind != TokenKind::kWord || up.size() < w.size()) continue;
      const bool leading = p.mode == Mode::kLeading;
      // Where the compared part begins. For TRAILING B BY R on "A-B" it is 3 - 1 = 2, so "A-" is
      // kept and the result is "A-R".
      const std::size_t cut = leading ? 0 : up.size() - w.size();
      if (up.compare(cut, w.size(), w) != 0) continue;
      std::string to = p.to.empty() ? "" : p.to[0].text;
      std::string text = leading ? to + first.text.substr(w.size())
                                 : first.text.substr(0, cut) + to;
      // A piece replaced by nothing is dropped, but i still moves past it.
      if (!text.empty())
        out.push_back({first.kind, text, first.line, first.joined_prev,
                       first.joined_next});
      ++i;
      done = true;
    }
    if (!done) out.push_back(pieces[i++]);
  }
  // Put together again, then split at colons as the reading gets them.
  std::vector<HeldToken> joined;
  bool open = false;
  for (const Plain& p : out) {
    // Both sides must agree to join: a piece that was joined to its previous one starts a new word
    // if a whole replacement now stands before it.
    if (open && p.joined_prev) {
      joined.back().text += p.text;
    } else {
      // File 1 and no area A mark, as the random test gives its own tokens.
      joined.push_back({p.kind, p.text, p.line, 1, false});
    }
    open = p.joined_next;
  }
  // The same splitter that the test puts behind the filter, so both results are compared in the
  // same form.
  TokenLog log;
  ColonSplitter split(&log);
  for (const HeldToken& t : joined) split.OnSourceToken(t.View());
  return ShowTokens(log.tokens, true);
}

TEST(ReplacingFilterTest, AgreesWithAPlainReadingOfTheWholeText) {
  // Operands and replacements of whole pairs are drawn from here. R is included because tags are
  // replaced by R, which lets a whole pair match what a tag has put in.
  const std::vector<PhraseWord> words = {
      {TokenKind::kWord, "A"},      {TokenKind::kWord, "a"},
      {TokenKind::kWord, "B"},      {TokenKind::kWord, "C-D"},
      {TokenKind::kWord, ":"},      {TokenKind::kWord, "A-B"},
      {TokenKind::kLiteral, "'A'"}, {TokenKind::kLiteral, "\"A\""},
      {TokenKind::kPeriod, "."},    {TokenKind::kOpenParen, "("},
      {TokenKind::kWord, "R"},
  };
  const std::vector<std::string> text_words = {"A",    "a",   "B",   "C-D",
                                               "A-B",  "A:B", ":T:", "X-:t:-A",
                                               "B:A:", ":A",  "'A'", "\"A\"",
                                               ".",    "("};
  // The fixed seed makes a failing round repeatable. An added or removed draw changes the rounds
  // after it.
  std::mt19937 random(2027);
  for (int round = 0; round < 3000; ++round) {
    ReplacingPhrase phrase;
    const int pairs = 1 + static_cast<int>(random() % 4);
    for (int k = 0; k < pairs; ++k) {
      ReplacingPair p;
      // Three of the six values fall to the default, so about half of the pairs are whole ones,
      // with operands of one to four words.
      switch (random() % 6) {
        case 0:
          p.mode = ReplacingPair::Mode::kLeading;
          p.from = {{TokenKind::kWord, random() % 2 ? "A" : "C"}};
          break;
        case 1:
          p.mode = ReplacingPair::Mode::kTrailing;
          p.from = {{TokenKind::kWord, random() % 2 ? "B" : "D"}};
          break;
        case 2:
          p.mode = ReplacingPair::Mode::kTag;
          // No text word contains ":T:B:", but two contain ":T:" in some case, so this tag tries a
          // match that begins well and then fails.
          p.from = {{TokenKind::kWord, random() % 2 ? ":T:" : ":T:B:"}};
          break;
        default:
          for (int n = 1 + static_cast<int>(random() % 4); n > 0; --n)
            p.from.push_back(words[random() % words.size()]);
      }
      const int to = static_cast<int>(random() % 3);
      for (int n = 0; n < to; ++n)
        p.to.push_back(p.mode == ReplacingPair::Mode::kWhole
                           ? words[random() % words.size()]
                           : PhraseWord{TokenKind::kWord, n ? "Q" : "R"});
      // PlainReplace uses just the first replacement word for LEADING and TRAILING, so these pairs
      // must not have a second.
      if (p.mode != ReplacingPair::Mode::kWhole && p.to.size() > 1)
        p.to.resize(1);
      phrase.pairs.push_back(std::move(p));
    }
    std::vector<HeldToken> text;
    const int n = static_cast<int>(random() % 40);
    for (int i = 0; i < n; ++i) {
      const std::string& w = text_words[random() % text_words.size()];
      // The kinds must agree with those in words above, because PlainEqual compares kinds before
      // text.
      TokenKind kind = w[0] == '\'' || w[0] == '"' ? TokenKind::kLiteral
                       : w == "."                  ? TokenKind::kPeriod
                       : w == "("                  ? TokenKind::kOpenParen
                                                   : TokenKind::kWord;
      // Each word gets its own line number, so the line shown with a token tells which source word
      // it came from.
      text.push_back({kind, w, static_cast<std::uint64_t>(i + 1), 1, false});
    }
    const std::string expected = PlainReplace(phrase, text);
    TokenLog log;
    ColonSplitter split(&log);
    ReplacingFilter filter(phrase, TextEncoding::kUtf8, &split);
    for (const HeldToken& t : text) filter.OnSourceToken(t.View());
    filter.Finish();
    ASSERT_EQ(ShowTokens(log.tokens, true), expected) << "round " << round;
  }
}

}  // namespace
}  // namespace trevica
