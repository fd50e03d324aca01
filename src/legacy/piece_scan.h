// The part of the scanning pass that needs nothing but the line itself, run
// over one piece of a source file (a worker thread's job): cutting records,
// dropping comment lines, finding the words, and keeping only the lines
// that the recognition rules may act on.
#ifndef TREVICA_LEGACY_PIECE_SCAN_H_
#define TREVICA_LEGACY_PIECE_SCAN_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "legacy/line_rules.h"
#include "legacy/source_reader.h"
#include "legacy/word_finder.h"
#include "source/piece.h"
#include "textio/field.h"
#include "textio/record_reader.h"

namespace trevica {

// A line that may matter, with its words copied out of the record.
struct Candidate {
  std::uint64_t line;  // counted from the piece's first line, which is 1
  std::uint8_t word2_size;
  std::uint8_t word3_size;
  char word2[Name::kSize];
  char word3[Name::kSize];

  WordViews Words() const {
    return {std::string_view(word2, word2_size),
            std::string_view(word3, word3_size)};
  }
};

struct PieceResult {
  Candidate* candidates = nullptr;  // room for |capacity|
  std::size_t capacity = 0;
  std::size_t count = 0;
  // More candidates than there is room for: the piece is to be scanned
  // again, the rest of the result is not set.
  bool overflow = false;
  std::uint64_t line_ends = 0;
  bool ended_by_mark = false;  // the data ended at a 0x1A in this piece
  bool read_failed = false;
};

// Reads |piece| with |reader| and puts the lines that may matter to |rules|
// into |result|.
void ScanPiece(const Piece& piece, const LineRules& rules, SourceReader* reader,
               PieceResult* result);

}  // namespace trevica

#endif  // TREVICA_LEGACY_PIECE_SCAN_H_
