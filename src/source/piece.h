// A piece of a source file as the threaded readers of both modes hand it
// to their per-piece work: whole lines, except for the last piece, whose
// end is the end of the file or a read error.
#ifndef TREVICA_SOURCE_PIECE_H_
#define TREVICA_SOURCE_PIECE_H_

#include <cstddef>

#include "textio/record_reader.h"

namespace trevica {

struct Piece {
  const char* data = nullptr;
  std::size_t size = 0;
  RecordReader::SpanEnd end = RecordReader::SpanEnd::kEnd;
  int error = 0;
};

}  // namespace trevica

#endif  // TREVICA_SOURCE_PIECE_H_
