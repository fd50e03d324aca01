// Writes lines, each followed by LF, to an open file through one large
// buffer. The first failed write is kept; nothing is written after it.
#ifndef TREVICA_TEXTIO_LINE_WRITER_H_
#define TREVICA_TEXTIO_LINE_WRITER_H_

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include "textio/aligned_buffer.h"

namespace trevica {

class FileSystem;

class LineWriter {
 public:
  static constexpr std::size_t kBufferSize = 256 * 1024;

  LineWriter();

  void Start(FileSystem* fs, int handle);

  // Adds |text| and a line end. False once a write to the file has failed.
  bool WriteLine(std::string_view text);

  // The same for a line at the start of a block of |Block| readable bytes:
  // the whole block is moved, which is cheaper than an exact copy.
  template <std::size_t Block>
  bool WriteLineInBlock(const char* block, std::size_t size) {
    if (size < Block && error_ == 0 && Block + 1 <= kBufferSize - used_) {
      std::memcpy(buffer_.get() + used_, block, Block);
      used_ += size;
      buffer_[used_++] = '\n';
      return true;
    }
    return WriteLine(std::string_view(block, size));
  }

  // Hands everything buffered to the file.
  bool Flush();

  // The errno value of the failed write, 0 while none failed.
  int error() const { return error_; }

 private:
  FileSystem* fs_ = nullptr;
  int handle_ = -1;
  AlignedBuffer buffer_;
  std::size_t used_ = 0;
  int error_ = 0;
};

}  // namespace trevica

#endif  // TREVICA_TEXTIO_LINE_WRITER_H_
