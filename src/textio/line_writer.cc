/*
 * Lines gather in the buffer and reach the file when the next one would not fit or when Flush is
 * called, so a caller has to finish with Flush. Start must come first, since it supplies the file.
 */
#include "textio/line_writer.h"

#include <cstring>

#include "textio/file_system.h"

namespace trevica {

LineWriter::LineWriter() : buffer_(MakeAlignedBuffer(kBufferSize)) {}

void LineWriter::Start(FileSystem* fs, int handle) {
  fs_ = fs;
  handle_ = handle;
  used_ = 0;
  error_ = 0;
}

bool LineWriter::WriteLine(std::string_view text) {
  if (error_ != 0) return false;
  if (text.size() + 1 > kBufferSize - used_) {
    if (!Flush()) return false;
    if (text.size() + 1 > kBufferSize) {
      // Longer than the whole buffer: straight to the file.
      int err = 0;
      if (!fs_->Write(handle_, text.data(), text.size(), &err)) {
        error_ = err != 0 ? err : -1;
        return false;
      }
      // Flush has just emptied the buffer, so this LF is its first byte and goes out with the next
      // write.
      buffer_[used_++] = '\n';
      return true;
    }
  }
  std::memcpy(buffer_.get() + used_, text.data(), text.size());
  used_ += text.size();
  buffer_[used_++] = '\n';
  return true;
}

bool LineWriter::Flush() {
  if (error_ != 0) return false;
  if (used_ == 0) return true;
  int err = 0;
  bool ok = fs_->Write(handle_, buffer_.get(), used_, &err);
  used_ = 0;
  if (!ok) {
    error_ = err != 0 ? err : -1;
    return false;
  }
  return true;
}

}  // namespace trevica
