// What the fast paths of the --modern reader ask of the recognition's
// rules: which words are keywords, which of them a step looks at, how many
// plain tokens a step may still look at after a token that is not plain,
// and where a program's first header may stand. The rules themselves (the
// keyword table, the states and their steps, the first headers) are
// written once, side by side, in modern/modern_pass.cc, which defines all
// that is declared here; the workers' reading of pieces
// (modern/modern_piece.cc), the plain-line test (modern/modern_plain_line.cc)
// and the tokenizer's format rule (modern/modern_tokenizer.cc) ask these
// queries instead of knowing a keyword or a header of their own.
#ifndef TREVICA_MODERN_MODERN_RULES_H_
#define TREVICA_MODERN_MODERN_RULES_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace trevica {

struct ModernRules {
  // A keyword of the recognition; the keywords are listed in
  // modern/modern_pass.cc. Zero stands for none.
  enum class Kw : std::uint8_t;
  static constexpr Kw kNoKeyword{};
  static constexpr std::size_t kMaxKeywords = 128;
  static constexpr std::size_t kLongestKeyword = 14;  // bytes

  // The keyword |word| (a word token's text) is, if any.
  static Kw Classify(std::string_view word);

  // True for kNoKeyword and the keywords no step of the recognition looks
  // at (reserved words, and nothing more): a word that is one of them acts
  // as any other word, a plain one.
  static bool Inert(Kw kw) {
    return kTable.inert[static_cast<std::uint8_t>(kw)];
  }
  // The most plain words and literals in a row that a step may look at
  // after a token that is not plain: a keyword that is not Inert (|kw|),
  // or a period or parenthesis (kNoKeyword). A worker keeps that many and
  // leaves out the rest of the run, since they change nothing.
  static int LookAhead(Kw kw) {
    return kTable.look_ahead[static_cast<std::uint8_t>(kw)];
  }
  // A LookAhead that keeps every plain token up to the next token that is
  // not plain (the names of GO TO ... DEPENDING, of ALTER).
  static constexpr int kEveryPlainToken = 255;
  // The same at a piece's start, where the tokens before are not known:
  // the most after any token.
  static int LookAheadAtStart() { return kTable.look_ahead_at_start; }
  // True when after |kw| a step may look at every token up to the next
  // reserved word or the period (the receivers of a MOVE): a worker keeps
  // that run whole, however long, with the word or period that ends it. A
  // keyword for which GoesOnReceivers holds (OF, IN) does not end the run.
  // At a piece's start, UpToReservedWordAtStart.
  static bool UpToReservedWord(Kw kw) {
    return kTable.up_to_reserved[static_cast<std::uint8_t>(kw)];
  }
  static bool GoesOnReceivers(Kw kw) {
    return kTable.goes_on_receivers[static_cast<std::uint8_t>(kw)];
  }
  static bool UpToReservedWordAtStart() {
    return kTable.up_to_reserved_at_start;
  }

  // True for a keyword that a step looks at only when a literal follows
  // it (MOVE): a worker that has settled keeps it only with that literal,
  // and leaves out a line of plain words on which a word follows it.
  // MayLookAt is false for it; MayBeBeforeLiteral, which tells words
  // apart as MayLookAt does, is true.
  static bool BeforeLiteral(Kw kw) {
    return kTable.before_literal[static_cast<std::uint8_t>(kw)];
  }
  static bool MayBeBeforeLiteral(std::string_view word) {
    return MayBeIn(kTable.before_literal_second, word);
  }
  // True for a keyword that is not Inert but that a step looks at only
  // within the LookAhead of a keyword before it (TO, after MOVE and its
  // literal): never where a worker has settled, so the fast paths that
  // pass over a settled run pass over it too (MayLookAt is false for it).
  static bool InReach(Kw kw) {
    return kTable.in_reach[static_cast<std::uint8_t>(kw)];
  }
  // What the fast paths over a settled run must look at wherever it
  // stands (a BeforeLiteral keyword only where a literal may follow it).
  static bool MattersWhenSettled(Kw kw) {
    return !Inert(kw) && !InReach(kw) && !BeforeLiteral(kw);
  }

  // IsModernReservedWord(|word|) for a word that Classify finds |kw|: of a
  // keyword, known without looking the word up.
  static bool ReservedWord(std::string_view word, Kw kw);

  // False for a word that Classify certainly finds not MattersWhenSettled,
  // told by its length and first two letters alone; true for every keyword
  // that is, and for a few other words (such as CALC or LINE).
  static bool MayLookAt(std::string_view word) {
    return MayBeIn(kTable.second, word);
  }

  // False when no first header of a program (IDENTIFICATION DIVISION,
  // PROGRAM-ID and the like) starts with the byte |c|.
  static bool MayStartFirstHeader(char c) {
    const unsigned letter = static_cast<unsigned char>(c | 0x20) - 'a';
    return letter < 26 && ((kTable.first_header_letters >> letter) & 1u) != 0;
  }
  // True when a first header starts at |p[at]|, within the first |size|
  // bytes of a line.
  static bool FirstHeaderAt(const char* p, std::size_t size, std::size_t at);

  struct Table {
    bool inert[kMaxKeywords];
    std::uint8_t look_ahead[kMaxKeywords];
    std::uint8_t look_ahead_at_start;
    bool up_to_reserved[kMaxKeywords];
    bool goes_on_receivers[kMaxKeywords];
    bool up_to_reserved_at_start;
    bool before_literal[kMaxKeywords];
    bool in_reach[kMaxKeywords];
    // As |second|, of the BeforeLiteral keywords.
    std::uint32_t before_literal_second[kLongestKeyword + 1][26];
    // For each length and first letter of the keywords that matter when
    // settled, a bit for each second letter they have.
    std::uint32_t second[kLongestKeyword + 1][26];
    // A bit for each letter a first header starts with.
    std::uint32_t first_header_letters;
  };
  // Made from the rules in modern/modern_pass.cc.
  static const Table kTable;

 private:
  // True when |word|'s length, first and second letters are among the
  // |heads| of a set of keywords (a bit per second letter).
  static bool MayBeIn(const std::uint32_t (&heads)[kLongestKeyword + 1][26],
                      std::string_view word) {
    if (word.size() < 2 || word.size() > kLongestKeyword) return false;
    const unsigned first = static_cast<unsigned char>(word[0] | 0x20) - 'a';
    const unsigned second = static_cast<unsigned char>(word[1] | 0x20) - 'a';
    return first < 26 && second < 26 &&
           ((heads[word.size()][first] >> second) & 1u) != 0;
  }
};

}  // namespace trevica

#endif  // TREVICA_MODERN_MODERN_RULES_H_
