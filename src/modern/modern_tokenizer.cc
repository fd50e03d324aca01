/*
 * Splits source text, fed in pieces of any size, into words, literals, parentheses and periods for
 * a TokenSink. For each line CheckHead settles the format and finds directives, BeginLine picks
 * the starting area, and ProcessLine walks the bytes through Indicator and CodeByte. One token at
 * most is open, its text in word_; pending flags carry an undecided dot, star or quote to the next
 * byte, even across pieces. In fixed format EndLine may defer the open token until the next line's
 * column 7 tells whether it goes on. Finish must follow the last piece to deliver what is held
 * back.
 */
#include "modern/modern_tokenizer.h"

#include <algorithm>
#include <cstring>

#include "textio/cp932_table.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "modern/modern_rules.h"

namespace trevica {

namespace {

constexpr std::uint32_t kLastCodeColumn = 72;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Columns count from 1 and the stops are 9, 17, 25 and so on: column 1 or 8 gives 9, column 9
// gives 17. The result is past |col|, so a tab takes at least one column.
std::uint32_t NextTabStop(std::uint32_t col) { return (col - 1) / 8 * 8 + 9; }

// The ASCII bytes that simply go on a word: all but blanks, separators,
// quotes, the period, the asterisk and line ends.
struct WordBytes {
  // Must agree with the vector compares in SkipWordBytes, since the table handles the tail of a
  // run and also decides in ProcessLine whether a run starts at all.
  bool is[256] = {};
  constexpr WordBytes() {
    for (int c = 0x21; c < 0x7F; ++c) is[c] = true;
    for (unsigned char c : {',', ';', ':', '(', ')', '\'', '"', '.', '*'})
      is[c] = false;
  }
};
constexpr WordBytes kWordBytes;

// The first byte in [p, limit) that is not a space, or |limit|.
const char* SkipSpaces(const char* p, const char* limit) {
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(' ');
  // Whole blocks are loaded only while 16 bytes remain, so nothing at or past |limit| is read; the
  // plain loop below takes the rest.
  while (limit - p >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Bit n is set where byte n is not a space. Three spaces and then a letter leave bits 0 to 2
    // clear, so the count of trailing zeros is 3, the offset of the letter.
    unsigned other =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, space))) ^
        0xFFFFu;
    if (other != 0) return p + __builtin_ctz(other);
    p += 16;
  }
#endif
  while (p < limit && *p == ' ') ++p;
  return p;
}

// The first byte in [p, limit) that does not simply go on a word, or
// |limit|.
const char* SkipWordBytes(const char* p, const char* limit) {
#if defined(__SSE2__)
  const __m128i low = _mm_set1_epi8(0x20);
  const __m128i high = _mm_set1_epi8(0x7F);
  while (limit - p >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // 0x21..0x7E, compared as signed bytes so that 0x80 and above fall out.
    __m128i in = _mm_and_si128(_mm_cmpgt_epi8(v, low), _mm_cmplt_epi8(v, high));
    __m128i sep = _mm_cmpeq_epi8(v, _mm_set1_epi8(','));
    sep = _mm_or_si128(sep, _mm_cmpeq_epi8(v, _mm_set1_epi8(';')));
    sep = _mm_or_si128(sep, _mm_cmpeq_epi8(v, _mm_set1_epi8(':')));
    sep = _mm_or_si128(sep, _mm_cmpeq_epi8(v, _mm_set1_epi8('(')));
    sep = _mm_or_si128(sep, _mm_cmpeq_epi8(v, _mm_set1_epi8(')')));
    sep = _mm_or_si128(sep, _mm_cmpeq_epi8(v, _mm_set1_epi8('\'')));
    sep = _mm_or_si128(sep, _mm_cmpeq_epi8(v, _mm_set1_epi8('"')));
    sep = _mm_or_si128(sep, _mm_cmpeq_epi8(v, _mm_set1_epi8('.')));
    sep = _mm_or_si128(sep, _mm_cmpeq_epi8(v, _mm_set1_epi8('*')));
    unsigned word =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(sep, in)));
    unsigned other = word ^ 0xFFFFu;
    if (other != 0) return p + __builtin_ctz(other);
    p += 16;
  }
#endif
  while (p < limit && kWordBytes.is[static_cast<unsigned char>(*p)]) ++p;
  return p;
}

// The word of letters, digits and hyphens at |p[*at]|, in upper case and
// cut to |cap| bytes; |*at| moves past it and the blanks after it.
std::string_view WordAt(const char* p, std::size_t size, std::size_t* at,
                        char* out, std::size_t cap) {
  // |i| counts the bytes passed and |n| the bytes kept, so an overlong word is still passed whole.
  // The result points into |out| and lasts only until that buffer is used again. With no word at
  // the start it is empty.
  std::size_t i = *at, n = 0;
  while (i < size) {
    char c = p[i];
    bool word = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                (c >= '0' && c <= '9') || c == '-' || c == '$';
    if (!word) break;
    if (n < cap) out[n++] = Upper(c);
    ++i;
  }
  while (i < size && IsBlank(p[i])) ++i;
  *at = i;
  return {out, n};
}

// FREE or FIXED at |p[*at]| after any quotes, parentheses or blanks.
int FormatWord(const char* p, std::size_t size, std::size_t at) {
  while (at < size && (IsBlank(p[at]) || p[at] == '"' || p[at] == '\'' ||
                       p[at] == '(' || p[at] == '='))
    ++at;
  // Eight bytes are enough: a longer word is cut to eight characters and so equals neither name.
  // "FIXEDFORMAT" becomes "FIXEDFOR" and gives -1, which callers take as no change of format.
  char buf[8];
  std::string_view w = WordAt(p, size, &at, buf, sizeof buf);
  if (w == "FREE") return 1;
  if (w == "FIXED") return 0;
  return -1;
}

}  // namespace

bool ModernTokenizer::ColumnSevenIsHyphen(const char* p, std::size_t n) {
  std::uint32_t col = 1;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = p[i];
    if (c == '\n') return false;
    if (c == '\r') continue;
    // Tested before the column moves on, so |c| is the byte that starts in column 7. A tab in
    // columns 1 to 6 jumps to 9 and ends the search below.
    if (col == 7) return c == '-';
    col = c == '\t' ? NextTabStop(col) : col + 1;
    if (col > 7) return false;
  }
  return false;
}

void ModernTokenizer::Reset(bool free_format, ColumnRule rule) {
  *this = ModernTokenizer();
  rule_ = rule;
  free_ = next_free_ = free_format;
  // Asking for free format settles the matter. Asking for fixed leaves it open, so CheckHead may
  // still switch to free at the first header.
  format_decided_ = free_format;
}

// Returns how many bytes of this piece were used, which is less than |size| when stop_ ended the
// reading. The count can be negative, because a stop may fall among bytes kept from an earlier
// piece.
std::int64_t ModernTokenizer::Feed(const char* data, std::size_t size,
                                   TokenSink* sink) {
  const char* p = data;
  const char* end = data + size;
  while (p < end) {
    if (at_line_start_) {
      if (!gathering_) {
        std::size_t avail = std::min<std::size_t>(end - p, kHeadBytes);
        const void* lf = std::memchr(p, '\n', avail);
        // A full kHeadBytes without a line end is enough to go on with; CheckHead then sees only
        // that much of a long line.
        if (lf == nullptr && avail < kHeadBytes) {
          // The piece ends within the start of the line: keep it until
          // the line's start is complete.
          std::memcpy(head_.data(), p, avail);
          head_size_ = avail;
          gathering_ = true;
          return static_cast<std::int64_t>(size);
        }
        CheckHead(p, lf ? static_cast<const char*>(lf) - p : avail);
        at_line_start_ = false;
        BeginLine(sink);
      } else {
        std::size_t avail =
            std::min<std::size_t>(end - p, kHeadBytes - head_size_);
        const void* lf = std::memchr(p, '\n', avail);
        // The line end is taken into head_ too, so that ProcessLine ends the line there, but it is
        // left out of the size given to CheckHead.
        std::size_t take = lf ? static_cast<const char*>(lf) - p + 1 : avail;
        std::memcpy(head_.data() + head_size_, p, take);
        head_size_ += take;
        p += take;
        if (lf == nullptr && head_size_ < kHeadBytes)
          return static_cast<std::int64_t>(size);
        gathering_ = false;
        CheckHead(head_.data(), lf ? head_size_ - 1 : head_size_);
        at_line_start_ = false;
        BeginLine(sink);
        const char* head_end = head_.data() + head_size_;
        const char* q = ProcessLine(head_.data(), head_end, sink);
        if (stop_) {
          stop_ = false;
          // The unread part of head_ is taken off the count. With 30 bytes kept from before, 10
          // taken from this piece and a stop after 25, the result is 10 - 15 = -5: reading stopped
          // 5 bytes before |data|.
          return (p - data) - (head_end - q);
        }
        continue;
      }
    }
    p = ProcessLine(p, end, sink);
    if (stop_) {
      stop_ = false;
      return p - data;
    }
  }
  return static_cast<std::int64_t>(size);
}

// Save and Restore must list the same fields. The text of an open token and the bytes gathered in
// head_ are not part of the record; Restore leaves them at their defaults.
auto ModernTokenizer::Save() const -> Resume {
  Resume r;
  r.rule = rule_;
  r.free = free_;
  r.next_free = next_free_;
  r.format_decided = format_decided_;
  r.header_rule_fired = header_rule_fired_;
  r.at_line_start = at_line_start_;
  r.skip_line = skip_line_;
  r.seek_quote = seek_quote_;
  r.seek_word = seek_word_;
  r.deferred = deferred_;
  r.dot_pending = dot_pending_;
  r.star_pending = star_pending_;
  r.quote_pending = quote_pending_;
  r.tok_area_a = tok_area_a_;
  r.area = static_cast<std::uint8_t>(area_);
  r.open = static_cast<std::uint8_t>(open_);
  r.utf8_lead = utf8_lead_;
  r.utf8_second = utf8_second_;
  r.quote = quote_;
  r.col = col_;
  r.blank_bytes = blank_bytes_;
  r.debug_bytes = debug_bytes_;
  r.pad = pad_;
  r.trail = trail_;
  r.line = line_;
  r.tok_line = tok_line_;
  return r;
}

void ModernTokenizer::Restore(const Resume& r) {
  *this = ModernTokenizer();
  rule_ = r.rule;
  free_ = r.free;
  next_free_ = r.next_free;
  format_decided_ = r.format_decided;
  header_rule_fired_ = r.header_rule_fired;
  at_line_start_ = r.at_line_start;
  skip_line_ = r.skip_line;
  seek_quote_ = r.seek_quote;
  seek_word_ = r.seek_word;
  deferred_ = r.deferred;
  dot_pending_ = r.dot_pending;
  star_pending_ = r.star_pending;
  quote_pending_ = r.quote_pending;
  tok_area_a_ = r.tok_area_a;
  area_ = static_cast<Area>(r.area);
  open_ = static_cast<Open>(r.open);
  utf8_lead_ = r.utf8_lead;
  utf8_second_ = r.utf8_second;
  quote_ = r.quote;
  col_ = r.col;
  blank_bytes_ = r.blank_bytes;
  debug_bytes_ = r.debug_bytes;
  pad_ = r.pad;
  trail_ = r.trail;
  line_ = r.line;
  tok_line_ = r.tok_line;
}

void ModernTokenizer::Finish(TokenSink* sink) {
  // A last line shorter than kHeadBytes and without a line end is still waiting in head_, so it
  // goes through the same steps as in Feed.
  if (gathering_) {
    gathering_ = false;
    CheckHead(head_.data(), head_size_);
    at_line_start_ = false;
    BeginLine(sink);
    ProcessLine(head_.data(), head_.data() + head_size_, sink);
  }
  // EndLine comes first because it settles a pending dot or star. In fixed format it may only
  // defer the open token, which the call after it then delivers, as no continuation line can
  // follow.
  if (!at_line_start_) EndLine(sink);
  EmitOpen(sink);
}

bool ModernTokenizer::Directive(const char* p, std::size_t size,
                                std::size_t at) {
  if (at + 1 >= size || p[at] != '>' || p[at + 1] != '>') return false;
  std::size_t i = at + 2;
  while (i < size && IsBlank(p[i])) ++i;
  std::size_t word_start = i;
  char buf[16];
  std::string_view w = WordAt(p, size, &i, buf, sizeof buf);
  if (w == "D" && (word_start + 1 == size || IsBlank(p[word_start + 1]))) {
    // A debugging line: the rest of it is code.
    debug_bytes_ = static_cast<std::uint32_t>(word_start + 1);
    return true;
  }
  skip_line_ = true;
  if (w == "SOURCE") {
    std::size_t j = i;
    // This overwrites |buf|, and with it the text behind |w|, which is not looked at again.
    std::string_view next = WordAt(p, size, &j, buf, sizeof buf);
    if (next == "FORMAT") {
      i = j;
      j = i;
      next = WordAt(p, size, &j, buf, sizeof buf);
    }
    // FORMAT and IS are both optional, and |i| moves only past those found. In ">>SOURCE FREE" the
    // word read into |next| is FREE, |i| stays before it, and FormatWord reads it again.
    if (next == "IS") i = j;
    int format = FormatWord(p, size, i);
    if (format >= 0) {
      // Only next_free_ changes, so the new format starts with the line after the directive, when
      // CheckHead copies it to free_.
      next_free_ = format == 1;
      format_decided_ = true;
    }
  }
  return true;
}

// Must run before BeginLine, which picks the area from free_, skip_line_ and debug_bytes_ as set
// here.
void ModernTokenizer::CheckHead(const char* p, std::size_t size) {
  free_ = next_free_;
  skip_line_ = false;
  debug_bytes_ = 0;
  std::size_t i = 0;
  std::uint32_t col = 1;
  while (i < size && IsBlank(p[i])) {
    if (p[i] == '\t')
      col = NextTabStop(col);
    else if (p[i] == ' ')
      ++col;
    ++i;
  }
  if (i == size) return;
  if (Directive(p, size, i)) return;
  if (size - i >= 4 && Upper(p[i]) == '$' && Upper(p[i + 1]) == 'S' &&
      Upper(p[i + 2]) == 'E' && Upper(p[i + 3]) == 'T' &&
      (size - i == 4 || IsBlank(p[i + 4]))) {
    skip_line_ = true;
    static constexpr std::string_view kKey = "SOURCEFORMAT";
    // The key is looked for anywhere in the rest of the line, in either case, and the first one
    // found decides. An unknown format word after it leaves the format as it was.
    for (std::size_t j = i + 4; j + kKey.size() <= size; ++j) {
      std::size_t k = 0;
      while (k < kKey.size() && Upper(p[j + k]) == kKey[k]) ++k;
      if (k < kKey.size()) continue;
      int format = FormatWord(p, size, j + kKey.size());
      if (format >= 0) {
        next_free_ = format == 1;
        format_decided_ = true;
      }
      break;
    }
    return;
  }
  if (free_) return;
  if (col < 8) {
    // Fixed format with text in the sequence area: a directive may still
    // stand first in the code area.
    std::size_t j = 0;
    std::uint32_t c = 1;
    // Stops at the first byte that starts in column 8 or later. In "000100 >>SOURCE" |j| ends at
    // 7, right at the directive.
    while (j < size && c < 8) {
      c = p[j] == '\t' ? NextTabStop(c) : p[j] == '\r' ? c : c + 1;
      ++j;
    }
    if (i < 6 || j > i) {
      std::size_t k = j;
      while (k < size && IsBlank(p[k])) ++k;
      // Not after a comment indicator, nor within a `*>` comment that
      // starts in the sequence area.
      if (k + 1 < size && p[k] == '>' && p[k + 1] == '>' &&
          !(j == 7 && (p[6] == '*' || p[6] == '/')) &&
          std::string_view(p, std::min(j + 1, size)).find("*>") ==
              std::string_view::npos &&
          Directive(p, size, k))
        return;
    }
  }
  // The one-byte test comes first so that FirstHeaderAt is asked only where it can matter. Unlike
  // a directive, the header sets free_ as well, because its own line must already be read as free
  // format.
  if (!format_decided_ && col < 8 && ModernRules::MayStartFirstHeader(p[i]) &&
      ModernRules::FirstHeaderAt(p, size, i)) {
    // The program's first header before column 8: the file is free format.
    free_ = next_free_ = true;
    format_decided_ = true;
    header_rule_fired_ = true;
  }
}

void ModernTokenizer::BeginLine(TokenSink* sink) {
  col_ = 1;
  // A multibyte character cut off by the line end must not make the first bytes of this line count
  // as its later bytes.
  trail_ = 0;
  blank_bytes_ = debug_bytes_;
  if (skip_line_)
    area_ = Area::kSkip;
  else if (free_ || debug_bytes_ > 0)
    area_ = Area::kCode;
  else
    area_ = Area::kSequence;
  // A token open at the end of the last line continues only on a
  // fixed-format continuation line.
  if (deferred_ && area_ != Area::kSequence) EmitOpen(sink);
}

// Gives the columns a byte adds. A multibyte character adds its whole width at the lead byte and 0
// for the rest, so trail_ must follow the bytes in order, one call each. The count is checked
// before the value, since a second byte in CP932 can look like an ASCII letter.
int ModernTokenizer::Width(unsigned char c) {
  if (trail_ > 0) {
    --trail_;
    if (rule_ == ColumnRule::kUtf8 && utf8_lead_ == 0xEF) {
      // The half-width forms run from EF BD A1 to EF BE 9F. The lead has already added 2, so the
      // third byte takes 1 back: 2 + 0 - 1 = 1 column. The second byte is kept because it may have
      // come in an earlier piece.
      if (trail_ == 1) {
        utf8_second_ = c;
      } else if (trail_ == 0 && ((utf8_second_ == 0xBD && c >= 0xA1) ||
                                 (utf8_second_ == 0xBE && c <= 0x9F))) {
        return -1;  // half-width katakana: one column in all
      }
    }
    return 0;
  }
  if (c < 0x80) return 1;
  if (rule_ == ColumnRule::kCp932) {
    if (cp932::IsLead(c)) {
      trail_ = 1;
      return 2;
    }
    return 1;
  }
  if (c >= 0xC0) {
    trail_ = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    utf8_lead_ = c;
    return 2;
  }
  // A continuation byte with no lead before it counts as one column.
  return 1;
}

const char* ModernTokenizer::ProcessLine(const char* p, const char* end,
                                         TokenSink* sink) {
  while (p < end) {
    if (area_ == Area::kSkip) {
      const void* lf = std::memchr(p, '\n', end - p);
      if (lf == nullptr) return end;
      // |p| stays on the line end itself, so the common path below reads it and calls EndLine.
      p = static_cast<const char*>(lf);
    }
    if (area_ == Area::kSequence && end - p >= 7 && blank_bytes_ == 0) {
      // Columns 1 to 7 of a line of plain ASCII at once.
      bool plain = true;
      for (int i = 0; i < 7; ++i) {
        unsigned char b = static_cast<unsigned char>(p[i]);
        if (b < 0x20 || b >= 0x7F) plain = false;
      }
      if (plain) {
        col_ = 8;
        Indicator(static_cast<unsigned char>(p[6]), sink);
        p += 7;
        continue;
      }
    }
    // The fast path is closed while the next byte has a special meaning: inside a literal, after a
    // dot or star, while a continuation is sought, or within a multibyte character, whose second
    // byte might pass for a word byte and be counted as a column.
    if (area_ == Area::kCode && trail_ == 0 && blank_bytes_ == 0 &&
        !seek_quote_ && !seek_word_ && !dot_pending_ && !star_pending_ &&
        open_ != Open::kLiteral) {
      // Runs of spaces and of word bytes at once.
      const char* limit = end;
      if (!free_) {
        if (col_ > kLastCodeColumn) {
          area_ = Area::kSkip;
          continue;
        }
        // Keeps a run from passing column 72: at column 70 the limit is 3 bytes ahead, for columns
        // 70, 71 and 72.
        limit = std::min(end, p + (kLastCodeColumn + 1 - col_));
      }
      unsigned char b = static_cast<unsigned char>(*p);
      if (b == ' ') {
        const char* q = SkipSpaces(p + 1, limit);
        col_ += static_cast<std::uint32_t>(q - p);
        EndWordAtBlank(sink);
        p = q;
        continue;
      }
      if (kWordBytes.is[b]) {
        const char* q = SkipWordBytes(p + 1, limit);
        if (spaced_) EmitOpen(sink);
        if (open_ == Open::kNone) StartWord(col_);
        // Text beyond kMaxWord is dropped, while the column still moves by the full run.
        std::size_t n = std::min<std::size_t>(q - p, kMaxWord - len_);
        std::memcpy(word_.data() + len_, p, n);
        len_ += n;
        col_ += static_cast<std::uint32_t>(q - p);
        p = q;
        continue;
      }
    }
    unsigned char c = static_cast<unsigned char>(*p++);
    if (c == '\n') {
      EndLine(sink);
      return p;
    }
    if (c == '\r') continue;
    if (blank_bytes_ > 0) {
      --blank_bytes_;
      c = ' ';
    }
    // The column where this byte starts; col_ moves on to the next one below.
    std::uint32_t col = col_;
    if (c == '\t') {
      col_ = NextTabStop(col_);
    } else {
      // Read before Width changes trail_. A two-column character that starts in column 72 moves
      // col_ to 74, yet its later bytes still belong to it and must be kept.
      bool later_byte = trail_ > 0;
      if (area_ == Area::kCode && !free_ && !later_byte &&
          col > kLastCodeColumn) {
        // Past column 72: the rest of the line is not read.
        area_ = Area::kSkip;
        continue;
      }
      col_ = static_cast<std::uint32_t>(static_cast<int>(col_) + Width(c));
    }
    if (area_ == Area::kSequence) {
      if (col_ <= 7) continue;
      // Only a byte that starts in column 7 is an indicator. A tab, or a wide character that
      // begins in column 6, passes over that column, so a blank stands in for it and the byte
      // itself goes on to CodeByte.
      Indicator(col == 7 && c != '\t' ? c : ' ', sink);
      if (col == 7 || area_ != Area::kCode) continue;
      // A tab from the sequence area into the code area.
    }
    CodeByte(c, col, sink);
    if (stop_) return p;
  }
  return end;
}

// Settles a token deferred by EndLine: a hyphen keeps it open, and anything else, a comment line
// included, delivers it.
void ModernTokenizer::Indicator(unsigned char c, TokenSink* sink) {
  area_ = Area::kCode;
  if (deferred_) {
    deferred_ = false;
    if (c == '-') {
      if (open_ == Open::kLiteral) {
        // The literal is taken to run to column 72 of its line, so the blanks up to there belong
        // to its text.
        for (std::uint32_t i = 0; i < pad_; ++i) Append(' ');
        seek_quote_ = true;
      } else {
        // The word goes on at the line's first byte that is not blank.
        seek_word_ = true;
        // Left set, this would make CodeByte deliver the word at the next byte instead of joining
        // the two parts.
        spaced_ = false;
      }
    } else {
      EmitOpen(sink);
    }
  }
  if (c == '*' || c == '/') area_ = Area::kSkip;
}

void ModernTokenizer::StartWord(std::uint32_t col) {
  open_ = Open::kWord;
  len_ = 0;
  // A continued token keeps the line on which it began.
  tok_line_ = line_;
  tok_area_a_ = free_ || (col >= 8 && col <= 11);
}

void ModernTokenizer::Append(char c) {
  // Text past kMaxWord is dropped without a sign, so a very long token arrives cut.
  if (len_ < kMaxWord) word_[len_++] = c;
}

// The order of the tests matters: a sought continuation first, then a word held open over blanks,
// the open literal, and last a pending dot or star. Each may close a token and then let |c| go on
// to be read as an ordinary byte.
void ModernTokenizer::CodeByte(unsigned char c, std::uint32_t col,
                               TokenSink* sink) {
  if (seek_quote_ || seek_word_) {
    if (c == ' ' || c == '\t') return;
    bool literal = seek_quote_;
    seek_quote_ = seek_word_ = false;
    if (literal) {
      if (c == static_cast<unsigned char>(quote_)) return;  // goes on after it
      // The first text on the continuation line is no quote, so the literal ends as it stands.
      EmitOpen(sink);
    }
  }
  if (spaced_ && c != ' ' && c != '\t') EmitOpen(sink);
  if (open_ == Open::kLiteral) {
    if (!quote_pending_) {
      Append(static_cast<char>(c));
      // Whether this quote closes the literal is known only at the next byte. The text keeps its
      // quotes as written, so 'IT''S' arrives with all seven characters.
      if (c == static_cast<unsigned char>(quote_)) quote_pending_ = true;
      return;
    }
    quote_pending_ = false;
    if (c == static_cast<unsigned char>(quote_)) {
      Append(static_cast<char>(c));  // a doubled quote stands for one
      return;
    }
    EmitOpen(sink);
  }
  if (dot_pending_) {
    dot_pending_ = false;
    // A dot is a period only before a blank, a separator or a star; otherwise it joins the word,
    // as in 1.5. The star is listed so that "X.*> note" gives the word X, a period and a comment.
    if (c == ' ' || c == '\t' || c == ',' || c == ';' || c == '*') {
      EmitOpen(sink);
      Emit(TokenKind::kPeriod, ".", sink);
    } else {
      if (open_ == Open::kNone) StartWord(col);
      Append('.');
    }
  }
  if (star_pending_) {
    star_pending_ = false;
    if (c == '>') {
      EmitOpen(sink);
      area_ = Area::kSkip;
      return;
    }
    // A lone star becomes word text, so A*B is one word while A * B gives three.
    if (open_ == Open::kNone) StartWord(col);
    Append('*');
  }
  switch (c) {
    case ':':
      if (colons_in_words_) {
        if (open_ == Open::kNone) StartWord(col);
        Append(':');
        return;
      }
      EmitOpen(sink);
      return;
    case ' ':
    case '\t':
      EndWordAtBlank(sink);
      return;
    case ',':
    case ';':
      EmitOpen(sink);
      return;
    case '(':
      EmitOpen(sink);
      Emit(TokenKind::kOpenParen, "(", sink);
      return;
    case ')':
      EmitOpen(sink);
      Emit(TokenKind::kCloseParen, ")", sink);
      return;
    case '\'':
    case '"':
      if (open_ == Open::kWord && colons_in_words_)
        SplitBeforeLiteral(col, sink);
      if (open_ == Open::kNone) StartWord(col);
      // A word right before the quote is not delivered but becomes the start of the literal, so
      // X'41' is one token.
      open_ = Open::kLiteral;
      quote_ = static_cast<char>(c);
      Append(static_cast<char>(c));
      return;
    case '.':
      dot_pending_ = true;
      return;
    case '*':
      star_pending_ = true;
      return;
    default:
      if (open_ == Open::kNone) StartWord(col);
      Append(static_cast<char>(c));
  }
}

// For :TAG:X'41' this delivers ":TAG:" and starts again with "X", one column before the quote.
// Without a colon the whole word stays as the prefix.
void ModernTokenizer::SplitBeforeLiteral(std::uint32_t col, TokenSink* sink) {
  // The word up to its last colon stands apart from the literal, as it
  // does when colons separate words; the rest is the literal's prefix.
  const char* last = nullptr;
  for (std::size_t i = len_; i > 0; --i) {
    if (word_[i - 1] == ':') {
      last = word_.data() + i;
      break;
    }
  }
  if (last == nullptr) return;
  std::array<char, kMaxWord> prefix;
  const std::size_t rest = word_.data() + len_ - last;
  // The prefix is copied out first because it has to move to the front of word_, where source and
  // target may overlap. Its length is set again last, since StartWord clears len_.
  std::memcpy(prefix.data(), last, rest);
  len_ -= rest;
  EmitOpen(sink);
  StartWord(col > rest ? col - static_cast<std::uint32_t>(rest) : col);
  std::memcpy(word_.data(), prefix.data(), rest);
  len_ = rest;
}

void ModernTokenizer::EndLine(TokenSink* sink) {
  if (deferred_) EmitOpen(sink);  // the line never reached its indicator
  // The continuation line held nothing to go on with, so the token ends here.
  if (seek_quote_ || seek_word_) {
    seek_quote_ = seek_word_ = false;
    EmitOpen(sink);
  }
  if (dot_pending_) {
    dot_pending_ = false;
    EmitOpen(sink);
    Emit(TokenKind::kPeriod, ".", sink);
  }
  if (star_pending_) {
    star_pending_ = false;
    if (open_ == Open::kNone) StartWord(col_);
    Append('*');
  }
  if (open_ == Open::kLiteral && !quote_pending_ && !free_) {
    // An open literal runs to column 72 and may go on on the next line.
    pad_ = col_ <= kLastCodeColumn ? kLastCodeColumn + 1 - col_ : 0;
    deferred_ = true;
  } else if (open_ == Open::kWord && !free_) {
    // The line's last word: a continuation line may go on with it.
    pad_ = 0;
    deferred_ = true;
  } else {
    EmitOpen(sink);
  }
  // Counted only after the tokens above are out, so that a period at the end of the line carries
  // that line's number.
  ++line_;
  at_line_start_ = true;
}

// Does nothing when no token is open, so callers need not check. The state is closed before the
// sink is called. The text points into word_, which the next token overwrites, so a sink that
// keeps it must copy it.
void ModernTokenizer::EmitOpen(TokenSink* sink) {
  if (open_ == Open::kNone) return;
  TokenKind kind =
      open_ == Open::kWord ? TokenKind::kWord : TokenKind::kLiteral;
  open_ = Open::kNone;
  quote_pending_ = false;
  deferred_ = false;
  spaced_ = false;
  Token token;
  token.kind = kind;
  token.text = std::string_view(word_.data(), len_);
  token.line = tok_line_;
  token.area_a = tok_area_a_;
  len_ = 0;
  sink->OnToken(token);
}

void ModernTokenizer::Emit(TokenKind kind, std::string_view text,
                           TokenSink* sink) {
  Token token;
  token.kind = kind;
  token.text = text;
  // The current line is right here because a pending dot is settled, at the latest, by EndLine
  // before the line number moves on.
  token.line = line_;
  token.area_a = false;
  sink->OnToken(token);
}

}  // namespace trevica
