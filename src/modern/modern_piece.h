// A piece of whole lines of a source file tokenised on its own, by a
// worker thread, for the --modern reader to recognise later in file order.
// Only the tokens that can change what the recognition does are kept: of a
// run of plain words and literals (no keyword that the recognition looks
// at among them: see ModernRules::Inert), those after the most that a
// statement step may look at (ModernRules::LookAhead) are left out, since
// by then every step has settled and a further plain token changes
// nothing.
#ifndef TREVICA_MODERN_MODERN_PIECE_H_
#define TREVICA_MODERN_MODERN_PIECE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "modern/modern_tokenizer.h"

namespace trevica {

struct PieceToken {
  std::uint32_t text = 0;  // offset of a word's or literal's text
  std::uint32_t size = 0;
  std::uint32_t line = 0;  // from 1 at the piece's first line
  TokenKind kind = TokenKind::kWord;
  bool area_a = false;
  std::uint8_t keyword = 0;  // ModernRules::Kw
};

struct PieceTokens {
  // The piece is to be read byte by byte in file order instead: it holds
  // bytes of 0x80 or above (whose columns depend on the encoding), a 0x1A,
  // does not end with a line end, or its reading on its own may differ
  // from the reading in order.
  bool in_order = true;
  bool free_format = false;  // the format the piece was read in from its start
  // The piece's first line has a `-` in column 7: it may continue the word
  // the lines before leave open (ModernTokenizer::HoldsWord).
  bool first_line_continues = false;
  std::vector<PieceToken> tokens;
  std::string text;
  ModernTokenizer end;              // the tokenizer after the piece
  std::uint64_t lines_dropped = 0;  // lines left out whole (DropsWholeLine)

  void Clear() {
    in_order = true;
    first_line_continues = false;
    lines_dropped = 0;
    tokens.clear();
    text.clear();
  }
};

// Tokenises |data| (|size| bytes) in the format |free_format| from its
// first line into |out| with |tokenizer|; with |drop_lines| false every
// line is fed to the tokenizer (the same tokens, more slowly), else the
// plain lines are left out (DropsWholeLine) or read at once
// (ReadPlainLine, modern/modern_plain_line.h).
void TokenizePiece(const char* data, std::size_t size, bool free_format,
                   ModernTokenizer* tokenizer, PieceTokens* out,
                   bool drop_lines = true);

// True when |data| holds a byte of 0x80 or above, or a 0x1A (which ends
// the data).
bool HasHighByteOrEndMark(const char* data, std::size_t size);

}  // namespace trevica

#endif  // TREVICA_MODERN_MODERN_PIECE_H_
