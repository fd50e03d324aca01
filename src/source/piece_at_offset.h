// Where the pieces of a file read at offsets lie, and the reading of one
// of them: every worker reads its own piece at the same time as the
// others, and each piece holds the whole lines that start in its region.
#ifndef TREVICA_SOURCE_PIECE_AT_OFFSET_H_
#define TREVICA_SOURCE_PIECE_AT_OFFSET_H_

#include <cstddef>
#include <cstdint>

#include "source/piece_sizes.h"

namespace trevica {

class FileSystem;

// Piece 0 is the first |base| bytes of the file, whole lines read before;
// piece j >= 1 holds the lines that start in [S, S + stride), S = base +
// (j - 1) * stride. A buffer of |capacity| bytes holds a region and an
// overhang in which the line across the region's end must end.
struct PieceLayout {
  std::uint64_t base = 0;
  std::size_t stride = 0;
  std::size_t capacity = 0;

  // The layout for buffers of |capacity| bytes, with the overhang that
  // kOverhangShare gives.
  static PieceLayout For(std::uint64_t base, std::size_t capacity) {
    return {base, capacity - capacity / kOverhangShare - 1, capacity};
  }
};

struct PieceAtOffset {
  // Whole lines with more to come; the last lines of the file; no piece
  // (kInOrder: a line longer than the overhang crosses the region's end,
  // or reading failed, which the reading in order is to meet where it
  // stands); or nothing, past the end of the file.
  enum class Fill : std::uint8_t { kPiece, kLast, kInOrder, kNothing };
  Fill fill = Fill::kNothing;
  const char* data = nullptr;  // in the buffer
  std::size_t size = 0;
  std::uint64_t begin = 0;  // where the piece lies in the file
  std::uint64_t end = 0;
};

// Whether the open file |handle| can be read at offsets (not a pipe):
// asked with a read of no bytes at |offset|.
bool CanReadAtOffsets(FileSystem* fs, int handle, std::uint64_t offset);

// Reads piece |j| >= 1 of |layout| from the open file |handle| into
// |buffer| (layout.capacity bytes) with ReadAt.
PieceAtOffset ReadPieceAtOffset(FileSystem* fs, int handle,
                                const PieceLayout& layout, std::uint64_t j,
                                char* buffer);

}  // namespace trevica

#endif  // TREVICA_SOURCE_PIECE_AT_OFFSET_H_
