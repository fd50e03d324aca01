#include "textio/stdout_console.h"

#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <cwchar>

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

// What follows a box-drawing character (U+2500 + index) to fill the second
// column it takes in the chart file: a line of the same weight where the
// character goes on to the right, a space where it does not. Only the box
// characters of code page 932 (row 0x84) can arrive here.
enum class Fill : unsigned char { kSpace, kLight, kHeavy };

constexpr std::array<Fill, 0x80> MakeBoxFill() {
  std::array<Fill, 0x80> fill{};
  // ─ ┌ └ ├ ┠ ┬ ┰ ┴ ┸ ┼ ╂
  for (int i :
       {0x00, 0x0C, 0x14, 0x1C, 0x20, 0x2C, 0x30, 0x34, 0x38, 0x3C, 0x42})
    fill[i] = Fill::kLight;
  // ━ ┏ ┗ ┝ ┣ ┯ ┳ ┷ ┻ ┿ ╋
  for (int i :
       {0x01, 0x0F, 0x17, 0x1D, 0x23, 0x2F, 0x33, 0x37, 0x3B, 0x3F, 0x4B})
    fill[i] = Fill::kHeavy;
  return fill;
}
constexpr std::array<Fill, 0x80> kBoxFill = MakeBoxFill();

// Appends |utf8| to |out| with every box-drawing character (U+2500 ..
// U+257F, E2 94 80 .. E2 95 BF) followed by its fill.
void WidenBoxes(std::string_view utf8, std::string* out) {
  std::size_t from = 0;
  for (std::size_t i = 0; i + 2 < utf8.size(); ++i) {
    if (utf8[i] != '\xE2' || (utf8[i + 1] != '\x94' && utf8[i + 1] != '\x95'))
      continue;
    const unsigned index = (utf8[i + 1] == '\x95' ? 0x40u : 0u) +
                           (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
    out->append(utf8, from, i + 3 - from);
    switch (kBoxFill[index]) {
      case Fill::kLight:
        out->append("\xE2\x94\x80");  // ─
        break;
      case Fill::kHeavy:
        out->append("\xE2\x94\x81");  // ━
        break;
      case Fill::kSpace:
        out->push_back(' ');
        break;
    }
    i += 2;
    from = i + 1;
  }
  out->append(utf8, from);
}

}  // namespace

ConsoleMode ConsoleModeFor(int out_fd) {
  ConsoleMode mode;
  mode.utf8 = LocaleIsUtf8();  // sets the character type of the locale
  mode.terminal = isatty(out_fd) == 1;
  mode.widen_boxes = mode.utf8 && mode.terminal && wcwidth(L'\u2502') == 1;
  return mode;
}

bool LocaleIsUtf8() {
  // Only the character type is taken from the environment: it is all the
  // console needs, and it is one locale file to load instead of twelve.
  // (For a name with a character set, such as C.UTF-8, the C library still
  // maps its cache of converter names to compare the set's aliases; no
  // converter is loaded.)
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

StdoutConsole::StdoutConsole(int out_fd, int err_fd, const ConsoleMode& mode)
    : out_fd_(out_fd),
      document_fd_(out_fd),
      err_fd_(err_fd),
      mode_(mode),
      buffer_(MakeAlignedBuffer(kBufferSize)) {
  if (!mode_.utf8) mode_.widen_boxes = false;
  // Nobody reads what goes to /dev/null: it is neither converted nor
  // written.
  if (IsNullDevice(out_fd)) discard_ = true;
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
  if (mode_.terminal) {
    TerminalLine(text);
    return;
  }
  if (mode_.utf8) {
    std::size_t room = Cp932ToUtf8::MaxConvertedSize(text.size()) + 1;
    if (room > kBufferSize - used_) Flush();
    if (room <= kBufferSize - used_) {
      used_ += converter_.ConvertTo(text, buffer_.get() + used_);
      buffer_[used_++] = '\n';
      return;
    }
    converted_.clear();
    converter_.Convert(text, &converted_);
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

// A space is never part of a two-byte character in either encoding, so the
// spaces at the end of a line are the same before and after conversion.
void StdoutConsole::TerminalLine(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::string* line = &converted_;
  converted_.clear();
  if (mode_.utf8) {
    converter_.Convert(text, &converted_);
    if (mode_.widen_boxes) {
      widened_.clear();
      WidenBoxes(converted_, &widened_);
      line = &widened_;
      // A vertical bar at the very end is filled with a space.
      while (!line->empty() && line->back() == ' ') line->pop_back();
    }
  } else {
    converted_.assign(text);
  }
  line->push_back('\n');
  Append(line->data(), line->size());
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
  mode_.terminal = isatty(err_fd_) == 1;
  if (!mode_.terminal) mode_.widen_boxes = false;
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
