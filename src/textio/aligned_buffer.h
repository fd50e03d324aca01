// Large I/O buffers, allocated once and aligned to a page. The kernel copies
// between the page cache and a buffer faster when the buffer side starts on
// a cache line, so that no read lands at an odd address.
#ifndef TREVICA_TEXTIO_ALIGNED_BUFFER_H_
#define TREVICA_TEXTIO_ALIGNED_BUFFER_H_

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

namespace trevica {

inline constexpr std::size_t kBufferAlignment = 4096;

struct AlignedFree {
  void operator()(char* p) const { std::free(p); }
};
using AlignedBuffer = std::unique_ptr<char[], AlignedFree>;

inline AlignedBuffer MakeAlignedBuffer(std::size_t size) {
  std::size_t rounded =
      (size + kBufferAlignment - 1) / kBufferAlignment * kBufferAlignment;
  void* p = std::aligned_alloc(kBufferAlignment, rounded);
  if (p == nullptr) throw std::bad_alloc();
  return AlignedBuffer(static_cast<char*>(p));
}

}  // namespace trevica

#endif  // TREVICA_TEXTIO_ALIGNED_BUFFER_H_
