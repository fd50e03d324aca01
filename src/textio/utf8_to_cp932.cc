#include "textio/utf8_to_cp932.h"

#include <cstddef>

#include "textio/cp932_table.h"

namespace trevica {

namespace {

// Decodes the sequence at |in[i]|: on return |*cp| is its code point and
// the result its length, or |*cp| is 0 and the result the length of the
// malformed start to be replaced (at least 1).
std::size_t DecodeOne(const unsigned char* in, std::size_t size, std::size_t i,
                      char32_t* cp) {
  const unsigned b = in[i];
  std::size_t need;
  unsigned lo = 0x80, hi = 0xBF;  // the range of the first continuation byte
  char32_t v;
  if (b >= 0xC2 && b <= 0xDF) {
    need = 1;
    v = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need = 2;
    v = b & 0x0F;
    if (b == 0xE0) lo = 0xA0;  // no overlong forms
    if (b == 0xED) hi = 0x9F;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    need = 3;
    v = b & 0x07;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
  } else {
    *cp = 0;
    return 1;
  }
  std::size_t n = 1;
  for (; n <= need; ++n) {
    if (i + n >= size) break;
    const unsigned c = in[i + n];
    if (c < (n == 1 ? lo : 0x80) || c > (n == 1 ? hi : 0xBF)) break;
    v = v << 6 | (c & 0x3F);
  }
  if (n <= need) {
    *cp = 0;
    return n;
  }
  *cp = v;
  return n;
}

}  // namespace

void Utf8ToCp932(std::string_view utf8, std::string* out) {
  const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t size = utf8.size();
  std::size_t i = 0;
  while (i < size) {
    if (in[i] < 0x80) {
      std::size_t run = i + 1;
      while (run < size && in[run] < 0x80) ++run;
      out->append(utf8.data() + i, run - i);
      i = run;
      continue;
    }
    char32_t cp;
    i += DecodeOne(in, size, i, &cp);
    char bytes[2];
    const int n = cp == 0 ? 0 : cp932::FromUnicode(cp, bytes);
    if (n == 0)
      out->push_back('?');
    else
      out->append(bytes, static_cast<std::size_t>(n));
  }
}

}  // namespace trevica
