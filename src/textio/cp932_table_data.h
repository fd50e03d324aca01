// The code page 932 tables, as constant arrays. They are written at build
// time by cp932_table_gen from the system's CP932 converter; nothing is
// built when the program starts. Use them through cp932_table.h; only the
// converters that need the arrays themselves in their inner loop include
// this.
#ifndef TREVICA_TEXTIO_CP932_TABLE_DATA_H_
#define TREVICA_TEXTIO_CP932_TABLE_DATA_H_

#include <cstddef>
#include <cstdint>

namespace trevica::cp932::data {

// Trail bytes of assigned two-byte characters lie in 0x40 .. 0xFC.
inline constexpr int kTrailFirst = 0x40;
inline constexpr int kTrailCount = 0xFC - 0x40 + 1;

// The code point of every one-byte character; 0 for a lead byte and for a
// byte that starts nothing (and for 0x00, which is U+0000). Bytes below 0x80
// stand for themselves: the generator refuses a converter where they do not.
extern const char16_t kSingle[256];

// For a lead byte, 1 + its row of kPairs; 0 for every other byte.
extern const std::uint8_t kLeadRow[256];

// The code point of lead byte row r, trail byte t at
// kPairs[r][t - kTrailFirst]; 0 where code page 932 has no character.
extern const char16_t kPairs[][kTrailCount];

// The reverse mapping: code points from 0x80 up, ascending, and the bytes
// that stand for each (one byte b as b, two bytes as lead << 8 | trail).
extern const std::size_t kReverseCount;
extern const char16_t kReverseCodePoint[];
extern const std::uint16_t kReverseBytes[];

}  // namespace trevica::cp932::data

#endif  // TREVICA_TEXTIO_CP932_TABLE_DATA_H_
