#include "scan/modern_piece.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "scan/modern_pass.h"

namespace trevica {

namespace {

// Keeps the tokens of a piece that can matter to the recognition.
class PieceSink : public TokenSink {
 public:
  explicit PieceSink(PieceTokens* out) : out_(out) {}

  // The next plain word or literal is dropped.
  bool settled() const { return plain_left_ == 0; }

  void OnToken(const Token& token) override {
    ModernPass::Kw kw = ModernPass::Classify(token);
    bool plain = (token.kind == TokenKind::kWord ||
                  token.kind == TokenKind::kLiteral) &&
                 ModernPass::Inert(kw);
    if (!plain) {
      plain_left_ = kw == ModernPass::Kw::kSection ? kAfterSection : kAfterOther;
    } else if (plain_left_ == 0) {
      return;
    } else {
      --plain_left_;
    }
    PieceToken t;
    t.kind = token.kind;
    t.area_a = token.area_a;
    t.keyword = static_cast<std::uint8_t>(kw);
    t.line = static_cast<std::uint32_t>(token.line);
    if (token.kind == TokenKind::kWord || token.kind == TokenKind::kLiteral) {
      t.text = static_cast<std::uint32_t>(out_->text.size());
      t.size = static_cast<std::uint32_t>(token.text.size());
      out_->text.append(token.text);
    }
    out_->tokens.push_back(t);
  }

 private:
  // The most plain tokens a statement step looks at after a keyword, a
  // period or a parenthesis: after a period, a paragraph name and the
  // token that shows whether it is one; after PERFORM, its target and the
  // token that shows whether THRU, OF or TIMES may follow; after SECTION
  // also the section's number before them. At a piece's start the tokens
  // before are not known: as many as after SECTION are kept.
  static constexpr int kAfterOther = 2;
  static constexpr int kAfterSection = 3;
  PieceTokens* out_;
  int plain_left_ = kAfterSection;
};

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

}  // namespace

bool DropsWholeLineBytewise(const char* p, std::size_t n) {
  if (n > 0 && p[n - 1] == '\r') --n;
  constexpr std::size_t kCodeEnd = 72;  // column 72 is the last of the code
  const std::size_t code_end = n < kCodeEnd ? n : kCodeEnd;
  // Up to column 72 every byte takes one column.
  for (std::size_t i = 0; i < code_end; ++i) {
    unsigned char b = static_cast<unsigned char>(p[i]);
    if (b < 0x20 || b >= 0x7F) return false;
  }
  // What the start of the line may hold: a directive, $SET, or a first
  // header before column 8 (whichever of them the file has yet to see).
  std::size_t i = 0;
  while (i < n && IsSpace(p[i])) ++i;
  if (i == n) return true;
  if (p[i] == '>' || p[i] == '$') return false;
  if (i < 7) {
    char c = static_cast<char>(p[i] | 0x20);
    if (c == 'p' || c == 'f' || c == 'i') return false;
    std::size_t k = 7;
    while (k < n && IsSpace(p[k])) ++k;
    if (k < n && p[k] == '>') return false;
  }
  if (n < 7) return true;  // no code area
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
    if (!ModernPass::Inert(ModernPass::Classify(token))) return false;
  }
  return true;
}


namespace {

#if defined(__SSE2__)
// A bit for each byte of the 16 at |p| that is |c|.
inline unsigned Eq(__m128i v, char c) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c))));
}
#endif

}  // namespace

bool DropsWholeLine(const char* p, std::size_t n, std::size_t avail) {
#if defined(__SSE2__)
  // Columns 8 to 71 (bytes 7 to 70) in four loads, a bit for each; column
  // 72 must be a space when the line reaches it, so no word starts or
  // ends there.
  if (n < 9 || avail < 71) return DropsWholeLineBytewise(p, n);
  if (p[n - 1] == '\r') --n;
  std::uint64_t odd = 0, other = 0, sep = 0, star = 0, gt = 0, letter = 0;
  for (int chunk = 0; chunk < 4; ++chunk) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 7 + 16 * chunk));
    unsigned printable = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
        _mm_cmpgt_epi8(v, _mm_set1_epi8(0x1F)), _mm_cmplt_epi8(v, _mm_set1_epi8(0x7F)))));
    unsigned o = Eq(v, '(') | Eq(v, ')') | Eq(v, '\'') | Eq(v, '"') | Eq(v, '.');
    unsigned s = Eq(v, ' ') | Eq(v, ',') | Eq(v, ';') | Eq(v, ':');
    // The first letters of the keywords that matter, in either case (keep
    // in step with ModernPass::Classify).
    __m128i l = _mm_or_si128(v, _mm_set1_epi8(0x20));
    unsigned f = Eq(l, 'c') | Eq(l, 'd') | Eq(l, 'e') | Eq(l, 'f') | Eq(l, 'i') |
                 Eq(l, 'l') | Eq(l, 'o') | Eq(l, 'p') | Eq(l, 's') | Eq(l, 't') |
                 Eq(l, 'x');
    const int shift = 16 * chunk;
    odd |= static_cast<std::uint64_t>(printable ^ 0xFFFFu) << shift;
    other |= static_cast<std::uint64_t>(o) << shift;
    sep |= static_cast<std::uint64_t>(s) << shift;
    star |= static_cast<std::uint64_t>(Eq(v, '*')) << shift;
    gt |= static_cast<std::uint64_t>(Eq(v, '>')) << shift;
    letter |= static_cast<std::uint64_t>(f) << shift;
  }
  const std::size_t code = (n < 71 ? n : 71) - 7;  // bytes 7 .. 70 of the line
  const std::uint64_t valid = code >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << code) - 1;
  // Up to column 72 every byte takes one column.
  if ((odd & valid) != 0) return false;
  for (std::size_t i = 0; i < 7; ++i) {
    unsigned char b = static_cast<unsigned char>(p[i]);
    if (b < 0x20 || b >= 0x7F) return false;
  }
  if (n >= 72 && (p[71] < 0x20 || p[71] >= 0x7F)) return false;
  std::size_t i = 0;
  while (i < n && p[i] == ' ') ++i;
  if (i == n) return true;
  if (p[i] == '>' || p[i] == '$') return false;
  if (i < 7) {
    char c = static_cast<char>(p[i] | 0x20);
    if (c == 'p' || c == 'f' || c == 'i') return false;
    std::size_t k = 7;
    while (k < n && p[k] == ' ') ++k;
    if (k < n && p[k] == '>') return false;
  }
  if (p[6] == '*' || p[6] == '/') return true;  // a comment line
  if (n >= 72 && p[71] != ' ') return false;
  if ((other & valid) != 0) return false;
  if ((star & ((gt & valid) >> 1) & valid) != 0) return false;  // `*>`
  const std::uint64_t word = valid & ~sep;
  std::uint64_t starts = word & ~(word << 1) & letter;
  Token token;
  while (starts != 0) {
    const int at = __builtin_ctzll(starts);
    starts &= starts - 1;
    const std::uint64_t rest = ~(word >> at);
    const int size = rest == 0 ? 64 - at : __builtin_ctzll(rest);
    token.text = std::string_view(p + 7 + at, static_cast<std::size_t>(size));
    if (!ModernPass::Inert(ModernPass::Classify(token))) return false;
  }
  return true;
#else
  (void)avail;
  return DropsWholeLineBytewise(p, n);
#endif
}

bool HasHighByte(const char* data, std::size_t size) {
  std::size_t i = 0;
  for (; i + 32 <= size; i += 32) {
    std::uint64_t w[4];
    std::memcpy(w, data + i, 32);
    if ((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ull) return true;
  }
  for (; i < size; ++i)
    if (static_cast<unsigned char>(data[i]) >= 0x80) return true;
  return false;
}

void TokenizePiece(const char* data, std::size_t size, bool free_format,
                   ModernTokenizer* tokenizer, PieceTokens* out, bool drop_lines) {
  out->Clear();
  out->free_format = free_format;
  if (size == 0 || data[size - 1] != '\n' ||
      std::memchr(data, 0x1A, size) != nullptr || HasHighByte(data, size))
    return;
  tokenizer->Reset(free_format, ColumnRule::kCp932);
  PieceSink sink(out);
  const char* p = data;
  const char* const end = data + size;
  if (!drop_lines) {
    tokenizer->Feed(data, size, &sink);
    p = end;
  }
  while (p < end) {
    // Most lines hold nothing the recognition looks at: they are only
    // counted.
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
    if (sink.settled() && tokenizer->AtPlainLineStart(false) &&
        DropsWholeLine(p, static_cast<std::size_t>(lf - p),
                       static_cast<std::size_t>(end - p))) {
      tokenizer->SkipLine();
      ++out->lines_dropped;
    } else {
      tokenizer->Feed(p, static_cast<std::size_t>(lf + 1 - p), &sink);
    }
    p = lf + 1;
  }
  if (!tokenizer->EndsPlainPiece()) return;
  out->end = *tokenizer;
  out->in_order = false;
}

}  // namespace trevica
