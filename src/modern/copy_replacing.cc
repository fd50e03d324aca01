/*
 * Matches the operands of a phrase against a stream of tokens, with a ring of held text words as
 * look-ahead, and writes the result to the next sink. A token has its tags replaced first, is then
 * split at its colons, and waits in the ring while the piece at the front could still begin an
 * operand. Settling that piece writes either a pair's replacement or the piece itself, and the way
 * out joins the pieces of one word again. The ring and the word being rebuilt outlive a call, so
 * Finish has to follow the last token.
 */
#include "modern/copy_replacing.h"

#include <algorithm>
#include <utility>

#include "core/names.h"

namespace trevica {

namespace {

using Mode = ReplacingPair::Mode;

// Literals are equal when their prefixes are the same name and the rest,
// from the opening quote on, is the same bytes.
bool SameLiteral(std::string_view a, std::string_view b,
                 TextEncoding encoding) {
  // By this rule x"4A" equals X"4A", but X"4a" does not, because the bytes from the quote on are
  // compared exactly.
  const std::size_t qa = a.find_first_of("'\"");
  const std::size_t qb = b.find_first_of("'\"");
  if (qa == std::string_view::npos || qb == std::string_view::npos)
    return a == b;
  return SameName(a.substr(0, qa), b.substr(0, qb), encoding) &&
         a.substr(qa) == b.substr(qb);
}

}  // namespace

ReplacingFilter::ReplacingFilter(ReplacingPhrase phrase, TextEncoding encoding,
                                 SourceTokenSink* sink)
    : phrase_(std::move(phrase)), encoding_(encoding), sink_(sink) {
  // Indexed like the pairs, with empty strings for those that are not tags, so ApplyTags can use a
  // pair's index here.
  tag_text_.resize(phrase_.pairs.size());
  for (std::size_t i = 0; i < phrase_.pairs.size(); ++i) {
    const ReplacingPair& p = phrase_.pairs[i];
    if (p.mode != Mode::kTag) continue;
    has_tags_ = true;
    for (const PhraseWord& w : p.to) {
      if (!tag_text_[i].empty()) tag_text_[i] += ' ';
      tag_text_[i] += w.text;
    }
  }
  // A phrase without pairs has a longest operand of 0; the ring still needs one slot, because At
  // and Pop take a remainder by its size.
  ring_.resize(std::max<std::size_t>(1, phrase_.LongestOperand()));
}

// Copies |word| to |text|, trying the tags in order at each colon. With `:TAG:` BY `ACCT`,
// `WS-:TAG:-REC` copies `WS-`, matches five bytes, then copies `-REC`. What was put in is not
// searched again, since |i| moves over |word| alone.
bool ReplacingFilter::ApplyTags(std::string_view word,
                                std::string* text) const {
  bool changed = false;
  text->clear();
  std::size_t i = 0;
  while (i < word.size()) {
    bool replaced = false;
    if (word[i] == ':') {
      for (std::size_t p = 0; p < phrase_.pairs.size() && !replaced; ++p) {
        const ReplacingPair& pair = phrase_.pairs[p];
        if (pair.mode != Mode::kTag) continue;
        const std::string& tag = pair.from[0].text;
        if (word.size() - i >= tag.size() &&
            SameName(word.substr(i, tag.size()), tag, encoding_)) {
          *text += tag_text_[p];
          i += tag.size();
          replaced = changed = true;
        }
      }
    }
    // A colon that begins no tag is copied by itself, so in `A::TAG:` the tag is still found at
    // the second colon and gives `A:ACCT`.
    if (!replaced) *text += word[i++];
  }
  return changed;
}

void ReplacingFilter::OnSourceToken(const SourceToken& token) {
  // Without a colon there is no tag to find and nothing to split, so the token is one piece joined
  // to no neighbour. Literals take this way too, whatever colons they hold.
  if (token.kind != TokenKind::kWord ||
      token.text.find(':') == std::string_view::npos) {
    TakePiece(token, false, false);
    return;
  }
  if (!has_tags_ || !ApplyTags(token.text, &tagged_)) {
    TakeWord(token);
    return;
  }
  // A tag's replacement of several words makes several words.
  SourceToken word = token;
  const std::string_view text = tagged_;
  std::size_t at = 0;
  // Cuts at the spaces the constructor put between words: `:T:-A` with the replacement `X Y` gives
  // X and `Y-A`. A word that was nothing but a tag with an empty replacement leaves no text, and
  // no token goes on.
  while (at < text.size()) {
    const std::size_t space = std::min(text.find(' ', at), text.size());
    if (space > at) {
      word.text = text.substr(at, space - at);
      TakeWord(word);
    }
    at = space + 1;
  }
}

// `A:B` becomes A, the colon and B; the two flags record on which sides a piece touches another,
// so that Emit can rebuild `A:B` if no pair changes it.
void ReplacingFilter::TakeWord(const SourceToken& token) {
  // The parts and colons of the word, each a text word.
  SourceToken piece = token;
  const std::string_view text = token.text;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text[at] == ':' ? at + 1 : text.find(':', at);
    end = std::min(end, text.size());
    piece.text = text.substr(at, end - at);
    TakePiece(piece, at > 0, end < text.size());
    at = end;
  }
}

void ReplacingFilter::TakePiece(const SourceToken& token, bool joined_prev,
                                bool joined_next) {
  // With nothing held, a token that cannot begin an operand goes straight on without a copy. When
  // something is held it has to queue, or it would overtake the pieces before it.
  if (size_ == 0 && !MayStart(token)) {
    Emit(token, joined_prev, joined_next);
    return;
  }
  Piece& p = At(size_++);
  p.token.Take(token);
  p.joined_prev = joined_prev;
  p.joined_next = joined_next;
  // Leaves a free slot for the next piece and, at the front, a piece that may begin an operand.
  // For the operand `A B` the ring has two slots: in the text A A B the second A fills it, the
  // first goes out unmatched, and B then completes the match.
  while (size_ >= ring_.size() || (size_ > 0 && !MayStart(At(0).token.View())))
    Step();
}

void ReplacingFilter::Finish() {
  while (size_ > 0) Step();
  // A word can still be open here: if `A:B` ends the text and a pair deletes B, `A:` is waiting
  // for a piece that does not come.
  FlushWord();
}

bool ReplacingFilter::Equal(const SourceToken& token,
                            const PhraseWord& word) const {
  if (token.kind != word.kind) return false;
  switch (token.kind) {
    case TokenKind::kWord:
      return SameName(token.text, word.text, encoding_);
    case TokenKind::kLiteral:
      return SameLiteral(token.text, word.text, encoding_);
    default:
      // Kinds other than words and literals match by kind alone, their text not compared.
      return true;
  }
}

// Tests just the first word of each operand. It must accept whatever Step could match, because
// TakePiece lets a refused token go by without trying the pairs. Tags are left out, having been
// applied before.
bool ReplacingFilter::MayStart(const SourceToken& token) const {
  for (const ReplacingPair& p : phrase_.pairs) {
    switch (p.mode) {
      case Mode::kWhole:
        if (Equal(token, p.from[0])) return true;
        break;
      case Mode::kLeading:
      case Mode::kTrailing: {
        const std::string& w = p.from[0].text;
        if (token.kind != TokenKind::kWord || token.text.size() < w.size())
          break;
        const std::size_t at =
            p.mode == Mode::kLeading ? 0 : token.text.size() - w.size();
        if (SameName(token.text.substr(at, w.size()), w, encoding_))
          return true;
        break;
      }
      case Mode::kTag:
        break;
    }
  }
  return false;
}

void ReplacingFilter::Step() {
  Piece& first = At(0);
  const SourceToken at = first.token.View();
  for (const ReplacingPair& p : phrase_.pairs) {
    if (p.mode == Mode::kTag) continue;
    if (p.mode == Mode::kWhole) {
      const std::size_t n = p.from.size();
      // A full ring is as long as the longest operand, so no match is given up here for want of
      // look-ahead; an operand whose beginning is held falls short only when the text ends.
      if (n > size_) continue;
      bool match = true;
      for (std::size_t i = 0; i < n && match; ++i)
        match = Equal(At(i).token.View(), p.from[i]);
      if (!match) continue;
      // |at| was taken from the first piece, so the replacement goes out before Pop gives up its
      // slot.
      for (const PhraseWord& w : p.to)
        Emit({w.kind, w.text, at.line, at.file, at.area_a}, false, false);
      Pop(n);
      return;
    }
    const std::string& w = p.from[0].text;
    if (at.kind != TokenKind::kWord || at.text.size() < w.size()) continue;
    const bool leading = p.mode == Mode::kLeading;
    // For TRAILING `-IN` BY `-OUT`, `REC-IN` has 6 bytes and the operand 3, so the cut is at 3 and
    // the result is `REC-OUT`.
    const std::size_t cut = leading ? 0 : at.text.size() - w.size();
    if (!SameName(at.text.substr(cut, w.size()), w, encoding_)) continue;
    const std::string_view to =
        p.to.empty() ? std::string_view() : std::string_view(p.to[0].text);
    scratch_.clear();
    if (leading) {
      scratch_ += to;
      scratch_ += at.text.substr(w.size());
    } else {
      scratch_ += at.text.substr(0, cut);
      scratch_ += to;
    }
    // A word that was all operand, with an empty replacement, disappears instead of going on as an
    // empty token.
    if (!scratch_.empty()) {
      SourceToken t = at;
      t.text = scratch_;
      Emit(t, first.joined_prev, first.joined_next);
    }
    Pop(1);
    return;
  }
  Emit(at, first.joined_prev, first.joined_next);
  Pop(1);
}

void ReplacingFilter::Pop(std::size_t n) {
  head_ = (head_ + n) % ring_.size();
  size_ -= n;
}

// Collects joined pieces in |word_| and sends them as one token when a piece without a right
// neighbour arrives. A piece that is not joined to the one before closes an open word first: if B
// in `A:B` is replaced by X as a whole operand, `A:` goes out and then X.
void ReplacingFilter::Emit(const SourceToken& token, bool joined_prev,
                           bool joined_next) {
  if (word_open_ && !joined_prev) FlushWord();
  if (word_open_) {
    word_.text += token.text;
    if (!joined_next) FlushWord();
    return;
  }
  if (joined_next) {
    word_.Take(token);
    word_open_ = true;
    return;
  }
  sink_->OnSourceToken(token);
}

void ReplacingFilter::FlushWord() {
  if (!word_open_) return;
  word_open_ = false;
  sink_->OnSourceToken(word_.View());
}

}  // namespace trevica
