/*
 * Cuts a file read in order into pieces of whole lines: Start resets the state, and each Fill
 * leaves a pointer to its uncut tail for the next Fill to copy.
 */
#include "source/piece_reader.h"

#include <cstring>

#include "textio/file_system.h"

namespace trevica {

void PieceReader::Start(FileSystem* fs, int handle) {
  fs_ = fs;
  handle_ = handle;
  at_eof_ = false;
  error_ = 0;
  carry_ = nullptr;
  carry_size_ = 0;
}

PieceReader::Filled PieceReader::Fill(char* buffer, std::size_t capacity,
                                      Piece* piece) {
  // The carried bytes end on a cache line, where the first read starts.
  std::size_t start =
      (carry_size_ + kReadAlignment - 1) / kReadAlignment * kReadAlignment -
      carry_size_;
  // With 100 bytes carried, start is 28 and the first read goes to offset 128.
  if (carry_size_ > 0) std::memcpy(buffer + start, carry_, carry_size_);
  std::size_t fill = start + carry_size_;
  carry_ = nullptr;
  carry_size_ = 0;
  while (fill < capacity && !at_eof_ && error_ == 0) {
    int err = 0;
    long n = fs_->Read(handle_, buffer + fill, capacity - fill, &err);
    if (n < 0) {
      // Kept nonzero even when no error code was set, since 0 would let the loop read on.
      error_ = err != 0 ? err : -1;
    } else if (n == 0) {
      at_eof_ = true;
    } else {
      fill += static_cast<std::size_t>(n);
    }
  }
  piece->data = buffer + start;
  piece->size = fill - start;
  piece->error = error_;
  // If the file ends just as the buffer fills, at_eof_ is still false; the next Fill then returns
  // kLast, with an empty piece if nothing was carried.
  if (at_eof_ || error_ != 0) {
    piece->end = error_ != 0 ? RecordReader::SpanEnd::kReadError
                             : RecordReader::SpanEnd::kEnd;
    return Filled::kLast;
  }
  const void* last_lf = memrchr(piece->data, '\n', piece->size);
  if (last_lf == nullptr) {
    piece->end = RecordReader::SpanEnd::kFile;
    return Filled::kNoLineEnd;
  }
  std::size_t cut =
      static_cast<std::size_t>(static_cast<const char*>(last_lf) + 1 - buffer);
  piece->size = cut - start;
  piece->end = RecordReader::SpanEnd::kEnd;
  // The tail stays in the caller's buffer and holds no line end.
  carry_ = buffer + cut;
  carry_size_ = fill - cut;
  return Filled::kPiece;
}

}  // namespace trevica
