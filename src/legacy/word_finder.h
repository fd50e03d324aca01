// Finds the words of a source record that the recognition rules look at:
// words 2 and 3 of columns 7 to 72, split on spaces and periods. Two forms
// give the same words: a fast one that works on masks of the whole record
// where the processor has SSE2, and the plain one, a byte at a time, that
// the fast one falls back to and is checked against. The fast form also
// works on a line as it stands in the file, when the line is its own
// record, so that the record need not be built.
#ifndef TREVICA_LEGACY_WORD_FINDER_H_
#define TREVICA_LEGACY_WORD_FINDER_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "textio/record_reader.h"

namespace trevica {

// Words 2 and 3 of columns 7 to 72 of a record, each cut to the 32
// characters of a name; an empty view for a missing or empty word. The
// views point into the record.
struct WordViews {
  std::string_view word2;
  std::string_view word3;
};

WordViews FindWords(const SourceRecord& record);
WordViews FindWordsPlain(const SourceRecord& record);

// The words of the record that holds the |length| bytes at |line| (at most
// 80) as they are, padded with spaces: a line that needs no cutting. At least
// 72 bytes at |line| must be readable; what follows the line there does not
// count. The views point into the line, or into |spare| when the record had to
// be built there.
WordViews FindLineWords(const char* line, std::size_t length,
                        SourceRecord* spare);

// What the words of a line that may matter begin with: its word 2 with one
// of |word2| or its word 3 with |word3|, four bytes each.
struct WordHeads {
  char word2[3][4];
  char word3[4];
};

// A quick look at a line that needs no cutting (as for FindLineWords) that
// tells most lines whose words begin with none of the heads without finding
// the words: it finds where words 2 and 3 start and compares their first
// four bytes.
class LineSieve {
 public:
  explicit LineSieve(const WordHeads& heads);

  // False only when neither word 2 nor word 3 of the line's record begins
  // with its heads; true for every line whose words do, and for a few
  // others (a word cut at column 72, bytes after the line's end).
  bool MayPass(const char* line, std::size_t length) const;
  // Exactly whether word 2 or word 3 of |record| begins with its heads, from
  // the words the plain finder gives.
  bool PassesPlain(const SourceRecord& record) const;

 private:
  std::uint32_t word2_[3];
  std::uint32_t word3_;
};

inline bool LineSieve::MayPass(const char* line, std::size_t length) const {
#if defined(__SSE2__)
  static_assert(SourceRecord::kSize == 80);
  const char* text = line + 6;  // column 7
  // Columns 7 to 70 as masks, as FindLineWords makes them.
  const std::uint64_t past = length <= 6    ? ~0ull
                             : length >= 70 ? 0
                                            : ~0ull << (length - 6);
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i period = _mm_set1_epi8('.');
  std::uint64_t spaces = 0, periods = 0;
  for (int k = 0; k < 4; ++k) {
    __m128i v =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * k));
    spaces |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(
                  _mm_movemask_epi8(_mm_cmpeq_epi8(v, space))))
              << (16 * k);
    periods |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(
                   _mm_movemask_epi8(_mm_cmpeq_epi8(v, period))))
               << (16 * k);
  }
  spaces |= past;
  const std::uint64_t ends = spaces | (periods & ~past);
  auto next_bit = [](std::uint64_t m, unsigned from) {
    std::uint64_t from_on = from < 64 ? ~0ull << (from & 63) : 0;
    return static_cast<unsigned>(std::countr_zero(m & from_on));
  };
  auto next_start = [&](unsigned end) {
    return (spaces >> (end & 63)) & 1 ? next_bit(~spaces, end + 1) : end + 1;
  };
  // A word that starts past column 70 holds at most two bytes, too few for
  // a head; and with word 2 ending past column 70 there is no word 3.
  const unsigned end1 = next_bit(ends, 0);
  if (end1 >= 64) return false;
  const unsigned start2 = next_start(end1);
  if (start2 >= 64) return false;
  std::uint32_t head;
  std::memcpy(&head, text + start2, 4);
  if (head == word2_[0] || head == word2_[1] || head == word2_[2]) return true;
  const unsigned end2 = next_bit(ends, start2);
  if (end2 >= 64) return false;
  const unsigned start3 = next_start(end2);
  if (start3 >= 64) return false;
  std::memcpy(&head, text + start3, 4);
  return head == word3_;
#else
  SourceRecord record;
  record.Assign(std::string_view(line, length));
  return PassesPlain(record);
#endif
}

}  // namespace trevica

#endif  // TREVICA_LEGACY_WORD_FINDER_H_
