/*
 * Turns code page 932 bytes into UTF-8 in one pass over the text. Convert grows the string to the
 * worst case, lets ConvertTo write straight into it, and then trims it. ConvertTo alternates
 * between copying runs of ASCII and decoding single characters from the constant tables.
 */
#include "textio/cp932_to_utf8.h"

#include <cstdint>
#include <cstring>

#include "textio/cp932_table_data.h"

namespace trevica {

namespace {

// Writes the UTF-8 form of |cp| (U+0080 .. U+FFFF) to |o|.
char* PutUtf8(char16_t cp, char* o) {
  // Two bytes hold 11 bits and three hold 16: U+8868 becomes 0xE8 0xA1 0xA8.
  if (cp < 0x800) {
    o[0] = static_cast<char>(0xC0 | (cp >> 6));
    o[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return o + 2;
  }
  o[0] = static_cast<char>(0xE0 | (cp >> 12));
  o[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  o[2] = static_cast<char>(0x80 | (cp & 0x3F));
  return o + 3;
}

}  // namespace

void Cp932ToUtf8::Convert(std::string_view text, std::string* out) const {
  std::size_t old = out->size();
  out->resize(old + MaxConvertedSize(text.size()));
  std::size_t n = ConvertTo(text, out->data() + old);
  out->resize(old + n);
}

std::size_t Cp932ToUtf8::ConvertTo(std::string_view text, char* out) const {
  using namespace cp932::data;
  const char* in = text.data();
  const std::size_t size = text.size();
  char* o = out;
  std::size_t i = 0;
  while (i < size) {
    // Bytes below 0x80 stand for themselves: copy their run, eight at a
    // time.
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
    const unsigned char b = static_cast<unsigned char>(in[i]);
    if (const unsigned row = kLeadRow[b]; row != 0 && i + 1 < size) {
      // A trail byte below 0x40 wraps to a huge unsigned value, so the one comparison below
      // rejects both sides of the range.
      const unsigned t =
          static_cast<unsigned>(static_cast<unsigned char>(in[i + 1])) -
          kTrailFirst;
      if (t < static_cast<unsigned>(kTrailCount)) {
        if (const char16_t cp = kPairs[row - 1][t]; cp != 0) {
          o = PutUtf8(cp, o);
          i += 2;
          continue;
        }
      }
    }
    // NUL went with the ASCII run, so 0 here means no character, as for a lead byte whose pair
    // failed.
    if (const char16_t cp = kSingle[b]; cp != 0) {
      o = PutUtf8(cp, o);
    } else {
      std::memcpy(o, "\xEF\xBF\xBD", 3);  // U+FFFD
      o += 3;
    }
    // Only one byte is used up, so 0x88 0x41 gives U+FFFD and then A.
    ++i;
  }
  return static_cast<std::size_t>(o - out);
}

}  // namespace trevica
