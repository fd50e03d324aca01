// The replacing of text as a COPY statement's REPLACING phrase or a
// REPLACE statement asks, on a stream of tokens: a filter that takes
// tokens and passes them on to the next sink, replaced.
//
// Matching compares text words: a word split at its colons is its parts
// and its colons (each colon a text word); COBOL words match without
// regard to case, a literal only the same literal (prefix aside, the same
// quote and characters); the breaks between words do not matter. At each
// position the first pair whose operand matches wins, and what replaced
// it is not looked at again. A tag pair (`==:TAG:==`) replaces the tag
// inside every word that holds it, outside literals, before the other
// pairs look at the word (which they then do: `WS-:TAG:-REC` with a tag
// and LEADING ==WS== becomes `LS-ACCT-REC`, as GnuCOBOL has it). A
// replacement's tokens take the file, line and area A mark of the first token
// of the text they replace.
//
// The filter holds at most as many text words as the longest operand has,
// however long the stream. Filters stack: the filter of a nested
// copybook's REPLACING passes its tokens on to the filter of the COPY that
// brought in the copybook holding it, and so on out to the REPLACE
// statements (modern/copy_replace_statement.h).
#ifndef TREVICA_MODERN_COPY_REPLACING_H_
#define TREVICA_MODERN_COPY_REPLACING_H_

#include <cstddef>
#include <string>
#include <vector>

#include "core/program_model.h"
#include "modern/copy_replacing_phrase.h"
#include "modern/copy_token.h"

namespace trevica {

class ReplacingFilter final : public SourceTokenSink {
 public:
  // Replaces as |phrase| says; |encoding| tells which bytes are letters.
  ReplacingFilter(ReplacingPhrase phrase, TextEncoding encoding,
                  SourceTokenSink* sink);

  void OnSourceToken(const SourceToken& token) override;
  // The end of the text the phrase applies to: passes on what is held.
  void Finish();

  // The text words held, waiting for the words after them.
  std::size_t held() const { return size_; }
  const ReplacingPhrase& phrase() const { return phrase_; }

 private:
  struct Piece {
    HeldToken token;
    bool joined_prev = false;  // part of the same word as the one before
    bool joined_next = false;  // and the one after
  };

  // A word after the tag pairs: |text| replaces its text when it changed.
  bool ApplyTags(std::string_view word, std::string* text) const;
  // A word split at its colons.
  void TakeWord(const SourceToken& token);
  void TakePiece(const SourceToken& token, bool joined_prev, bool joined_next);
  bool MayStart(const SourceToken& token) const;
  bool Equal(const SourceToken& token, const PhraseWord& word) const;
  // Settles the piece that stands first in the buffer.
  void Step();
  void Pop(std::size_t n);
  Piece& At(std::size_t i) { return ring_[(head_ + i) % ring_.size()]; }
  void Emit(const SourceToken& token, bool joined_prev, bool joined_next);
  void FlushWord();

  ReplacingPhrase phrase_;
  TextEncoding encoding_;
  SourceTokenSink* sink_;
  bool has_tags_ = false;
  std::vector<std::string> tag_text_;  // a tag pair's replacement, as text

  std::vector<Piece> ring_;
  std::size_t head_ = 0;
  std::size_t size_ = 0;

  // A word of several pieces being put together again.
  HeldToken word_;
  bool word_open_ = false;
  std::string scratch_;
  std::string tagged_;
};

}  // namespace trevica

#endif  // TREVICA_MODERN_COPY_REPLACING_H_
