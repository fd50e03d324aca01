// The tokens of a COBOL source as --modern reads it: words, literals,
// separator periods and parentheses, with the line each one starts on.
// Takes the file's bytes in pieces of any size and never holds a line:
// it knows fixed and free format, comment and debugging lines, `*>`
// comments, continued literals and words, and the `>>` and `$SET`
// directives that switch the format.
#ifndef TREVICA_MODERN_MODERN_TOKENIZER_H_
#define TREVICA_MODERN_MODERN_TOKENIZER_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace trevica {

enum class TokenKind { kWord, kLiteral, kPeriod, kOpenParen, kCloseParen };

struct Token {
  TokenKind kind = TokenKind::kWord;
  // The bytes as written (a literal with its quotes and any prefix such as
  // X); valid only during the call that hands the token over.
  std::string_view text;
  std::uint64_t line = 0;  // the file line it starts on, from 1
  // Starts in area A (columns 8 to 11) of a fixed-format line, or
  // anywhere on a free-format line.
  bool area_a = false;
};

class TokenSink {
 public:
  virtual void OnToken(const Token& token) = 0;

 protected:
  ~TokenSink() = default;
};

// How bytes of 0x80 and above take display columns. A double-width
// character takes two columns in either encoding, so a UTF-8 file reads
// like its Shift-JIS twin: in UTF-8 every non-ASCII character but the
// half-width katakana U+FF61..U+FF9F takes two; in code page 932 a lead
// byte and its trail byte take two and any other byte one.
enum class ColumnRule { kUtf8, kCp932 };

class ModernTokenizer {
 public:
  // Words and literals longer than this are cut here.
  static constexpr std::size_t kMaxWord = 1024;
  // A directive or a program's first header is recognised when it begins
  // within this many bytes of the start of its line.
  static constexpr std::size_t kHeadBytes = 256;

  // Ready for a new file, in free format from the start when |free_format|.
  void Reset(bool free_format, ColumnRule rule);
  void set_rule(ColumnRule rule) { rule_ = rule; }
  // After Reset: a colon goes on the word it stands in (`WS-:TAG:-REC` is
  // one word, `:TAG:` one word) instead of separating words, so that the
  // REPLACING of a COPY can see colon tags (modern/copy_token.h splits
  // the words at their colons again afterwards).
  void set_colons_in_words(bool on) { colons_in_words_ = on; }

  // Reads the next |size| bytes of the file (without the 0x1A that ends
  // the data), handing every completed token to |sink|. Returns the bytes
  // of |data| read: |size|, unless the sink called Stop, when the reading
  // ends just after the token the sink was given; then fewer, or even
  // fewer than none when bytes of earlier calls that the tokenizer kept
  // are still to be read (they are to be fed again).
  std::int64_t Feed(const char* data, std::size_t size, TokenSink* sink);
  // The end of the data: hands over what is still open.
  void Finish(TokenSink* sink);

  // From a sink, on a separator period: Feed returns after it, with no
  // token open, so that the reading may go on elsewhere and come back.
  void Stop() { stop_ = true; }

  // The tokenizer's state between two bytes where no token is open (as
  // after a Stop), without its buffers: small enough to be kept for each
  // open copybook, and enough to go on reading from there.
  struct Resume {
    ColumnRule rule = ColumnRule::kCp932;
    bool free = false, next_free = false, format_decided = false;
    bool header_rule_fired = false, at_line_start = true;
    bool skip_line = false, seek_quote = false, seek_word = false;
    bool deferred = false, dot_pending = false, star_pending = false;
    bool quote_pending = false, tok_area_a = false;
    std::uint8_t area = 0, open = 0;
    unsigned char utf8_lead = 0, utf8_second = 0;
    char quote = '\'';
    std::uint32_t col = 1, blank_bytes = 0, debug_bytes = 0, pad = 0;
    std::uint32_t trail = 0;
    std::uint64_t line = 1, tok_line = 0;
  };
  Resume Save() const;
  void Restore(const Resume& state);

  // The program's first IDENTIFICATION, PROGRAM-ID or FUNCTION-ID header
  // was seen in fixed format: the format stays as it is.
  void HeaderSeen() { format_decided_ = true; }
  bool free_format() const { return free_; }
  // The format of the next line.
  bool free_format_next() const { return next_free_; }

  // Between lines, with nothing open that the next line may continue,
  // and the next line read in free format when |free_format|: a piece of
  // whole lines tokenised from this state on its own reads as it would
  // here.
  bool AtPlainLineStart(bool free_format) const {
    return at_line_start_ && !gathering_ && open_ == Open::kNone &&
           next_free_ == free_format;
  }
  // Goes past a fixed-format line, from AtPlainLineStart(false), that the
  // caller found to hold no directive, no header before column 8 and only
  // tokens it drops: as reading it would, but for the tokens.
  void SkipLine() {
    free_ = next_free_;
    ++line_;
  }
  // Same, at the end of a piece tokenised on its own from Reset, and no
  // line of it was taken for the first header that makes a file free
  // format (which depends on the lines before the piece); the piece's
  // last word may be held (HoldsWord).
  bool EndsPlainPiece() const {
    return at_line_start_ && !gathering_ &&
           (open_ == Open::kNone || HoldsWord()) && !header_rule_fired_;
  }
  // Goes on after the piece |piece| read from AtPlainLineStart: its lines
  // are counted, its directives' format and the word it holds taken over.
  void SkipPiece(const ModernTokenizer& piece) {
    if (piece.HoldsWord()) {
      open_ = Open::kWord;
      deferred_ = true;
      len_ = piece.len_;
      std::copy_n(piece.word_.data(), len_, word_.data());
      tok_line_ = line_ + piece.tok_line_ - 1;
      tok_area_a_ = piece.tok_area_a_;
    }
    line_ += piece.line_ - 1;
    free_ = piece.free_;
    next_free_ = piece.next_free_;
    format_decided_ = format_decided_ || piece.format_decided_;
  }
  // Between lines, the last word of a fixed-format line is held: the next
  // line may continue it (a `-` in its column 7). When that line is known
  // to be no continuation line, EmitHeldWord hands the word over, as
  // reading the line would first, and leaves nothing open.
  bool HoldsWord() const {
    return at_line_start_ && !gathering_ && open_ == Open::kWord && deferred_;
  }
  void EmitHeldWord(TokenSink* sink) { EmitOpen(sink); }
  // True when the line at |p| (|n| bytes, up to its line end or beyond),
  // read in fixed format, has a `-` in column 7: it continues the word or
  // literal the line before left open.
  static bool IsContinuationLine(const char* p, std::size_t n) {
    if (n < 8) return ColumnSevenIsHyphen(p, n);
    // Without a CR (which takes no column) among its first seven bytes,
    // column 7 is byte 6, or within a tab.
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    const std::uint64_t cr =
        (w ^ 0x0D0D0D0D0D0D0D0Dull) | 0xFF00000000000000ull;
    const bool head_cr =
        ((cr - 0x0101010101010101ull) & ~cr & 0x8080808080808080ull) != 0;
    if (p[6] != '-' && !head_cr) return false;
    return ColumnSevenIsHyphen(p, n);
  }
  // The line the next byte belongs to.
  std::uint64_t line() const { return line_; }

 private:
  enum class Area : std::uint8_t { kSequence, kCode, kSkip };

  static bool ColumnSevenIsHyphen(const char* p, std::size_t n);
  enum class Open : std::uint8_t { kNone, kWord, kLiteral };

  // Looks at the first |size| bytes of a line (all of it when shorter than
  // kHeadBytes) for directives and for a first header before column 8.
  void CheckHead(const char* p, std::size_t size);
  // A `>>` directive starting at |p[at]|; false when there is none.
  bool Directive(const char* p, std::size_t size, std::size_t at);
  void BeginLine(TokenSink* sink);
  // Processes bytes of the current line up to |end| or past its line end;
  // returns where it stopped.
  const char* ProcessLine(const char* p, const char* end, TokenSink* sink);
  void EndLine(TokenSink* sink);
  // The byte |c| in the code area.
  void CodeByte(unsigned char c, std::uint32_t col, TokenSink* sink);
  void Indicator(unsigned char c, TokenSink* sink);
  // The columns byte |c| adds (0 for the later bytes of a character).
  int Width(unsigned char c);
  void Append(char c);
  // A quote opens a literal within a word that holds colons.
  void SplitBeforeLiteral(std::uint32_t col, TokenSink* sink);
  void StartWord(std::uint32_t col);
  // A blank after a word: on a fixed-format line the word is held until
  // another token follows on the line or the next line shows that it does
  // not continue the word.
  void EndWordAtBlank(TokenSink* sink) {
    if (open_ == Open::kWord && !free_)
      spaced_ = true;
    else
      EmitOpen(sink);
  }
  void EmitOpen(TokenSink* sink);
  void Emit(TokenKind kind, std::string_view text, TokenSink* sink);

  ColumnRule rule_ = ColumnRule::kCp932;
  bool free_ = false;               // the format of the current line
  bool next_free_ = false;          // the format from the next line on
  bool format_decided_ = false;     // the first-header rule no longer applies
  bool header_rule_fired_ = false;  // a line was taken for the first header
  bool colons_in_words_ = false;
  std::uint64_t line_ = 1;
  bool stop_ = false;  // the sink asked Feed to return

  // The start of the line being gathered when a piece ended within its
  // first kHeadBytes bytes.
  bool at_line_start_ = true;
  bool gathering_ = false;
  std::size_t head_size_ = 0;
  std::array<char, kHeadBytes + 1> head_{};

  // The current line.
  Area area_ = Area::kSequence;
  std::uint32_t col_ = 1;          // the display column of the next byte
  std::uint32_t blank_bytes_ = 0;  // bytes still to be read as spaces (>>D)
  std::uint32_t debug_bytes_ = 0;  // the `>>D` that starts a debugging line
  bool skip_line_ = false;         // a directive line
  bool seek_quote_ = false;  // continuation of a literal: skip to its quote
  bool seek_word_ = false;   // continuation of a word: skip to its rest
  std::uint32_t pad_ = 0;    // spaces that run a literal to column 72
  unsigned trail_ = 0;       // bytes of a character still to come
  unsigned char utf8_lead_ = 0;
  unsigned char utf8_second_ = 0;

  // The open token.
  Open open_ = Open::kNone;
  bool deferred_ = false;       // open at the end of a fixed line: may continue
  bool dot_pending_ = false;    // a period that may end a sentence
  bool star_pending_ = false;   // an asterisk that may start `*>`
  bool quote_pending_ = false;  // a quote that closes the literal or doubles
  bool spaced_ = false;         // the open word was ended by a blank
  char quote_ = '\'';
  std::uint64_t tok_line_ = 0;
  bool tok_area_a_ = false;
  std::size_t len_ = 0;
  std::array<char, kMaxWord> word_{};
};

}  // namespace trevica

#endif  // TREVICA_MODERN_MODERN_TOKENIZER_H_
