#include "textio/record_reader.h"

#include <cstring>

#include "textio/file_system.h"
#include "textio/plain_run.h"

namespace trevica {

namespace {

constexpr unsigned char kEndOfData = 0x1A;
constexpr std::size_t kColumns = SourceRecord::kSize;

}  // namespace

RecordReader::RecordReader() : block_(new char[kBlockSize]) {}

void RecordReader::Start(FileSystem* fs, int handle) {
  fs_ = fs;
  handle_ = handle;
  pos_ = end_ = 0;
  at_eof_ = done_ = false;
  error_ = 0;
  next_line_ = 1;
  line_number_ = 0;
}

bool RecordReader::Refill() {
  if (at_eof_ || error_ != 0) return false;
  if (pos_ > 0) {
    std::memmove(block_.get(), block_.get() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  int err = 0;
  long n = fs_->Read(handle_, block_.get() + end_, kBlockSize - end_, &err);
  if (n < 0) {
    error_ = err != 0 ? err : -1;
    return false;
  }
  if (n == 0) {
    at_eof_ = true;
    return false;
  }
  end_ += static_cast<std::size_t>(n);
  return true;
}

RecordReader::Result RecordReader::Next() {
  if (done_) return error_ != 0 ? Result::kError : Result::kEnd;
  char* rec = record_.data();
  std::size_t col = 0;
  bool consumed = false;  // some byte of the file belongs to this record
  line_number_ = next_line_;
  const char* block = block_.get();
  for (;;) {
    if (pos_ == end_) {
      if (!Refill()) {
        done_ = true;
        if (error_ != 0) return Result::kError;
        if (!consumed) return Result::kEnd;
        break;
      }
      block = block_.get();
    }
    if (col == kColumns) {
      // A full record: a line end right here ends the line; anything else
      // goes on as the next record, which keeps this line's number.
      char c = block[pos_];
      if (c == '\n') {
        ++pos_;
        ++next_line_;
      } else if (c == '\r') {
        if (pos_ + 1 == end_) {
          Refill();
          block = block_.get();
        }
        if (pos_ + 1 < end_ && block[pos_ + 1] == '\n') {
          pos_ += 2;
          ++next_line_;
        }
      }
      break;
    }
    // Plain bytes go straight into the record.
    std::size_t limit = end_ - pos_;
    if (limit > kColumns - col) limit = kColumns - col;
    std::size_t run = PlainRun(block + pos_, limit);
    if (run > 0) {
      std::memcpy(rec + col, block + pos_, run);
      col += run;
      pos_ += run;
      consumed = true;
      continue;
    }
    unsigned char c = static_cast<unsigned char>(block[pos_]);
    if (c == kEndOfData) {
      // Nothing after this byte is read; what came before it on the line is
      // the last record.
      done_ = true;
      if (!consumed) return Result::kEnd;
      break;
    }
    ++pos_;
    consumed = true;
    if (c == '\n') {
      ++next_line_;
      break;
    }
    if (c == '\t') {
      std::size_t stop = (col / 8 + 1) * 8;
      if (stop > kColumns) stop = kColumns;
      std::memset(rec + col, ' ', stop - col);
      col = stop;
    }
    // A carriage return takes no column.
  }
  std::memset(rec + col, ' ', kColumns - col);
  return Result::kRecord;
}

}  // namespace trevica
