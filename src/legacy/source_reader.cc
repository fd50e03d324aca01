/*
 * Puts a comment filter on top of a record reader and turns its three results into one bool and
 * two flags. A start method has to run first, because a new object counts as ended and Next then
 * returns false without reading.
 */
#include "legacy/source_reader.h"

namespace trevica {

void SourceReader::Start(FileSystem* fs, int handle) {
  reader_.Start(fs, handle);
  end_of_source_ = false;
  read_failed_ = false;
}

void SourceReader::StartAt(FileSystem* fs, int handle, std::uint64_t offset) {
  reader_.StartAt(fs, handle, offset);
  end_of_source_ = false;
  read_failed_ = false;
}

void SourceReader::StartSpan(const char* data, std::size_t size,
                             RecordReader::SpanEnd end, int error,
                             FileSystem* fs, int handle) {
  reader_.StartSpan(data, size, end, error, fs, handle);
  end_of_source_ = false;
  read_failed_ = false;
}

bool SourceReader::Next() {
  while (!end_of_source_) {
    switch (reader_.Next()) {
      case RecordReader::Result::kRecord:
        // Only "*" in column 7 marks a comment line.
        if (reader_.record()[6] != '*') return true;
        // Leaves only the switch; the loop then asks for the next record.
        break;
      case RecordReader::Result::kError:
        // Next returns false for a failure and for a plain end alike; this flag is what tells them
        // apart.
        read_failed_ = true;
        end_of_source_ = true;
        break;
      case RecordReader::Result::kEnd:
        end_of_source_ = true;
        break;
    }
  }
  return false;
}

}  // namespace trevica
