#include "chart/modern_chart_text.h"

#if __has_include("textio/cp932_table.h")
#include "textio/cp932_table.h"
#define TREVICA_HAVE_CP932_TABLE 1
#else
#include <iconv.h>

#include <cerrno>
#endif

namespace trevica {

#ifdef TREVICA_HAVE_CP932_TABLE

Utf8NameConverter::~Utf8NameConverter() = default;

void Utf8NameConverter::Append(std::string_view utf8, std::string* out) {
  piece_.clear();
  Utf8ToCp932(utf8, &piece_);
  out->append(piece_);
}

#else  // until the program has its own table: the system's converter

namespace {

// The bytes of the UTF-8 character at the start of |s|; 1 for a byte that
// does not start a whole character.
std::size_t CharacterSize(std::string_view s) {
  unsigned char b = static_cast<unsigned char>(s[0]);
  std::size_t n = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2
                : b >= 0xE0 && b <= 0xEF             ? 3
                : b >= 0xF0 && b <= 0xF4             ? 4
                                                     : 1;
  if (n > s.size()) return 1;
  for (std::size_t i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 1;
  return n;
}

}  // namespace

Utf8NameConverter::~Utf8NameConverter() {
  if (converter_ != nullptr) iconv_close(static_cast<iconv_t>(converter_));
}

void Utf8NameConverter::Append(std::string_view utf8, std::string* out) {
  if (!tried_) {
    tried_ = true;
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd != reinterpret_cast<iconv_t>(-1)) converter_ = cd;
  }
  iconv_t cd = static_cast<iconv_t>(converter_);
  while (!utf8.empty()) {
    std::size_t n = CharacterSize(utf8);
    unsigned char first = static_cast<unsigned char>(utf8[0]);
    if (first < 0x80) {
      // ASCII stands for itself in both.
      out->push_back(utf8[0]);
    } else if (n == 1 || converter_ == nullptr) {
      out->push_back('?');
    } else {
      // One character at a time, so that one CP932 lacks costs only itself.
      char in[4];
      utf8.copy(in, n);
      char bytes[8];
      char* inp = in;
      std::size_t inleft = n;
      char* outp = bytes;
      std::size_t outleft = sizeof bytes;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      if (iconv(cd, &inp, &inleft, &outp, &outleft) == static_cast<std::size_t>(-1) ||
          inleft != 0)
        out->push_back('?');
      else
        out->append(bytes, static_cast<std::size_t>(outp - bytes));
    }
    utf8.remove_prefix(n);
  }
}

#endif

}  // namespace trevica
