/*
 * Looks characters up in constant tables: decoding indexes them directly, encoding does a binary
 * search over ascending code points.
 */
#include "textio/cp932_table.h"

#include <algorithm>

#include "textio/cp932_table_data.h"

namespace trevica::cp932 {

char32_t SingleToUnicode(unsigned char b) { return data::kSingle[b]; }

char32_t PairToUnicode(unsigned char lead, unsigned char trail) {
  // Rows are stored from 1, so 0 can mean "no lead byte"; hence row - 1 below.
  const unsigned row = data::kLeadRow[lead];
  if (row == 0 || trail < data::kTrailFirst ||
      trail >= data::kTrailFirst + data::kTrailCount)
    return 0;
  return data::kPairs[row - 1][trail - data::kTrailFirst];
}

int FromUnicode(char32_t cp, char out[2]) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  // Without this check the cast to 16 bits would turn U+1F600 into 0xF600.
  if (cp > 0xFFFF) return 0;
  const char16_t* begin = data::kReverseCodePoint;
  const char16_t* end = begin + data::kReverseCount;
  const char16_t* it = std::lower_bound(begin, end, static_cast<char16_t>(cp));
  if (it == end || *it != cp) return 0;
  const unsigned bytes = data::kReverseBytes[it - begin];
  if (bytes < 0x100) {
    out[0] = static_cast<char>(bytes);
    return 1;
  }
  // Lead byte first: 0x955C is written as 0x95, 0x5C.
  out[0] = static_cast<char>(bytes >> 8);
  out[1] = static_cast<char>(bytes & 0xFF);
  return 2;
}

}  // namespace trevica::cp932
