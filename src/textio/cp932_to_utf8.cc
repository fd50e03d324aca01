#include "textio/cp932_to_utf8.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace trevica {

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// Converts exactly |size| bytes as one character; 0 when they are not one
// whole valid character, -1 when they are the start of one.
int ConvertOne(iconv_t cd, const char* in, std::size_t size, char out[8]) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char buf[8];
  std::memcpy(buf, in, size);
  char* inp = buf;
  std::size_t inleft = size;
  char* outp = out;
  std::size_t outleft = 8;
  std::size_t r = iconv(cd, &inp, &inleft, &outp, &outleft);
  if (r == static_cast<std::size_t>(-1)) return errno == EINVAL ? -1 : 0;
  if (inleft != 0) return 0;
  return static_cast<int>(outp - out);
}

}  // namespace

bool Cp932ToUtf8::Init() {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::memset(pair_, 0, sizeof(pair_));
  char out[8];
  for (int b = 0; b < 256; ++b) {
    char in = static_cast<char>(b);
    int n = ConvertOne(cd, &in, 1, out);
    single_[b].size = 0;
    if (n > 0 && n <= 4) {
      std::memcpy(single_[b].bytes, out, static_cast<std::size_t>(n));
      single_[b].size = static_cast<std::uint8_t>(n);
    } else if (n < 0) {
      lead_[b] = true;
      for (int t = 0; t < 256; ++t) {
        char two[2] = {in, static_cast<char>(t)};
        int m = ConvertOne(cd, two, 2, out);
        if (m > 0 && m <= 4) {
          std::memcpy(pair_[b][t].bytes, out, static_cast<std::size_t>(m));
          pair_[b][t].size = static_cast<std::uint8_t>(m);
        }
      }
    }
  }
  iconv_close(cd);
  return true;
}

void Cp932ToUtf8::Convert(std::string_view text, std::string* out) const {
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80 && single_[b].size == 1) {  // the common case
      out->push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    if (lead_[b] && i + 1 < text.size()) {
      const Utf8& u = pair_[b][static_cast<unsigned char>(text[i + 1])];
      if (u.size > 0) {
        out->append(u.bytes, u.size);
        i += 2;
        continue;
      }
    }
    const Utf8& u = single_[b];
    if (u.size > 0)
      out->append(u.bytes, u.size);
    else
      out->append(kReplacement, 3);
    ++i;
  }
}

}  // namespace trevica
