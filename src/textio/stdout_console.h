// The console on standard output, through one large buffer, converted to
// UTF-8 when the terminal's locale asks for it. A failed write (a closed
// pipe) silences the console for the rest of the run and costs nothing else.
// A pipe or a file gets every line in full, trailing spaces included; a
// terminal gets them without, and the tree drawn as wide as in the chart
// file.
#ifndef TREVICA_TEXTIO_STDOUT_CONSOLE_H_
#define TREVICA_TEXTIO_STDOUT_CONSOLE_H_

#include <string>

#include "textio/aligned_buffer.h"
#include "textio/console.h"
#include "textio/cp932_to_utf8.h"

namespace trevica {

// How the console writes its lines.
struct ConsoleMode {
  // Convert every line from CP932 to UTF-8.
  bool utf8 = false;
  // Standard output is a terminal: drop the trailing spaces of every line.
  bool terminal = false;
  // With |utf8|: the terminal shows a box-drawing character one column
  // wide, half of what it takes in the chart file, so each one is followed
  // by what continues it to the right ("─" by "─", "├" by "─", "│" by a
  // space) and the tree keeps the columns of the chart file.
  bool widen_boxes = false;
};

// The mode for standard output on |out_fd| in the environment's locale.
ConsoleMode ConsoleModeFor(int out_fd);

class StdoutConsole : public Console {
 public:
  static constexpr std::size_t kBufferSize = 256 * 1024;

  StdoutConsole(int out_fd, int err_fd, const ConsoleMode& mode);
  // |utf8|: convert every line from CP932 to UTF-8; a pipe or a file.
  StdoutConsole(int out_fd, int err_fd, bool utf8)
      : StdoutConsole(out_fd, err_fd, ConsoleMode{.utf8 = utf8}) {}
  ~StdoutConsole() override;

  void Line(std::string_view text) override;
  void Hint(std::string_view text) override;
  bool ShowsLines() const override { return !discard_ && !failed_; }
  void MoveLinesToErrorStream() override;
  bool Document(std::string_view bytes) override;

  // Writes out what is buffered.
  void Flush() override;

  bool failed() const { return failed_; }

 private:
  void Append(const char* data, std::size_t size);
  void TerminalLine(std::string_view text);

  int out_fd_;       // where lines go
  int document_fd_;  // standard output
  int err_fd_;
  ConsoleMode mode_;
  Cp932ToUtf8 converter_;
  std::string converted_;
  std::string widened_;
  AlignedBuffer buffer_;
  std::size_t used_ = 0;
  bool failed_ = false;
  bool discard_ = false;
};

// True when |fd| is the null device.
bool IsNullDevice(int fd);

// True when the locale of the environment uses UTF-8.
bool LocaleIsUtf8();

}  // namespace trevica

#endif  // TREVICA_TEXTIO_STDOUT_CONSOLE_H_
