// The operands of a COPY statement's REPLACING phrase and of a REPLACE
// statement, read from the tokens after the keyword up to the separator
// period that ends the statement:
//
//   operand BY operand ...      operand: ==pseudo-text==, a word, a literal
//   LEADING ==w== BY ==v==      TRAILING ==w== BY ==v==
//   OFF                         (REPLACE only)
//
// The tokenizer glues the pseudo-text delimiters to the words next to
// them (`==A==BY==B==` is one word, `=="X"` a literal); the reading here
// splits them off again. A REPLACE statement takes pseudo-text operands
// only. For colon tags (`==:TAG:==`) the tokenizer reads colons as part of
// words (ModernTokenizer::set_colons_in_words).
#ifndef TREVICA_MODERN_COPY_REPLACING_PHRASE_H_
#define TREVICA_MODERN_COPY_REPLACING_PHRASE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "modern/copy_token.h"

namespace trevica {

// A text word of an operand, as written.
struct PhraseWord {
  TokenKind kind = TokenKind::kWord;
  std::string text;
};

struct ReplacingPair {
  enum class Mode : std::uint8_t {
    kWhole,     // |from| is a run of text words
    kLeading,   // |from| is one word that starts a text word
    kTrailing,  // |from| is one word that ends a text word
    kTag,       // |from| is one word `:WORD:`, found inside text words
  };
  Mode mode = Mode::kWhole;
  // What operand 1 matches: its text words, a word with colons split into
  // the words and the colons between them (each colon a word ":").
  std::vector<PhraseWord> from;
  // Operand 2's tokens as written, nothing split; empty to delete.
  std::vector<PhraseWord> to;
};

// A fault in a phrase, where it was met.
struct PhraseError {
  std::uint32_t file = 0;
  std::uint64_t line = 0;
  std::string message;  // e.g. "BY expected in REPLACING phrase"
};

struct ReplacingPhrase {
  // The pairs in the order written; a malformed phrase keeps the pairs
  // read whole before the fault (and after it, when the fault was only in
  // what one pair held).
  std::vector<ReplacingPair> pairs;
  bool off = false;                  // REPLACE OFF
  std::optional<PhraseError> error;  // the first fault

  // The most text words of any pair's operand 1 (1 for LEADING, TRAILING
  // and tags): what a filter of this phrase looks ahead.
  std::size_t LongestOperand() const;
};

class ReplacingParser {
 public:
  enum class Statement : std::uint8_t { kCopyReplacing, kReplace };
  // Longer pseudo-text is a fault; its words are passed over to its end.
  static constexpr std::size_t kMaxOperandWords = 512;

  explicit ReplacingParser(Statement statement) : statement_(statement) {}

  // The next token after the word REPLACING (or REPLACE). Returns true
  // when the token was the separator period that ends the statement: the
  // phrase is complete and the token belongs to it.
  bool Push(const SourceToken& token);
  // The text ended before that period: keeps the pairs read whole and
  // notes that the phrase was not ended.
  void Finish();
  // Within pseudo-text: a period or COPY there belongs to the text.
  bool in_pseudo_text() const {
    return pseudo_ != nullptr || (state_ == State::kSkip && skip_in_pseudo_);
  }
  bool done() const { return state_ == State::kDone; }

  const ReplacingPhrase& phrase() const { return phrase_; }
  ReplacingPhrase TakePhrase() { return std::move(phrase_); }

 private:
  enum class State : std::uint8_t {
    kFrom,      // operand 1, or the period after the last pair
    kLeadFrom,  // the pseudo-text after LEADING or TRAILING
    kBy,
    kTo,
    kOff,   // the period after OFF
    kSkip,  // after a fault, to the period
    kDone,
  };
  struct Item {
    bool delimiter = false;  // `==`
    TokenKind kind = TokenKind::kWord;
    std::string_view text;
  };

  void Take(const Item& item, const SourceToken& token);
  // The item |item| begins or ends pseudo-text, or is a word of it.
  void PseudoText(const Item& item, const SourceToken& token);
  void EndPair(const SourceToken& token);
  void Fault(const SourceToken& token, std::string message, bool skip);

  Statement statement_;
  State state_ = State::kFrom;
  ReplacingPhrase phrase_;
  ReplacingPair pair_;
  std::vector<PhraseWord>* pseudo_ = nullptr;  // the pseudo-text being read
  bool pair_bad_ = false;        // the pair being read is dropped at its end
  bool skip_in_pseudo_ = false;  // kSkip within pseudo-text
  bool from_is_pseudo_ = false;
  bool lead_mode_ = false;
  std::uint32_t open_file_ = 0;  // where the open pseudo-text began
  std::uint64_t open_line_ = 0;
  bool any_token_ = false;
  std::uint32_t first_file_ = 0;
  std::uint64_t first_line_ = 0;
};

}  // namespace trevica

#endif  // TREVICA_MODERN_COPY_REPLACING_PHRASE_H_
