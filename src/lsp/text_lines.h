// The text of a file as the editor holds it: UTF-8 (a Shift-JIS file
// decoded), split into lines; positions in it counted in the code units
// of the encoding the client and the server agreed on; and the finding of
// a name as written on a line of COBOL, whose model records lines only.
#ifndef TREVICA_LSP_TEXT_LINES_H_
#define TREVICA_LSP_TEXT_LINES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trevica {

enum class PositionEncoding { kUtf8, kUtf16, kUtf32 };
std::string_view PositionEncodingName(PositionEncoding encoding);

class TextLines {
 public:
  TextLines() { starts_.push_back(0); }
  // |text| in UTF-8.
  explicit TextLines(std::string text);
  // The bytes of a file: UTF-8 when they are, else Shift-JIS, decoded.
  static TextLines FromFileBytes(std::string bytes);

  const std::string& text() const { return text_; }
  // Lines count from 0 (the protocol's numbering); a file line n of the
  // model is line n - 1. A line's text has no line end.
  std::size_t line_count() const { return starts_.size(); }
  std::string_view Line(std::size_t line) const;
  // The byte offset in text() of |line| and byte |byte| of it.
  std::size_t Offset(std::size_t line, std::size_t byte) const;

 private:
  void Split();
  std::string text_;
  std::vector<std::size_t> starts_;  // of each line
};

// The code units of |encoding| that the UTF-8 bytes |text| take.
std::size_t CodeUnits(std::string_view text, PositionEncoding encoding);
// The byte of |line| at which |units| code units of |encoding| end (the
// line's size when it is shorter; within a character, its start).
std::size_t ByteOfCodeUnits(std::string_view line, std::size_t units,
                            PositionEncoding encoding);

// Where a line's COBOL text lies: in fixed format (a sequence area of
// digits or spaces, or a line shorter than that) from column 8, with no
// text on a comment line (an indicator '*' or '/'); in either format up to
// a "*>" comment outside a literal.
struct CodeSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
};
CodeSpan CodeOf(std::string_view line);

// The byte at which the word |name| stands on |line| at or after byte
// |from|, ASCII letters compared without regard to case, as a whole word
// (COBOL's word characters around it are none) and outside literals and
// comments; a |name| that is itself a literal (quoted) is looked for as
// such. npos when it is not there.
std::size_t FindName(std::string_view line, std::string_view name,
                     std::size_t from = 0);

// The word (or literal, quotes included) of |line| that covers byte
// |byte|, its end included; false when there is none.
bool WordAt(std::string_view line, std::size_t byte, std::size_t* begin,
            std::size_t* end);

bool IsWordByte(unsigned char c);

}  // namespace trevica

#endif  // TREVICA_LSP_TEXT_LINES_H_
