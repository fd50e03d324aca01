// Reads a source file in order into piece buffers, cutting each piece just
// after the last line end in its buffer so that every piece starts at the
// start of a line; the bytes after the cut are carried to the front of the
// next buffer.
#ifndef TREVICA_SOURCE_PIECE_READER_H_
#define TREVICA_SOURCE_PIECE_READER_H_

#include <cstddef>

#include "source/piece.h"

namespace trevica {

class FileSystem;

class PieceReader {
 public:
  // Reads go to a multiple of this offset in a buffer.
  static constexpr std::size_t kReadAlignment = 64;

  void Start(FileSystem* fs, int handle);

  enum class Filled {
    kPiece,      // whole lines, and more of the file follows
    kLast,       // the rest of the file, up to its end or a read error
    kNoLineEnd,  // a full buffer without a line end; the file goes on
  };
  // Fills |buffer| (|capacity| bytes, a multiple of kReadAlignment, on a
  // cache line) with the bytes carried from the buffer filled before, which
  // must still hold them, and further bytes of the file, and describes the
  // piece in |piece|. After kLast or kNoLineEnd nothing is left to fill.
  Filled Fill(char* buffer, std::size_t capacity, Piece* piece);

  // The bytes read after the last piece's cut, which the next Fill carries;
  // they follow that piece in its buffer.
  std::size_t carried() const { return carry_size_; }

 private:
  FileSystem* fs_ = nullptr;
  int handle_ = -1;
  bool at_eof_ = false;
  int error_ = 0;
  const char* carry_ = nullptr;
  std::size_t carry_size_ = 0;
};

}  // namespace trevica

#endif  // TREVICA_SOURCE_PIECE_READER_H_
