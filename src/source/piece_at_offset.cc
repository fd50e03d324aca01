#include "source/piece_at_offset.h"

#include <cstring>

#include "textio/file_system.h"

namespace trevica {

bool CanReadAtOffsets(FileSystem* fs, int handle, std::uint64_t offset) {
  int err = 0;
  char probe = 0;
  return fs->ReadAt(handle, offset, &probe, 0, &err) >= 0;
}

PieceAtOffset ReadPieceAtOffset(FileSystem* fs, int handle,
                                const PieceLayout& layout, std::uint64_t j,
                                char* buffer) {
  const std::uint64_t region = layout.base + (j - 1) * layout.stride;
  // From the byte before the region on, to see whether a line starts at
  // its first byte.
  const std::uint64_t from = j == 1 ? region : region - 1;
  std::size_t got = 0;
  bool eof = false;
  bool failed = false;
  while (got < layout.capacity) {
    int err = 0;
    long n = fs->ReadAt(handle, from + got, buffer + got, layout.capacity - got,
                        &err);
    if (n < 0) {
      failed = true;
      break;
    }
    if (n == 0) {
      eof = true;
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  auto piece = [&](PieceAtOffset::Fill fill, std::size_t begin,
                   std::size_t end) {
    PieceAtOffset p;
    p.fill = fill;
    p.data = buffer + begin;
    p.size = end - begin;
    p.begin = from + begin;
    p.end = from + end;
    return p;
  };
  using Fill = PieceAtOffset::Fill;
  // A read error is met by the reading in order, which may stop before it
  // at a 0x1A.
  if (failed) return piece(Fill::kInOrder, 0, 0);
  // The first line that starts at or after the region's start.
  std::size_t begin = 0;
  if (j > 1) {
    const std::size_t look = got < layout.stride ? got : layout.stride;
    const void* lf = std::memchr(buffer, '\n', look);
    if (lf == nullptr) {
      // No line starts in the region: past the end, or a line longer
      // than the overhang goes through it.
      return piece(eof ? Fill::kNothing : Fill::kInOrder, 0, 0);
    }
    begin = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer) + 1;
  }
  if (begin >= got) return piece(Fill::kNothing, 0, 0);
  // The first line that starts at or after the region's end.
  const std::size_t last = j == 1 ? layout.stride - 1 : layout.stride;
  if (last < got) {
    if (const void* lf = std::memchr(buffer + last, '\n', got - last)) {
      const std::size_t end =
          static_cast<std::size_t>(static_cast<const char*>(lf) - buffer) + 1;
      return piece(eof && end == got ? Fill::kLast : Fill::kPiece, begin, end);
    }
  }
  return piece(eof ? Fill::kLast : Fill::kInOrder, begin, got);
}

}  // namespace trevica
