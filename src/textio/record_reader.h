// Reads a text file as fixed 80-column records, with the line-sequential
// rules the column positions of a COBOL source depend on: LF ends a line,
// CR takes no column, tabs go to the next stop of 8, the byte 0x1A ends the
// data, and a line longer than 80 columns goes on as the next record.
#ifndef TREVICA_TEXTIO_RECORD_READER_H_
#define TREVICA_TEXTIO_RECORD_READER_H_

#include <cstddef>
#include <cstdint>
#include <memory>

#include "textio/field.h"
#include "textio/aligned_buffer.h"

namespace trevica {

class FileSystem;

using SourceRecord = Field<80>;

class RecordReader {
 public:
  enum class Result { kRecord, kEnd, kError };

  static constexpr std::size_t kBlockSize = 128 * 1024;

  RecordReader();

  // Starts reading the open file |handle|; the first record is numbered 1.
  void Start(FileSystem* fs, int handle);

  // What comes after the bytes of a span.
  enum class SpanEnd {
    kEnd,         // the end of the file
    kReadError,   // a failed read, with the error number given
    kFile,        // the rest of the open file given
  };
  // Starts reading the |size| bytes at |data|, which stay in place while
  // they are read, as a file of their own: the first record is numbered 1,
  // and at their end the reader behaves as at |end|. For kFile the reader
  // goes on with Read calls on |fs| and |handle|.
  void StartSpan(const char* data, std::size_t size, SpanEnd end, int error = 0,
                 FileSystem* fs = nullptr, int handle = -1);

  // Reads the next record into record(). kEnd when no character is left (or
  // at 0x1A), kError when reading failed; both are final for this file.
  Result Next();

  const SourceRecord& record() const { return record_; }
  // The line of the file on which the current record starts.
  std::uint64_t line_number() const { return line_number_; }
  int error() const { return error_; }
  // The number of the line after the last line end read so far: after
  // kEnd, one more than the number of line ends in the data.
  std::uint64_t next_line() const { return next_line_; }
  // True once the data ended at a 0x1A.
  bool ended_by_mark() const { return ended_by_mark_; }

 private:
  // Moves unread bytes to the front of the block and reads more after them.
  // False at the end of the file or after a read error.
  bool Refill();
  // Bytes looked at by the vector path: a record, its line end, and the
  // rest of the last vector.
  static constexpr std::size_t kFastLook = 96;
  // Reads go to a multiple of this offset in the block.
  static constexpr std::size_t kReadAlignment = 64;
  bool NextCommonLine(const char* p);

  FileSystem* fs_ = nullptr;
  int handle_ = -1;
  AlignedBuffer block_;
  // The bytes pos_ and end_ count in: the block, or a span being read.
  const char* data_ = nullptr;
  SpanEnd span_end_ = SpanEnd::kFile;
  int span_error_ = 0;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool at_eof_ = false;
  bool done_ = false;
  bool ended_by_mark_ = false;
  int error_ = 0;
  std::uint64_t next_line_ = 1;
  std::uint64_t line_number_ = 0;
  SourceRecord record_;
};

}  // namespace trevica

#endif  // TREVICA_TEXTIO_RECORD_READER_H_
