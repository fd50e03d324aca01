// Fixed-width, space-padded character fields: the program's names and
// records are all of this shape.
#ifndef TREVICA_TEXTIO_FIELD_H_
#define TREVICA_TEXTIO_FIELD_H_

#include <cstddef>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trevica {

template <std::size_t N>
class Field {
 public:
  static constexpr std::size_t kSize = N;

  Field() { Blank(); }
  explicit Field(std::string_view text) { Assign(text); }

  void Blank() { std::memset(bytes_, ' ', N); }
  void Fill(char c) { std::memset(bytes_, static_cast<unsigned char>(c), N); }

  // Puts |text| in from the first byte, cut after N bytes or padded with
  // spaces.
  void Assign(std::string_view text) {
    std::size_t n = text.size() < N ? text.size() : N;
    if (n > 0)
      std::memcpy(bytes_, text.data(), n);  // an empty view may hold no pointer
    std::memset(bytes_ + n, ' ', N - n);
  }

  bool IsBlank() const {
    for (std::size_t i = 0; i < N; ++i)
      if (bytes_[i] != ' ') return false;
    return true;
  }

  // The field up to, not including, its first space.
  std::string_view UpToSpace() const {
#if defined(__SSE2__)
    if constexpr (N == 32) {  // a name: two compares of sixteen bytes
      const __m128i space = _mm_set1_epi8(' ');
      unsigned lo = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes_)), space)));
      unsigned hi = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes_ + 16)),
          space)));
      unsigned mask = lo | hi << 16;
      return {bytes_, mask ? static_cast<std::size_t>(__builtin_ctz(mask)) : N};
    }
#endif
    const void* space = std::memchr(bytes_, ' ', N);
    std::size_t n = space ? static_cast<const char*>(space) - bytes_ : N;
    return {bytes_, n};
  }

  std::string_view View() const { return {bytes_, N}; }
  const char* data() const { return bytes_; }
  char* data() { return bytes_; }
  char operator[](std::size_t i) const { return bytes_[i]; }
  char& operator[](std::size_t i) { return bytes_[i]; }

  friend bool operator==(const Field& a, const Field& b) {
    return std::memcmp(a.bytes_, b.bytes_, N) == 0;
  }

 private:
  char bytes_[N];
};

// A section, paragraph, data or program name (or a literal with its quotes).
using Name = Field<32>;

}  // namespace trevica

#endif  // TREVICA_TEXTIO_FIELD_H_
