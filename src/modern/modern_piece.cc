#include "modern/modern_piece.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "modern/modern_plain_line.h"
#include "modern/modern_reserved_words.h"
#include "modern/modern_rules.h"

namespace trevica {

namespace {

// Keeps the tokens of a piece that can matter to the recognition.
class PieceSink final : public TokenSink {
 public:
  explicit PieceSink(PieceTokens* out) : out_(out) {}

  // The next plain word or literal is dropped.
  bool settled() const { return plain_left_ == 0 && !in_run_ && !pending_; }

  void OnToken(const Token& token) override {
    Take(token.kind, token.text, token.line, token.area_a);
  }

  void Take(TokenKind kind, std::string_view text, std::uint64_t line,
            bool area_a) {
    const bool word = kind == TokenKind::kWord;
    const bool word_or_literal = word || kind == TokenKind::kLiteral;
    // A keyword looked at only before a literal (MOVE) matters with the
    // literal after it, and a keyword looked at only within reach (TO)
    // right after that literal; elsewhere both are plain.
    const bool after_literal = literal_after_;
    literal_after_ = false;
    if (before_literal_) {
      before_literal_ = false;
      if (kind == TokenKind::kLiteral) {
        // Left out while settled: kept now that a literal follows it.
        if (pending_)
          Keep(pending_token_, std::string_view(pending_text_, pending_size_));
        plain_left_ =
            std::max(plain_left_,
                     before_kw_ == 0
                         ? ModernRules::LookAheadAtStart()
                         : ModernRules::LookAhead(
                               static_cast<ModernRules::Kw>(before_kw_)));
        literal_after_ = true;
      }
      pending_ = false;
    }
    // Once settled, most plain tokens are told from the keywords that
    // matter without looking them up.
    if (plain_left_ == 0 && !in_run_ && word_or_literal &&
        !(word && ModernRules::MayLookAt(text)) &&
        !(word && ModernRules::MayBeBeforeLiteral(text)))
      return;
    const ModernRules::Kw kw =
        word ? ModernRules::Classify(text) : ModernRules::kNoKeyword;
    // A word looked up for its size alone that is plain.
    if (plain_left_ == 0 && !in_run_ && word_or_literal &&
        ModernRules::Inert(kw))
      return;
    if (ModernRules::BeforeLiteral(kw)) {
      before_literal_ = true;
      before_kw_ = static_cast<std::uint8_t>(kw);
      if (plain_left_ == 0 && !in_run_) {
        pending_ = true;
        pending_token_ = {0,    0,      static_cast<std::uint32_t>(line),
                          kind, area_a, static_cast<std::uint8_t>(kw)};
        // A keyword's text: ModernRules::kLongestKeyword bytes at most.
        pending_size_ = text.size();
        std::memcpy(pending_text_, text.data(), text.size());
        return;
      }
    }
    const bool plain =
        word_or_literal &&
        (ModernRules::Inert(kw) || ModernRules::BeforeLiteral(kw) ||
         (ModernRules::InReach(kw) && !after_literal));
    const bool kept_in_run = in_run_;
    if (in_run_) EndOfRun(kind, text, kw);
    if (!plain) {
      plain_left_ = ModernRules::LookAhead(kw);
      if (ModernRules::UpToReservedWord(kw)) in_run_ = true;
    } else if (plain_left_ == 0) {
      if (!kept_in_run) return;
    } else if (plain_left_ != ModernRules::kEveryPlainToken) {
      --plain_left_;
    }
    Keep({0, 0, static_cast<std::uint32_t>(line), kind, area_a,
          static_cast<std::uint8_t>(kw)},
         text);
  }

  // The end of the piece: a keyword left out while settled is kept, as
  // the next piece may start with its literal.
  void Finish() {
    if (pending_)
      Keep(pending_token_, std::string_view(pending_text_, pending_size_));
    pending_ = false;
  }

 private:
  // Appends |t|, a word's or literal's with the text |text|.
  void Keep(PieceToken t, std::string_view text) {
    if (t.kind == TokenKind::kWord || t.kind == TokenKind::kLiteral) {
      t.text = static_cast<std::uint32_t>(out_->text.size());
      t.size = static_cast<std::uint32_t>(text.size());
      out_->text.append(text);
    }
    out_->tokens.push_back(t);
  }

  // Whether the token |kind| |text| (keyword |kw|) ends the run being
  // kept: the period, or a reserved word other than OF and IN
  // (ModernRules::UpToReservedWord). It is the run's last token.
  void EndOfRun(TokenKind kind, std::string_view text, ModernRules::Kw kw) {
    if (kind == TokenKind::kPeriod ||
        (kind == TokenKind::kWord && !ModernRules::GoesOnReceivers(kw) &&
         ModernRules::ReservedWord(text, kw)))
      in_run_ = false;
  }

  PieceTokens* out_;
  // The plain tokens still to keep: as many as the recognition may look
  // at after the last token that was not plain (ModernRules::LookAhead).
  int plain_left_ = ModernRules::LookAheadAtStart();
  // A run of tokens is kept whole (ModernRules::UpToReservedWord), to its
  // end; so at the piece's start, where the reading may be amid one.
  bool in_run_ = ModernRules::UpToReservedWordAtStart();
  // The last token was a keyword looked at only before a literal
  // (ModernRules::BeforeLiteral), |before_kw_|; met while settled, it is
  // |pending_|, kept only if the next token is a literal. The last two
  // tokens were such a keyword and its literal: |literal_after_|. At the
  // piece's start, where the tokens before are not known, both may hold.
  bool before_literal_ = true;
  bool literal_after_ = true;
  std::uint8_t before_kw_ = 0;  // none known: the most after any token
  bool pending_ = false;
  PieceToken pending_token_;
  char pending_text_[ModernRules::kLongestKeyword];
  std::size_t pending_size_ = 0;
};

// The first line feed in [p, end); there is one.
inline const char* LineEnd(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  for (; end - p >= 16; p += 16) {
    const unsigned feeds = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                       lf)));
    if (feeds != 0) return p + __builtin_ctz(feeds);
  }
#endif
  return static_cast<const char*>(
      std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
}

}  // namespace

bool HasHighByteOrEndMark(const char* data, std::size_t size) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i mark = _mm_set1_epi8(0x1A);
  for (; i + 64 <= size; i += 64) {
    __m128i high = _mm_setzero_si128(), marks = _mm_setzero_si128();
    for (int k = 0; k < 4; ++k) {
      const __m128i v =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 16 * k));
      high = _mm_or_si128(high, v);
      marks = _mm_or_si128(marks, _mm_cmpeq_epi8(v, mark));
    }
    if (_mm_movemask_epi8(_mm_or_si128(high, marks)) != 0) return true;
  }
#endif
  for (; i < size; ++i) {
    const unsigned char b = static_cast<unsigned char>(data[i]);
    if (b >= 0x80 || b == 0x1A) return true;
  }
  return false;
}

void TokenizePiece(const char* data, std::size_t size, bool free_format,
                   ModernTokenizer* tokenizer, PieceTokens* out,
                   bool drop_lines) {
  out->Clear();
  out->free_format = free_format;
  if (size == 0 || data[size - 1] != '\n' || HasHighByteOrEndMark(data, size))
    return;
  out->first_line_continues = ModernTokenizer::IsContinuationLine(data, size);
  tokenizer->Reset(free_format, ColumnRule::kCp932);
  PieceSink sink(out);
  const char* p = data;
  const char* const end = data + size;
  if (!drop_lines) {
    tokenizer->Feed(data, size, &sink);
    p = end;
  }
  PlainLineTokens line;
  // The line before was taken without the tokenizer, which so holds no
  // word of it that a continuation line could go on with.
  bool after_plain = false;
  while (p < end) {
    const char* lf = LineEnd(p, end);
    const std::size_t n = static_cast<std::size_t>(lf - p);
    const char* const next = lf + 1;
    // A line that the next one may continue is read by the tokenizer,
    // which holds its last word for it; so is the piece's last line, which
    // the next piece may continue. (Of a line with a CR before column 8,
    // whose column 7 is a later byte, below.)
    const bool continued = next == end || (end - next > 6 && next[6] == '-');
    // Most lines hold nothing the recognition looks at: they are only
    // counted; most others are plain lines, read without the tokenizer.
    LineTaken plain = LineTaken::kNotPlain;
    const char* text = p;  // what the tokens of |line| point into
    if (!continued && tokenizer->AtPlainLineStart(false)) {
      plain = ReadOrDropPlainLine(p, n, static_cast<std::size_t>(end - p),
                                  sink.settled(), &line);
      if (plain == LineTaken::kNotPlain && std::memchr(p, '\t', n) != nullptr)
        plain = ReadOrDropTabbedLine(p, n, sink.settled(), &line, &text);
    }
    if (plain == LineTaken::kNotPlain) {
      // A continuation line with a CR before column 8 after a plain line:
      // the piece is left to the reading in order.
      if (after_plain &&
          ModernTokenizer::IsContinuationLine(p, static_cast<std::size_t>(end -
                                                                          p)))
        return;
      tokenizer->Feed(p, n + 1, &sink);
      // The piece's last word stays held: the next piece may continue it.
      if (next != end && tokenizer->HoldsWord() &&
          !ModernTokenizer::IsContinuationLine(next, static_cast<std::size_t>(
                                                         end - next)))
        tokenizer->EmitHeldWord(&sink);
      after_plain = false;
    } else {
      if (plain == LineTaken::kDropped) {
        ++out->lines_dropped;
      } else {
        const std::uint64_t at = tokenizer->line();
        for (int i = 0; i < line.count; ++i) {
          const PlainLineTokens::Item& t = line.items[i];
          sink.Take(t.kind, std::string_view(text + t.at, t.size), at,
                    t.area_a);
        }
      }
      tokenizer->SkipLine();
      after_plain = true;
    }
    p = lf + 1;
  }
  sink.Finish();
  if (!tokenizer->EndsPlainPiece()) return;
  out->end = *tokenizer;
  out->in_order = false;
}

}  // namespace trevica
