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
  ascii_as_is_ = true;
  for (int b = 0; b < 0x80; ++b)
    if (single_[b].size != 1 || single_[b].bytes[0] != static_cast<char>(b))
      ascii_as_is_ = false;
  return true;
}

void Cp932ToUtf8::Convert(std::string_view text, std::string* out) const {
  std::size_t old = out->size();
  out->resize(old + MaxConvertedSize(text.size()));
  std::size_t n = ConvertTo(text, out->data() + old);
  out->resize(old + n);
}

std::size_t Cp932ToUtf8::ConvertTo(std::string_view text, char* out) const {
  const char* in = text.data();
  const std::size_t size = text.size();
  char* o = out;
  std::size_t i = 0;
  while (i < size) {
    if (ascii_as_is_) {
      // Copy the run of bytes below 0x80, eight at a time.
      std::size_t run = i;
      while (run + 8 <= size) {
        std::uint64_t word;
        std::memcpy(&word, in + run, 8);
        if (word & 0x8080808080808080ull) break;
        run += 8;
      }
      while (run < size && static_cast<unsigned char>(in[run]) < 0x80) ++run;
      if (run > i) {
        std::memcpy(o, in + i, run - i);
        o += run - i;
        i = run;
        if (i == size) break;
      }
    }
    unsigned char b = static_cast<unsigned char>(in[i]);
    if (lead_[b] && i + 1 < size) {
      const Utf8& u = pair_[b][static_cast<unsigned char>(in[i + 1])];
      if (u.size > 0) {
        std::memcpy(o, u.bytes, u.size);
        o += u.size;
        i += 2;
        continue;
      }
    }
    const Utf8& u = single_[b];
    if (u.size > 0) {
      std::memcpy(o, u.bytes, u.size);
      o += u.size;
    } else {
      std::memcpy(o, kReplacement, 3);
      o += 3;
    }
    ++i;
  }
  return static_cast<std::size_t>(o - out);
}

}  // namespace trevica
