// Hands the statement scanner the next line of the source file that is not
// a comment line, with its line number.
#ifndef TREVICA_LEGACY_SOURCE_READER_H_
#define TREVICA_LEGACY_SOURCE_READER_H_

#include <cstddef>
#include <cstdint>

#include "textio/record_reader.h"

namespace trevica {

class SourceReader {
 public:
  void Start(FileSystem* fs, int handle);
  // From byte |offset| of the file on (see RecordReader).
  void StartAt(FileSystem* fs, int handle, std::uint64_t offset);
  // Reads a span of bytes as a file of its own (see RecordReader).
  void StartSpan(const char* data, std::size_t size, RecordReader::SpanEnd end,
                 int error = 0, FileSystem* fs = nullptr, int handle = -1);

  // False once the file is exhausted (or could not be read further);
  // end_of_source() is then true.
  bool Next();

  // The next line when it is plain (see RecordReader::NextPlainLine) and
  // not a comment line, plain comment lines being passed over; its record
  // is not built, and record() is left as it was. nullptr when the source
  // has ended or the next line is not plain: Next reads on from there.
  const char* NextPlainLine(std::size_t* length) {
    if (end_of_source_) return nullptr;
    for (;;) {
      const char* line = reader_.NextPlainLine(length);
      // Only "*" in column 7 marks a comment line.
      if (line == nullptr || *length <= 6 || line[6] != '*') return line;
    }
  }

  const SourceRecord& record() const { return reader_.record(); }
  std::uint64_t line_number() const { return reader_.line_number(); }

  bool end_of_source() const { return end_of_source_; }
  // Ends the reading early, as when the link table is full.
  void set_end_of_source() { end_of_source_ = true; }
  bool read_failed() const { return read_failed_; }
  // True when the data ended at a 0x1A.
  bool ended_by_mark() const { return reader_.ended_by_mark(); }
  // One more than the number of line ends read so far.
  std::uint64_t next_line() const { return reader_.next_line(); }

 private:
  RecordReader reader_;
  bool end_of_source_ = true;
  bool read_failed_ = false;
};

}  // namespace trevica

#endif  // TREVICA_LEGACY_SOURCE_READER_H_
