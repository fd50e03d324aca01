/*
 * Boils one piece down to the words and line numbers of the lines that may matter, so that they
 * can be given to the rules later in file order.
 */
#include "scan/piece_scan.h"

#include <cstring>

namespace trevica {

void ScanPiece(const Piece& piece, const LineRules& rules, SourceReader* reader,
               PieceResult* result) {
  reader->StartSpan(piece.data, piece.size, piece.end, piece.error);
  std::size_t count = 0;
  result->overflow = false;
  while (reader->Next()) {
    WordViews words = FindWords(reader->record());
    if (!rules.MayMatter(words)) continue;
    if (count == result->capacity) {
      // The count, line_ends and end flags are not set on this path, so overflow must be checked
      // before them.
      result->overflow = true;
      return;
    }
    Candidate& c = result->candidates[count++];
    c.line = reader->line_number();
    c.first_size = static_cast<std::uint8_t>(words.first.size());
    c.second_size = static_cast<std::uint8_t>(words.second.size());
    // A missing word is an empty view that may hold no pointer.
    if (!words.first.empty())
      std::memcpy(c.first, words.first.data(), words.first.size());
    if (!words.second.empty())
      std::memcpy(c.second, words.second.data(), words.second.size());
  }
  result->count = count;
  result->line_ends = reader->next_line() - 1;
  result->ended_by_mark = reader->ended_by_mark();
  result->read_failed = reader->read_failed();
}

}  // namespace trevica
