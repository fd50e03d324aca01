#include "textio/stdout_console.h"

#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>

#include "textio/cp932_to_utf8.h"

namespace trevica {

namespace {

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool LocaleIsUtf8() {
  // Only the character type is taken from the environment: it is all the
  // console needs, and the other categories would make the C library look
  // up its converters' list of names.
  if (!std::setlocale(LC_CTYPE, "")) return false;
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 ||
                     std::strcmp(codeset, "utf8") == 0);
}

bool IsNullDevice(int fd) {
  struct stat out, null;
  return fstat(fd, &out) == 0 && S_ISCHR(out.st_mode) &&
         stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
         out.st_rdev == null.st_rdev;
}

StdoutConsole::StdoutConsole(int out_fd, int err_fd, bool utf8)
    : out_fd_(out_fd), document_fd_(out_fd), err_fd_(err_fd), buffer_(MakeAlignedBuffer(kBufferSize)) {
  // Nobody reads what goes to /dev/null: it is neither converted nor
  // written.
  if (IsNullDevice(out_fd)) {
    discard_ = true;
    return;
  }
  if (utf8) {
    converter_ = std::make_unique<Cp932ToUtf8>();
    if (!converter_->Init()) converter_.reset();
  }
}

StdoutConsole::~StdoutConsole() { Flush(); }

void StdoutConsole::Append(const char* data, std::size_t size) {
  if (size > kBufferSize - used_) {
    Flush();
    if (size > kBufferSize) {
      if (!failed_ && !WriteAll(out_fd_, data, size)) failed_ = true;
      return;
    }
  }
  std::memcpy(buffer_.get() + used_, data, size);
  used_ += size;
}

void StdoutConsole::Line(std::string_view text) {
  if (failed_ || discard_) return;
  if (converter_) {
    std::size_t room = Cp932ToUtf8::MaxConvertedSize(text.size()) + 1;
    if (room > kBufferSize - used_) Flush();
    if (room <= kBufferSize - used_) {
      used_ += converter_->ConvertTo(text, buffer_.get() + used_);
      buffer_[used_++] = '\n';
      return;
    }
    converted_.clear();
    converter_->Convert(text, &converted_);
    converted_.push_back('\n');
    Append(converted_.data(), converted_.size());
    return;
  }
  if (text.size() + 1 <= kBufferSize - used_) {
    std::memcpy(buffer_.get() + used_, text.data(), text.size());
    used_ += text.size();
    buffer_[used_++] = '\n';
    return;
  }
  Append(text.data(), text.size());
  Append("\n", 1);
}

void StdoutConsole::Hint(std::string_view text) {
  Flush();  // keep the order of what the user sees
  std::string line(text);
  line.push_back('\n');
  WriteAll(err_fd_, line.data(), line.size());
}

void StdoutConsole::MoveLinesToErrorStream() {
  Flush();
  out_fd_ = err_fd_;
  discard_ = IsNullDevice(err_fd_);
}

bool StdoutConsole::Document(std::string_view bytes) {
  Flush();
  return WriteAll(document_fd_, bytes.data(), bytes.size());
}

void StdoutConsole::Flush() {
  if (used_ == 0) return;
  if (!failed_ && !WriteAll(out_fd_, buffer_.get(), used_)) failed_ = true;
  used_ = 0;
}

}  // namespace trevica
