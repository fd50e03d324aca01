// Code page 932 (the Windows form of Shift-JIS) character by character, from
// tables compiled into the program. Bytes below 0x80 are ASCII: 0x5C is a
// backslash and 0x7E a tilde. Every reader that steps over two-byte
// characters asks IsLead here.
#ifndef TREVICA_TEXTIO_CP932_TABLE_H_
#define TREVICA_TEXTIO_CP932_TABLE_H_

namespace trevica::cp932 {

// The code point of the one-byte character |b|, or 0 when |b| is not one (a
// lead byte, or unassigned). Byte 0x00 is U+0000, so it gives 0 as well.
char32_t SingleToUnicode(unsigned char b);

// True when |b| starts a two-byte character: 0x81 to 0x9F and 0xE0 to 0xFC,
// whatever the byte after it (the tables hold a row for exactly these).
// Inline, as the tokenizers ask it for every byte above 0x7F.
constexpr bool IsLead(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// The code point of the two-byte character |lead| |trail|, or 0 when CP932
// has none.
char32_t PairToUnicode(unsigned char lead, unsigned char trail);

// Writes the CP932 bytes of |cp| to |out| and returns their count (1 or 2),
// or 0 when CP932 cannot hold it. Only bytes that decode back to |cp| are
// written: U+00A5 (yen sign) and U+301C (wave dash), which some converters
// bend to 0x5C and 0x8160, give 0. Where several byte pairs decode to |cp|,
// the first in byte order outside rows 0xED and 0xEE is written (so U+2170
// "ⅰ" is 0xFA 0x40, not 0xEE 0xEF), as converters to code page 932 do.
int FromUnicode(char32_t cp, char out[2]);

}  // namespace trevica::cp932

#endif  // TREVICA_TEXTIO_CP932_TABLE_H_
