#include "textio/stdout_console.h"

#include <langinfo.h>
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
  if (!std::setlocale(LC_ALL, "")) return false;
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 ||
                     std::strcmp(codeset, "utf8") == 0);
}

StdoutConsole::StdoutConsole(int out_fd, int err_fd, bool utf8)
    : out_fd_(out_fd), err_fd_(err_fd), buffer_(new char[kBufferSize]) {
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
  if (failed_) return;
  if (converter_) {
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

void StdoutConsole::Flush() {
  if (used_ == 0) return;
  if (!failed_ && !WriteAll(out_fd_, buffer_.get(), used_)) failed_ = true;
  used_ = 0;
}

}  // namespace trevica
