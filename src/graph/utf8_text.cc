/*
 * Makes UTF-8 out of names and paths. Name converts Shift-JIS when a converter is available and
 * otherwise falls back to AppendValid, which copies valid characters and replaces bad bytes.
 */
#include "graph/utf8_text.h"

#include "textio/cp932_to_utf8.h"

namespace trevica {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the valid UTF-8 character at |text[i]|, 0 when there is none.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
  auto byte = [&](std::size_t k) {
    // Past the end this gives 0, which is no continuation byte, so a character cut off by the end
    // counts as invalid.
    return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u;
  };
  unsigned b0 = byte(i);
  if (b0 < 0x80) return 1;
  auto cont = [&](std::size_t k) { return (byte(k) & 0xC0) == 0x80; };
  // 0xC0 and 0xC1 are left out because they could only start overlong forms.
  if (b0 >= 0xC2 && b0 <= 0xDF) return cont(i + 1) ? 2 : 0;
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    unsigned b1 = byte(i + 1);
    unsigned lo = b0 == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
    unsigned hi = b0 == 0xED ? 0x9F : 0xBF;  // no surrogates
    return b1 >= lo && b1 <= hi && cont(i + 2) ? 3 : 0;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    unsigned b1 = byte(i + 1);
    unsigned lo = b0 == 0xF0 ? 0x90 : 0x80;
    unsigned hi = b0 == 0xF4 ? 0x8F : 0xBF;  // nothing past U+10FFFF
    return b1 >= lo && b1 <= hi && cont(i + 2) && cont(i + 3) ? 4 : 0;
  }
  return 0;
}

}  // namespace

Utf8Text::Utf8Text() = default;
// Defined here because the header only declares Cp932ToUtf8, and unique_ptr needs the full type to
// delete it.
Utf8Text::~Utf8Text() = default;

void Utf8Text::AppendValid(std::string_view text, std::string* out) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t n = Utf8Length(text, i);
    if (n == 0) {
      out->append(kReplacement);
      // Moves on by one byte only: 0xE5 0x8F "A" gives two U+FFFD and keeps the "A".
      ++i;
    } else {
      out->append(text.substr(i, n));
      i += n;
    }
  }
}

std::string Utf8Text::Name(std::string_view name, TextEncoding encoding) {
  std::string out;
  if (encoding == TextEncoding::kCp932) {
    if (!tried_) {
      // Set before Init, so a failed start is not repeated for each name.
      tried_ = true;
      auto converter = std::make_unique<Cp932ToUtf8>();
      if (converter->Init()) cp932_ = std::move(converter);
    }
    if (cp932_) {
      cp932_->Convert(name, &out);
      return out;
    }
  }
  AppendValid(name, &out);
  return out;
}

}  // namespace trevica
