// Finds the verbatim run of source bytes, those that go into a record as
// they are: every byte except the line feed, the carriage return, the tab
// and the end-of-data byte 0x1A.
#ifndef TREVICA_TEXTIO_VERBATIM_RUN_H_
#define TREVICA_TEXTIO_VERBATIM_RUN_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trevica {

inline bool IsSpecialSourceByte(unsigned char c) {
  return c == '\n' || c == '\r' || c == '\t' || c == 0x1A;
}

// The length of the run at |p|, at most |limit| bytes, that holds no special
// byte. All special bytes are below 0x20, so eight bytes are tested at a
// time for any byte below 0x20, and only such a byte gets a closer look.
inline std::size_t VerbatimRunInWords(const char* p, std::size_t limit) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  std::size_t run = 0;
  while (run + 8 <= limit) {
    std::uint64_t word;
    std::memcpy(&word, p + run, 8);
    if constexpr (std::endian::native == std::endian::big)
      word = __builtin_bswap64(word);  // the first byte lowest
    // The lowest flagged byte is exactly the first byte below 0x20; flags
    // above it may be false.
    std::uint64_t low = (word - kOnes * 0x20) & ~word & kHigh;
    if (low == 0) {
      run += 8;
      continue;
    }
    std::size_t at = run + static_cast<std::size_t>(__builtin_ctzll(low)) / 8;
    if (IsSpecialSourceByte(static_cast<unsigned char>(p[at]))) return at;
    run = at + 1;  // another control character: verbatim, go on after it
  }
  while (run < limit &&
         !IsSpecialSourceByte(static_cast<unsigned char>(p[run])))
    ++run;
  return run;
}

// The same, sixteen bytes at a time where the processor has SSE2.
inline std::size_t VerbatimRun(const char* p, std::size_t limit) {
#if defined(__SSE2__)
  // A byte is below 0x20 when its unsigned minimum with 0x1F is the byte.
  const __m128i low_end = _mm_set1_epi8(0x1F);
  std::size_t done = 0;
  while (done + 16 <= limit) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + done));
    unsigned mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, low_end), v)));
    while (mask != 0) {
      std::size_t at = done + static_cast<std::size_t>(__builtin_ctz(mask));
      if (IsSpecialSourceByte(static_cast<unsigned char>(p[at]))) return at;
      mask &= mask - 1;  // another control character: verbatim
    }
    done += 16;
  }
  return done + VerbatimRunInWords(p + done, limit - done);
#else
  return VerbatimRunInWords(p, limit);
#endif
}

}  // namespace trevica

#endif  // TREVICA_TEXTIO_VERBATIM_RUN_H_
