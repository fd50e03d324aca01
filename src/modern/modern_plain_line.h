// The plain lines of a piece that a worker of the --modern reader reads
// without the tokenizer: fixed-format lines of printable ASCII up to
// column 72 whose start holds no directive and no first header, and whose
// tokens all end on the line. They are read with vector compares, a bit
// for each byte of columns 8 to 71.
#ifndef TREVICA_MODERN_MODERN_PLAIN_LINE_H_
#define TREVICA_MODERN_MODERN_PLAIN_LINE_H_

#include <cstddef>
#include <cstdint>

#include "modern/modern_tokenizer.h"

namespace trevica {

// True when the line |p| (|n| bytes, without its line end), read in
// fixed format from a plain line start in a piece with no byte of 0x80 or
// above, holds no directive and no first header, leaves nothing open, and
// makes only plain words (no keyword the recognition looks at, no period,
// parenthesis or literal): once a run of plain tokens is settled, the
// worker leaves it out whole.
// DropsWholeLine reads up to 71 bytes from |p| when |avail| (at least |n|)
// allows, with vector compares; DropsWholeLineBytewise gives the same
// answer a byte at a time.
bool DropsWholeLine(const char* p, std::size_t n, std::size_t avail);
bool DropsWholeLineBytewise(const char* p, std::size_t n);

// The tokens of one line, as ReadPlainLine finds them.
struct PlainLineTokens {
  struct Item {
    std::uint8_t at = 0;  // the offset of its first byte in the line
    std::uint8_t size = 0;
    bool area_a = false;
    TokenKind kind = TokenKind::kWord;
  };
  // Columns 8 to 71 hold 64 bytes, and each token takes one at least.
  static constexpr int kMost = 64;
  int count = 0;
  Item items[kMost];
  // A line with tabs as ReadOrDropTabbedLine spreads them out, and the
  // spaces after it that the vector reading looks at.
  static constexpr std::size_t kTabbedMost = 160;
  char tabbed[kTabbedMost];
};

// The line |p| (|n| bytes, without its line end) as the tokenizer reads
// it in fixed format from a plain line start (AtPlainLineStart(false)),
// when it is a plain line: printable ASCII up to column 72 (so no tab),
// no directive and no first header at its start (as DropsWholeLine sees
// them), a space on column 72 when it has one, and no literal left open.
// Then |out| holds the tokens the tokenizer would hand over for it, in
// order, and reading the line leaves the tokenizer as SkipLine does.
// Reads 71 bytes from |p|: false, whatever the line, when |avail| (at
// least |n|) is less, or |n| is less than 9.
bool ReadPlainLine(const char* p, std::size_t n, std::size_t avail,
                   PlainLineTokens* out);

// What DropsWholeLine and ReadPlainLine both find of a line: the two in
// one look, for the worker that asks for the second when the first is
// false. |drop| asks for DropsWholeLine's answer first.
enum class LineTaken { kDropped, kRead, kNotPlain };
LineTaken ReadOrDropPlainLine(const char* p, std::size_t n, std::size_t avail,
                              bool drop, PlainLineTokens* out);

// ReadOrDropPlainLine for a line with tabs, from a plain line start: the
// tokenizer reads a tab on such a line as spaces up to the next tab stop
// (columns 9, 17, 25 ...), both in the sequence area and in the code, and
// so the line is read as ReadOrDropPlainLine reads it with each tab spread
// out so, in |out->tabbed|, which |*text| then points to (the tokens' |at|
// are offsets in it). kNotPlain as well when a tab could stand in a
// literal (the line has a quote), the line has a CR but at its end, or it
// is wider than kTabbedMost columns.
LineTaken ReadOrDropTabbedLine(const char* p, std::size_t n, bool drop,
                               PlainLineTokens* out, const char** text);

}  // namespace trevica

#endif  // TREVICA_MODERN_MODERN_PLAIN_LINE_H_
