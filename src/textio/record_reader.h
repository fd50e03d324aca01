// Reads a text file as fixed 80-column records, with the line-sequential
// rules the column positions of a COBOL source depend on: LF ends a line,
// CR takes no column, tabs go to the next stop of 8, the byte 0x1A ends the
// data, and a line longer than 80 columns goes on as the next record.
#ifndef TREVICA_TEXTIO_RECORD_READER_H_
#define TREVICA_TEXTIO_RECORD_READER_H_

#include <cstddef>
#include <cstdint>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "textio/aligned_buffer.h"
#include "textio/field.h"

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
  // The same from byte |offset| of the file on, read with ReadAt calls.
  void StartAt(FileSystem* fs, int handle, std::uint64_t offset);

  // What comes after the bytes of a span.
  enum class SpanEnd {
    kEnd,        // the end of the file
    kReadError,  // a failed read, with the error number given
    kFile,       // the rest of the open file given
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

  // Reads a plain line without building its record: a line of at most 80
  // columns that ends in LF or CR LF, with no byte below 0x20 before its
  // end, whose record would be its bytes padded with spaces. Returns its
  // first byte and sets |*length| to its columns; line_number() is then its
  // number, and at least 96 bytes at the returned address stay readable
  // until the next call. Returns nullptr, having read nothing, when the
  // next line is not plain or lies too near the end of the bytes at hand;
  // Next reads it then. record() is not changed either way.
  const char* NextPlainLine(std::size_t* length);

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
  static constexpr std::size_t kColumns = SourceRecord::kSize;
  // Reads go to a multiple of this offset in the block.
  static constexpr std::size_t kReadAlignment = 64;
  bool NextCommonLine(const char* p);

  FileSystem* fs_ = nullptr;
  int handle_ = -1;
  bool reads_at_ = false;  // with ReadAt, from read_at_ on
  std::uint64_t read_at_ = 0;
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

inline const char* RecordReader::NextPlainLine(std::size_t* length) {
#if defined(__SSE2__)
  if (done_ || end_ - pos_ < kFastLook) return nullptr;
  static_assert(kColumns == 80 && kFastLook >= kColumns + 2);
  const char* p = data_ + pos_;
  const __m128i low_end = _mm_set1_epi8(0x1F);
  std::uint64_t control_lo = 0, control_hi = 0;
  for (int k = 0; k < 5; ++k) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    std::uint64_t m = static_cast<std::uint16_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, low_end), v)));
    if (k < 4)
      control_lo |= m << (16 * k);
    else
      control_hi = m;
  }
  // The first byte below 0x20, at 80 when there is none in 80 columns.
  std::size_t first =
      control_lo != 0 ? static_cast<std::size_t>(__builtin_ctzll(control_lo))
      : control_hi != 0
          ? 64 + static_cast<std::size_t>(__builtin_ctzll(control_hi))
          : kColumns;
  std::size_t used;
  if (p[first] == '\n') {
    used = first + 1;
  } else if (p[first] == '\r' && p[first + 1] == '\n') {
    used = first + 2;
  } else {
    return nullptr;  // a tab, 0x1A, a lone CR, another control byte, or a
                     // line that goes on past 80 columns
  }
  line_number_ = next_line_++;
  pos_ += used;
  *length = first;
  return p;
#else
  (void)length;
  return nullptr;
#endif
}

}  // namespace trevica

#endif  // TREVICA_TEXTIO_RECORD_READER_H_
