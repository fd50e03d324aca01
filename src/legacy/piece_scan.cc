/*
 * Narrows one piece to candidates in two steps: a sieve on the raw text of plain lines, then
 * MayMatter on the words. The rules are only read here, and skipped lines still count, because
 * line numbers come from the reader.
 */
#include "legacy/piece_scan.h"

#include <cstring>

namespace trevica {

void ScanPiece(const Piece& piece, const LineRules& rules, SourceReader* reader,
               PieceResult* result) {
  reader->StartSpan(piece.data, piece.size, piece.end, piece.error);
  std::size_t count = 0;
  result->overflow = false;
  const LineSieve sieve(rules.Heads());
  SourceRecord spare;
  for (;;) {
    WordViews words;
    std::size_t length;
    if (const char* line = reader->NextPlainLine(&length)) {
      if (!sieve.MayPass(line, length)) continue;
      words = FindLineWords(line, length, &spare);
    } else if (reader->Next())
      words = FindWords(reader->record());
    else
      break;
    if (!rules.MayMatter(words)) continue;
    // Tested before storing, so exactly capacity candidates still fit: with room for 3, the fourth
    // sets overflow.
    if (count == result->capacity) {
      result->overflow = true;
      return;
    }
    Candidate& c = result->candidates[count++];
    c.line = reader->line_number();
    // Words must be no longer than Name::kSize, the size of the arrays they are copied into.
    c.word2_size = static_cast<std::uint8_t>(words.word2.size());
    c.word3_size = static_cast<std::uint8_t>(words.word3.size());
    // A missing word is an empty view that may hold no pointer.
    if (!words.word2.empty())
      std::memcpy(c.word2, words.word2.data(), words.word2.size());
    if (!words.word3.empty())
      std::memcpy(c.word3, words.word3.data(), words.word3.size());
  }
  result->count = count;
  result->line_ends = reader->next_line() - 1;
  result->ended_by_mark = reader->ended_by_mark();
  result->read_failed = reader->read_failed();
}

}  // namespace trevica
