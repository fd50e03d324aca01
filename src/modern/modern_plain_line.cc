#include "modern/modern_plain_line.h"

#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "modern/modern_rules.h"

namespace trevica {

namespace {

// The bytes of a fixed-format line's code area as DropsWholeLine sorts
// them: a separator between words, a byte of a word, or one that may make
// a token that is kept or a state that outlasts the line.
enum class LineByte : std::uint8_t { kOther, kSeparator, kWord, kStar };
struct LineBytes {
  LineByte of[256] = {};
  constexpr LineBytes() {
    for (int c = 0x21; c < 0x7F; ++c) of[c] = LineByte::kWord;
    for (unsigned char c : {' ', ',', ';', ':'}) of[c] = LineByte::kSeparator;
    for (unsigned char c : {'(', ')', '\'', '"', '.'}) of[c] = LineByte::kOther;
    of[static_cast<unsigned char>('*')] = LineByte::kStar;
  }
};
constexpr LineBytes kLineBytes;

bool IsSpace(char c) { return c == ' '; }

// True for the first byte of a line that is not a space when it may
// start a directive or $SET, or be a tab or CR past column 72, which the
// tokenizer reads as blanks before one.
bool MayStartDirective(char c) {
  return c == '>' || c == '$' || c == '\t' || c == '\r';
}

bool Printable(char c) {
  const unsigned char b = static_cast<unsigned char>(c);
  return b >= 0x20 && b < 0x7F;
}

// Columns 8 to 71 (bytes 7 to 70) of a line of at least 9 bytes with 71
// in reach, a bit for each byte.
struct LineBits {
  // What the start of the line holds (ReadBits).
  enum class Start : std::uint8_t {
    kNotPlain,  // see ReadPlainLine
    kNothing,   // blank, or a comment line
    kCode,      // the bits below hold
  };
  int code = 0;             // bytes of the code area up to column 71
  std::uint64_t valid = 0;  // bits [0, code)
  // Separators (space , ; :), bytes that simply go on a word, bytes that
  // make a token of their own or change how the next is read (( ) ' " .),
  // and asterisks; within |valid|.
  std::uint64_t sep = 0, word = 0, other = 0, star = 0;
};

// The length of the run of |bits| that starts at bit |at|.
inline int RunAt(std::uint64_t bits, int at) {
  const std::uint64_t rest = ~(bits >> at);
  return rest == 0 ? 64 - at : __builtin_ctzll(rest);
}

[[gnu::always_inline]] inline LineBits::Start ReadBits(const char* p,
                                                       std::size_t n,
                                                       LineBits* b) {
  using Start = LineBits::Start;
  if (p[n - 1] == '\r') --n;
  // Kept in locals until the end, which the compiler cannot do for |b|.
  std::uint64_t odd = 0, space = 0, sep = 0, other = 0, star = 0;
  unsigned head_odd = 0, head_space = 0;  // bytes 0 to 15
#if defined(__SSE2__)
  const __m128i low = _mm_set1_epi8(0x1F), high = _mm_set1_epi8(0x7F),
                one = _mm_set1_epi8(1);
  // A bit for each byte of |v| that is not printable.
  auto odd_of = [low, high](__m128i v) {
    return static_cast<unsigned>(
               _mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi8(v, low),
                                               _mm_cmplt_epi8(v, high)))) ^
           0xFFFFu;
  };
  auto eq = [](__m128i v, char c) {
    return _mm_cmpeq_epi8(v, _mm_set1_epi8(c));
  };
  auto bits = [](__m128i v) {
    return static_cast<unsigned>(_mm_movemask_epi8(v));
  };
  {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    head_odd = odd_of(v);
    head_space = bits(eq(v, ' '));
  }
  for (int chunk = 0; chunk < 4; ++chunk) {
    const __m128i v =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 7 + 16 * chunk));
    // ':' and ';', '(' and ')' differ in their lowest bit only.
    const __m128i v1 = _mm_or_si128(v, one);
    const __m128i sp = eq(v, ' ');
    const __m128i o = _mm_or_si128(_mm_or_si128(eq(v1, ')'), eq(v, '.')),
                                   _mm_or_si128(eq(v, '\''), eq(v, '"')));
    const __m128i s = _mm_or_si128(_mm_or_si128(sp, eq(v, ',')), eq(v1, ';'));
    const int shift = 16 * chunk;
    odd |= static_cast<std::uint64_t>(odd_of(v)) << shift;
    space |= static_cast<std::uint64_t>(bits(sp)) << shift;
    sep |= static_cast<std::uint64_t>(bits(s)) << shift;
    other |= static_cast<std::uint64_t>(bits(o)) << shift;
    star |= static_cast<std::uint64_t>(bits(eq(v, '*'))) << shift;
  }
#else
  for (int i = 0; i < 16; ++i) {
    if (!Printable(p[i])) head_odd |= 1u << i;
    if (p[i] == ' ') head_space |= 1u << i;
  }
  for (int i = 0; i < 64; ++i) {
    const char c = p[7 + i];
    const std::uint64_t bit = std::uint64_t{1} << i;
    if (!Printable(c)) odd |= bit;
    if (c == ' ') space |= bit;
    switch (kLineBytes.of[static_cast<unsigned char>(c)]) {
      case LineByte::kSeparator:
        sep |= bit;
        break;
      case LineByte::kStar:
        star |= bit;
        break;
      case LineByte::kWord:
        break;
      case LineByte::kOther:  // ( ) ' " . or a byte that is not printable
        if (Printable(c)) other |= bit;
        break;
    }
  }
#endif
  const int code = static_cast<int>(n < 71 ? n : 71) - 7;
  const std::uint64_t valid =
      code >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << code) - 1;
  // Up to column 72 every byte takes one column.
  if ((odd & valid) != 0 || (head_odd & 0x7Fu) != 0) return Start::kNotPlain;
  if (n >= 72 && !Printable(p[71])) return Start::kNotPlain;
  b->code = code;
  b->valid = valid;
  b->sep = sep & valid;
  b->other = other & valid;
  b->star = star & valid;
  b->word = valid & ~(sep | other | star);
  // The first byte that is not a space from byte 7 on, and from the start.
  const std::uint64_t code_text = valid & ~space;
  std::size_t k = 7 + static_cast<std::size_t>(
                          code_text != 0 ? __builtin_ctzll(code_text) : code);
  while (k < n && IsSpace(p[k])) ++k;
  const unsigned head_text = ~head_space & 0x7Fu;
  const std::size_t i =
      head_text != 0 ? static_cast<std::size_t>(__builtin_ctz(head_text)) : k;
  // What the start of the line may hold: a directive, $SET, or a first
  // header before column 8 (whichever of them the file has yet to see).
  if (i == n) return Start::kNothing;
  if (MayStartDirective(p[i])) return Start::kNotPlain;
  if (i < 7) {
    if (ModernRules::MayStartFirstHeader(p[i])) return Start::kNotPlain;
    if (k < n && MayStartDirective(p[k])) return Start::kNotPlain;
  }
  if (p[6] == '*' || p[6] == '/') return Start::kNothing;  // a comment line
  // A token that reaches column 72 may go on on the next line.
  if (n >= 72 && p[71] != ' ') return Start::kNotPlain;
  return Start::kCode;
}

// DropsWholeLine for a line whose bits start with code.
[[gnu::always_inline]] inline bool DropsBits(const char* p, const LineBits& b) {
  if (b.other != 0) return false;
  for (std::uint64_t star = b.star; star != 0; star &= star - 1) {
    const int at = __builtin_ctzll(star);
    if (at + 1 < b.code && p[7 + at + 1] == '>') return false;  // `*>`
  }
  const std::uint64_t word = b.valid & ~b.sep;  // asterisks go on words
  std::uint64_t starts = word & ~(word << 1);
  if (starts == 0) return true;
  // A keyword looked at only before a literal matters as the line's last
  // word, the literal perhaps on the next line.
  const int last = 63 - __builtin_clzll(starts);
  const std::string_view last_word(p + 7 + last,
                                   static_cast<std::size_t>(RunAt(word, last)));
  if (ModernRules::MayBeBeforeLiteral(last_word) &&
      ModernRules::BeforeLiteral(ModernRules::Classify(last_word)))
    return false;
  Token token;
  while (starts != 0) {
    const int at = __builtin_ctzll(starts);
    starts &= starts - 1;
    const int size = RunAt(word, at);
    token.text = std::string_view(p + 7 + at, static_cast<std::size_t>(size));
    if (ModernRules::MayLookAt(token.text) &&
        ModernRules::MattersWhenSettled(ModernRules::Classify(token.text)))
      return false;
  }
  return true;
}

// The tokens of a line whose bits start with code, as the tokenizer reads
// its code area: separators end a word; a parenthesis is a token; a quote
// opens a literal (with the word before it, as in X'41') up to the same
// quote, a doubled one standing for one; a period before a separator, an
// asterisk or the line's end is a token, else it goes on a word, as does
// an asterisk not followed by '>'. A word that a period or an asterisk
// starts is in area A by the column of the byte after it. False for a
// literal left open.
bool TokensOfBits(const char* p, const LineBits& b, PlainLineTokens* out) {
  const char* const code = p + 7;
  const int end = b.code;
  int count = 0;
  bool open = false;  // a word is open, from |start|
  int start = 0;
  bool area_a = false;
  auto add = [out, &count](TokenKind kind, int at, int size, bool a) {
    PlainLineTokens::Item& item = out->items[count++];
    item.kind = kind;
    item.at = static_cast<std::uint8_t>(7 + at);
    item.size = static_cast<std::uint8_t>(size);
    item.area_a = a;
  };
  auto close = [&](int at) {
    if (open) add(TokenKind::kWord, start, at - start, area_a);
    open = false;
  };
  auto open_at = [&](int at, int column_of) {
    if (open) return;
    open = true;
    start = at;
    area_a = column_of < 4;  // columns 8 to 11
  };
  if ((b.other | b.star) == 0) {
    // Words and separators only: each run of word bytes is a word.
    for (std::uint64_t starts = b.word & ~(b.word << 1); starts != 0;
         starts &= starts - 1) {
      const int at = __builtin_ctzll(starts);
      add(TokenKind::kWord, at, RunAt(b.word, at), at < 4);
    }
    out->count = count;
    return true;
  }
  int i = 0;
  while (i < end) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    if ((b.sep & bit) != 0) {
      close(i);
      i += RunAt(b.sep, i);
      continue;
    }
    if ((b.word & bit) != 0) {
      open_at(i, i);
      i += RunAt(b.word, i);
      continue;
    }
    const char c = code[i];
    const char next = i + 1 < end ? code[i + 1] : ' ';
    switch (c) {
      case '(':
      case ')':
        close(i);
        add(c == '(' ? TokenKind::kOpenParen : TokenKind::kCloseParen, i, 1,
            false);
        ++i;
        break;
      case '\'':
      case '"': {
        open_at(i, i);
        int j = i + 1;
        for (;; ++j) {
          while (j < end && code[j] != c) ++j;
          if (j == end) return false;  // open at the line's end
          if (j + 1 < end && code[j + 1] == c) {
            ++j;  // a doubled quote
            continue;
          }
          break;
        }
        add(TokenKind::kLiteral, start, j + 1 - start, area_a);
        open = false;
        i = j + 1;
        break;
      }
      case '.':
        if (next == ' ' || next == ',' || next == ';' || next == '*') {
          close(i);
          add(TokenKind::kPeriod, i, 1, false);
        } else {
          open_at(i, i + 1);
        }
        ++i;
        break;
      default:  // '*'
        if (next == '>') {
          close(i);  // a comment to the line's end
          out->count = count;
          return true;
        }
        open_at(i, i + 1);
        ++i;
        break;
    }
  }
  close(end);
  out->count = count;
  return true;
}

}  // namespace

bool DropsWholeLineBytewise(const char* p, std::size_t n) {
  if (n > 0 && p[n - 1] == '\r') --n;
  constexpr std::size_t kCodeEnd = 72;  // column 72 is the last of the code
  const std::size_t code_end = n < kCodeEnd ? n : kCodeEnd;
  // Up to column 72 every byte takes one column.
  for (std::size_t i = 0; i < code_end; ++i)
    if (!Printable(p[i])) return false;
  // What the start of the line may hold: a directive, $SET, or a first
  // header before column 8 (whichever of them the file has yet to see).
  std::size_t i = 0;
  while (i < n && IsSpace(p[i])) ++i;
  if (i == n) return true;
  if (MayStartDirective(p[i])) return false;
  if (i < 7) {
    if (ModernRules::MayStartFirstHeader(p[i])) return false;
    std::size_t k = 7;
    while (k < n && IsSpace(p[k])) ++k;
    if (k < n && MayStartDirective(p[k])) return false;
  }
  if (n < 7) return true;                       // no code area
  if (p[6] == '*' || p[6] == '/') return true;  // a comment line
  // A word that reaches column 72 may go on on the next line.
  if (code_end == kCodeEnd && !IsSpace(p[kCodeEnd - 1])) return false;
  Token token;
  for (i = 7; i < code_end;) {
    LineByte kind = kLineBytes.of[static_cast<unsigned char>(p[i])];
    if (kind == LineByte::kSeparator) {
      ++i;
      continue;
    }
    if (kind == LineByte::kOther) return false;
    const std::size_t start = i;
    for (; i < code_end; ++i) {
      kind = kLineBytes.of[static_cast<unsigned char>(p[i])];
      if (kind == LineByte::kStar) {
        if (i + 1 < code_end && p[i + 1] == '>') return false;  // `*>`
      } else if (kind != LineByte::kWord) {
        break;
      }
    }
    token.text = std::string_view(p + start, i - start);
    const ModernRules::Kw kw = ModernRules::Classify(token.text);
    if (ModernRules::MattersWhenSettled(kw)) return false;
    if (!ModernRules::BeforeLiteral(kw)) continue;
    // Looked at only before a literal: it matters as the line's last word.
    std::size_t rest = i;
    while (rest < code_end &&
           kLineBytes.of[static_cast<unsigned char>(p[rest])] ==
               LineByte::kSeparator)
      ++rest;
    if (rest == code_end) return false;
  }
  return true;
}

LineTaken ReadOrDropPlainLine(const char* p, std::size_t n, std::size_t avail,
                              bool drop, PlainLineTokens* out) {
  if (n < 9 || avail < 71)
    return drop && DropsWholeLineBytewise(p, n) ? LineTaken::kDropped
                                                : LineTaken::kNotPlain;
  LineBits bits;
  switch (ReadBits(p, n, &bits)) {
    case LineBits::Start::kNotPlain:
      return LineTaken::kNotPlain;
    case LineBits::Start::kNothing:
      out->count = 0;
      return drop ? LineTaken::kDropped : LineTaken::kRead;
    case LineBits::Start::kCode:
      break;
  }
  if (drop && DropsBits(p, bits)) return LineTaken::kDropped;
  return TokensOfBits(p, bits, out) ? LineTaken::kRead : LineTaken::kNotPlain;
}

LineTaken ReadOrDropTabbedLine(const char* p, std::size_t n, bool drop,
                               PlainLineTokens* out, const char** text) {
  constexpr std::size_t kMost = PlainLineTokens::kTabbedMost;
  if (n > 0 && p[n - 1] == '\r') --n;
  if (n > kMost || std::memchr(p, '\'', n) != nullptr ||
      std::memchr(p, '"', n) != nullptr || std::memchr(p, '\r', n) != nullptr)
    return LineTaken::kNotPlain;
  char* const q = out->tabbed;
  std::size_t col = 0;  // the column of the next byte, from 0
  for (std::size_t i = 0; i < n;) {
    const void* tab = std::memchr(p + i, '\t', n - i);
    const std::size_t run =
        (tab != nullptr ? static_cast<const char*>(tab) - p : n) - i;
    if (col + run > kMost) return LineTaken::kNotPlain;
    std::memcpy(q + col, p + i, run);
    col += run;
    i += run;
    if (i == n) break;
    const std::size_t stop = (col / 8 + 1) * 8;  // the tab's
    if (stop > kMost) return LineTaken::kNotPlain;
    std::memset(q + col, ' ', stop - col);
    col = stop;
    ++i;
  }
  // The vector reading looks at 71 bytes, and column 72, whatever the
  // line's width.
  if (col < 72) std::memset(q + col, ' ', 72 - col);
  *text = q;
  return ReadOrDropPlainLine(q, col, col < 72 ? 72 : col, drop, out);
}

bool DropsWholeLine(const char* p, std::size_t n, std::size_t avail) {
  if (n < 9 || avail < 71) return DropsWholeLineBytewise(p, n);
  LineBits bits;
  switch (ReadBits(p, n, &bits)) {
    case LineBits::Start::kNotPlain:
      return false;
    case LineBits::Start::kNothing:
      return true;
    case LineBits::Start::kCode:
      break;
  }
  return DropsBits(p, bits);
}

bool ReadPlainLine(const char* p, std::size_t n, std::size_t avail,
                   PlainLineTokens* out) {
  if (n < 9 || avail < 71) return false;
  return ReadOrDropPlainLine(p, n, avail, false, out) == LineTaken::kRead;
}

}  // namespace trevica
