// Console output: whole lines of Shift-JIS text on standard output, notes on
// standard error, and the document of a run that writes one (--graph).
#ifndef TREVICA_TEXTIO_CONSOLE_H_
#define TREVICA_TEXTIO_CONSOLE_H_

#include <string_view>

namespace trevica {

class Console {
 public:
  virtual ~Console() = default;
  // Shows |text| as one line; the line end is added here.
  virtual void Line(std::string_view text) = 0;
  // Writes |text| as one line to standard error.
  virtual void Hint(std::string_view text) = 0;
  // False when no line would reach anyone, so that callers may skip
  // making lines only the console would show.
  virtual bool ShowsLines() const { return true; }
  // From now on, lines go to standard error with the hints: standard
  // output carries a document.
  virtual void MoveLinesToErrorStream() = 0;
  // Writes |bytes| to standard output as they are; false when it could
  // not.
  virtual bool Document(std::string_view bytes) = 0;
  // Writes out the lines it holds back, before another program writes to
  // the same terminal.
  virtual void Flush() {}
};

}  // namespace trevica

#endif  // TREVICA_TEXTIO_CONSOLE_H_
