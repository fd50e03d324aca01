#include "legacy/word_finder.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "textio/field.h"
#include "textio/word_split.h"

namespace trevica {

namespace {

constexpr std::size_t kFirstColumn = 6;  // column 7, the indicator column
constexpr std::size_t kEndColumn = 72;   // columns past 72 are not examined

#if defined(__SSE2__)
// The first set bit of |m| at or after |from|, or 64 when there is none.
inline unsigned NextBit(std::uint64_t m, unsigned from) {
  std::uint64_t from_on = from < 64 ? ~0ull << (from & 63) : 0;
  return static_cast<unsigned>(std::countr_zero(m & from_on));
}
#endif

}  // namespace

WordViews FindWordsPlain(const SourceRecord& record) {
  WordViews words;
  WordSplit split(record.data() + kFirstColumn, kEndColumn - kFirstColumn, '.');
  split.Next();  // word 1, at the indicator column
  if (split.done()) return words;
  words.word2 = split.Next().substr(0, Name::kSize);
  if (split.done()) return words;
  words.word3 = split.Next().substr(0, Name::kSize);
  return words;  // later words are not used
}

LineSieve::LineSieve(const WordHeads& heads) {
  for (int i = 0; i < 3; ++i) std::memcpy(&word2_[i], heads.word2[i], 4);
  std::memcpy(&word3_, heads.word3, 4);
}

bool LineSieve::PassesPlain(const SourceRecord& record) const {
  WordViews words = FindWordsPlain(record);
  auto begins = [](std::string_view word, std::uint32_t head) {
    return word.size() >= 4 && std::memcmp(word.data(), &head, 4) == 0;
  };
  return begins(words.word2, word2_[0]) || begins(words.word2, word2_[1]) ||
         begins(words.word2, word2_[2]) || begins(words.word3, word3_);
}

#if defined(__SSE2__)

namespace {

// The words of columns 7 to 70, found from a 64-bit mask of their spaces
// and one of their spaces and periods; |text| is column 7, and
// |blank_tail| tells whether columns 71 and 72 are spaces. False when the
// words reach past the masks, which is rare in real programs and is left
// to the plain finder.
inline bool WordsFromMasks(const char* text, std::uint64_t spaces,
                           std::uint64_t ends, bool blank_tail,
                           WordViews* words) {
  // After a word: past the whole run of spaces, or past one period. Both
  // are worked out and one is picked, which costs less than a branch the
  // processor cannot foresee.
  auto next_start = [&](unsigned end) {
    unsigned after_period = end + 1;
    unsigned after_spaces = NextBit(~spaces, end + 1);
    return (spaces >> (end & 63)) & 1 ? after_spaces : after_period;
  };
  auto cut = [](unsigned n) {
    return n < Name::kSize ? n : static_cast<unsigned>(Name::kSize);
  };
  unsigned end1 = NextBit(ends, 0);
  unsigned start2 = next_start(end1);
  unsigned end2 = NextBit(ends, start2);
  unsigned start3 = next_start(end2);
  unsigned end3 = NextBit(ends, start3);
  if (end3 < 64) {  // the common line: both words inside the mask
    *words = {std::string_view(text + start2, cut(end2 - start2)),
              std::string_view(text + start3, cut(end3 - start3))};
    return true;
  }
  // A run of spaces to column 72 leaves no further word.
  if (end1 < 64 && start2 == 64 && (spaces >> end1) & 1 && blank_tail) {
    *words = {};
    return true;
  }
  if (end2 < 64 && start3 == 64 && (spaces >> end2) & 1 && blank_tail) {
    *words = {std::string_view(text + start2, cut(end2 - start2)), {}};
    return true;
  }
  return false;
}

}  // namespace

WordViews FindWords(const SourceRecord& record) {
  static_assert(SourceRecord::kSize >= kFirstColumn + 64);
  const char* text = record.data() + kFirstColumn;
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i period = _mm_set1_epi8('.');
  std::uint64_t spaces = 0, ends = 0;
  for (int k = 0; k < 4; ++k) {
    __m128i v =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * k));
    std::uint64_t sp =
        static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, space)));
    std::uint64_t pd = static_cast<std::uint16_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(v, period)));
    spaces |= sp << (16 * k);
    ends |= (sp | pd) << (16 * k);
  }
  // Columns 71 and 72 are past the mask.
  const bool blank_tail = text[64] == ' ' && text[65] == ' ';
  WordViews words;
  if (WordsFromMasks(text, spaces, ends, blank_tail, &words)) return words;
  return FindWordsPlain(record);
}

WordViews FindLineWords(const char* line, std::size_t length,
                        SourceRecord* spare) {
  const char* text = line + kFirstColumn;
  // The record holds spaces from column |length| + 1 on, whatever bytes
  // follow the line here.
  const std::uint64_t past = length <= kFirstColumn ? ~0ull
                             : length >= kFirstColumn + 64
                                 ? 0
                                 : ~0ull << (length - kFirstColumn);
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i period = _mm_set1_epi8('.');
  std::uint64_t spaces = 0, periods = 0;
  for (int k = 0; k < 4; ++k) {
    __m128i v =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * k));
    std::uint64_t sp =
        static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, space)));
    std::uint64_t pd = static_cast<std::uint16_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(v, period)));
    spaces |= sp << (16 * k);
    periods |= pd << (16 * k);
  }
  spaces |= past;
  const std::uint64_t ends = spaces | (periods & ~past);
  const bool blank_tail = (length <= kFirstColumn + 64 || text[64] == ' ') &&
                          (length <= kFirstColumn + 65 || text[65] == ' ');
  WordViews words;
  if (WordsFromMasks(text, spaces, ends, blank_tail, &words)) return words;
  spare->Assign(std::string_view(line, length));
  return FindWordsPlain(*spare);
}

#else

WordViews FindWords(const SourceRecord& record) {
  return FindWordsPlain(record);
}

WordViews FindLineWords(const char* line, std::size_t length,
                        SourceRecord* spare) {
  spare->Assign(std::string_view(line, length));
  return FindWordsPlain(*spare);
}

#endif  // __SSE2__

}  // namespace trevica
