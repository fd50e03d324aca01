// The console on standard output, through one large buffer, converted to
// UTF-8 when the terminal's locale asks for it. A failed write (a closed
// pipe) silences the console for the rest of the run and costs nothing else.
#ifndef TREVICA_TEXTIO_STDOUT_CONSOLE_H_
#define TREVICA_TEXTIO_STDOUT_CONSOLE_H_

#include <memory>
#include <string>

#include "textio/console.h"
#include "textio/aligned_buffer.h"

namespace trevica {

class Cp932ToUtf8;

class StdoutConsole : public Console {
 public:
  static constexpr std::size_t kBufferSize = 256 * 1024;

  // |utf8|: convert every line from CP932 to UTF-8.
  StdoutConsole(int out_fd, int err_fd, bool utf8);
  ~StdoutConsole() override;

  void Line(std::string_view text) override;
  void Hint(std::string_view text) override;
  bool ShowsLines() const override { return !discard_ && !failed_; }
  void MoveLinesToErrorStream() override;
  bool Document(std::string_view bytes) override;

  // Writes out what is buffered.
  void Flush();

  bool failed() const { return failed_; }

 private:
  void Append(const char* data, std::size_t size);

  int out_fd_;  // where lines go
  int document_fd_;  // standard output
  int err_fd_;
  std::unique_ptr<Cp932ToUtf8> converter_;
  std::string converted_;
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
