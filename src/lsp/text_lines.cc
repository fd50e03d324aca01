/*
 * Splits a text into lines, converts between bytes and the client's code units, and finds words on
 * a line of COBOL. A TextLines object computes its line starts on construction, and Line and
 * Offset work from them. FindName and WordAt both ask CodeOf for the part of the line that holds
 * code and walk it from its start, tracking quotes, so that text inside a literal isn't taken for
 * words.
 */
#include "lsp/text_lines.h"

#include <utility>

#include "modern/modern_scan.h"
#include "textio/cp932_to_utf8.h"

namespace trevica {

std::string_view PositionEncodingName(PositionEncoding encoding) {
  switch (encoding) {
    case PositionEncoding::kUtf8:
      return "utf-8";
    case PositionEncoding::kUtf16:
      return "utf-16";
    case PositionEncoding::kUtf32:
      return "utf-32";
  }
  // Reached for a value outside the enum; UTF-16 is the protocol's default.
  return "utf-16";
}

TextLines::TextLines(std::string text) : text_(std::move(text)) { Split(); }

TextLines TextLines::FromFileBytes(std::string bytes) {
  Utf8Check check;
  check.Feed(reinterpret_cast<const unsigned char*>(bytes.data()),
             bytes.size());
  // UTF-8 is tried first because Shift-JIS text seldom passes for it, whereas UTF-8 bytes often
  // decode as Shift-JIS without an error.
  if (check.Complete()) return TextLines(std::move(bytes));
  std::string utf8;
  Cp932ToUtf8().Convert(bytes, &utf8);
  return TextLines(std::move(utf8));
}

void TextLines::Split() {
  starts_.clear();
  // There is thus at least one line, even in an empty text, and a text that ends in a line end has
  // an empty last line.
  starts_.push_back(0);
  for (std::size_t i = 0; i < text_.size(); ++i) {
    // In CR LF the CR adds nothing and the LF starts the line, so the pair counts once: "a\r\nbb"
    // gives starts 0 and 3.
    if (text_[i] == '\n') {
      starts_.push_back(i + 1);
    } else if (text_[i] == '\r' &&
               (i + 1 == text_.size() || text_[i + 1] != '\n')) {
      starts_.push_back(i + 1);
    }
  }
}

std::string_view TextLines::Line(std::size_t line) const {
  if (line >= starts_.size()) return {};
  const std::size_t begin = starts_[line];
  std::size_t end =
      line + 1 < starts_.size() ? starts_[line + 1] : text_.size();
  if (end > begin && text_[end - 1] == '\n') --end;
  if (end > begin && text_[end - 1] == '\r') --end;
  return std::string_view(text_).substr(begin, end - begin);
}

std::size_t TextLines::Offset(std::size_t line, std::size_t byte) const {
  if (line >= starts_.size()) return text_.size();
  // A byte past the line's text stops before its line end, so an edit there stays on the line.
  return starts_[line] + std::min(byte, Line(line).size());
}

namespace {

// The bytes of the UTF-8 character that starts with |lead|.
std::size_t CharBytes(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  // A stray continuation byte counts as one character, so the walks that use this go forward on
  // malformed text too.
  return 1;
}

std::size_t UnitsOf(std::size_t bytes, PositionEncoding encoding) {
  if (encoding == PositionEncoding::kUtf8) return bytes;
  // Four bytes encode a character above U+FFFF, which UTF-16 writes as a surrogate pair.
  if (encoding == PositionEncoding::kUtf16) return bytes == 4 ? 2 : 1;
  return 1;
}

}  // namespace

std::size_t CodeUnits(std::string_view text, PositionEncoding encoding) {
  if (encoding == PositionEncoding::kUtf8) return text.size();
  std::size_t units = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = CharBytes(static_cast<unsigned char>(text[i]));
    units += UnitsOf(n, encoding);
    i += n;
  }
  return units;
}

std::size_t ByteOfCodeUnits(std::string_view line, std::size_t units,
                            PositionEncoding encoding) {
  std::size_t i = 0;
  std::size_t counted = 0;
  while (i < line.size()) {
    const std::size_t n = CharBytes(static_cast<unsigned char>(line[i]));
    const std::size_t u = UnitsOf(n, encoding);
    if (counted + u > units) break;
    counted += u;
    i += n;
  }
  return std::min(i, line.size());
}

bool IsWordByte(unsigned char c) {
  // Bytes from 0x80 up count as word bytes, so a name in kanji is one word and isn't found as the
  // start of a longer one.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= '0' && c <= '9') || c == '-' || c == '_' || c >= 0x80;
}

CodeSpan CodeOf(std::string_view line) {
  CodeSpan span{0, line.size()};
  bool fixed = true;
  for (std::size_t i = 0; i < 6 && i < line.size(); ++i) {
    const char c = line[i];
    if (!(c == ' ' || (c >= '0' && c <= '9'))) {
      fixed = false;
      break;
    }
  }
  if (fixed) {
    // Six bytes or fewer hold just the sequence area; the empty span at the end makes the loops of
    // FindName and WordAt do nothing.
    if (line.size() <= 6) return {line.size(), line.size()};
    if (line[6] == '*' || line[6] == '/') return {line.size(), line.size()};
    span.begin = 7;
  }
  // A "*>" outside a literal ends the text.
  char quote = 0;
  for (std::size_t i = span.begin; i < line.size(); ++i) {
    const char c = line[i];
    // A doubled quote closes the literal and opens it again at the next byte, so it needs no case
    // of its own here.
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '*' && i + 1 < line.size() && line[i + 1] == '>') {
      span.end = i;
      break;
    }
  }
  return span;
}

namespace {

bool SameBytesNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::size_t FindName(std::string_view line, std::string_view name,
                     std::size_t from) {
  if (name.empty()) return std::string_view::npos;
  const CodeSpan code = CodeOf(line);
  const bool literal = name.front() == '"' || name.front() == '\'';
  std::size_t i = std::max(from, code.begin);
  // Literals are walked from the text's start, so that a quote is known
  // to open or close one.
  char quote = 0;
  std::size_t lit_start = 0;
  for (std::size_t k = code.begin; k < code.end; ++k) {
    const char c = line[k];
    if (quote) {
      if (c == quote) {
        if (k + 1 < code.end && line[k + 1] == quote) {
          ++k;  // a doubled quote
          continue;
        }
        quote = 0;
        if (literal && lit_start >= i &&
            SameBytesNoCase(line.substr(lit_start, k + 1 - lit_start), name))
          return lit_start;
      }
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
      lit_start = k;
      continue;
    }
    if (literal || k < i) continue;
    if (!IsWordByte(static_cast<unsigned char>(c))) continue;
    std::size_t e = k;
    while (e < code.end && IsWordByte(static_cast<unsigned char>(line[e]))) ++e;
    if (SameBytesNoCase(line.substr(k, e - k), name)) return k;
    // The loop's ++k then lands just behind the word, so no tail of it is tried: with A-1 wanted,
    // A-10 is passed over whole.
    k = e - 1;
  }
  return std::string_view::npos;
}

bool WordAt(std::string_view line, std::size_t byte, std::size_t* begin,
            std::size_t* end) {
  const CodeSpan code = CodeOf(line);
  char quote = 0;
  std::size_t lit_start = 0;
  for (std::size_t k = code.begin; k < code.end; ++k) {
    const char c = line[k];
    if (quote) {
      if (c == quote) {
        if (k + 1 < code.end && line[k + 1] == quote) {
          ++k;
          continue;
        }
        quote = 0;
        if (byte >= lit_start && byte <= k + 1) {
          *begin = lit_start;
          *end = k + 1;
          return true;
        }
      }
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
      lit_start = k;
      continue;
    }
    if (!IsWordByte(static_cast<unsigned char>(c))) continue;
    std::size_t e = k;
    while (e < code.end && IsWordByte(static_cast<unsigned char>(line[e]))) ++e;
    // The end counts as covered, since a cursor just after a word has that offset. Where a word
    // and a literal touch at |byte|, the left one wins because it is met first.
    if (byte >= k && byte <= e) {
      *begin = k;
      *end = e;
      return true;
    }
    if (k > byte) return false;
    k = e - 1;
  }
  return false;
}

}  // namespace trevica
