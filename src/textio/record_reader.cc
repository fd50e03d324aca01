#include "textio/record_reader.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "textio/file_system.h"
#include "textio/verbatim_run.h"

namespace trevica {

namespace {

constexpr unsigned char kEndOfData = 0x1A;

}  // namespace

RecordReader::RecordReader()
    : block_(MakeAlignedBuffer(kBlockSize + kReadAlignment)),
      data_(block_.get()) {}

void RecordReader::Start(FileSystem* fs, int handle) {
  fs_ = fs;
  handle_ = handle;
  reads_at_ = false;
  data_ = block_.get();
  span_end_ = SpanEnd::kFile;
  pos_ = end_ = 0;
  at_eof_ = done_ = ended_by_mark_ = false;
  error_ = 0;
  next_line_ = 1;
  line_number_ = 0;
}

void RecordReader::StartAt(FileSystem* fs, int handle, std::uint64_t offset) {
  Start(fs, handle);
  reads_at_ = true;
  read_at_ = offset;
}

void RecordReader::StartSpan(const char* data, std::size_t size, SpanEnd end,
                             int error, FileSystem* fs, int handle) {
  Start(fs, handle);
  data_ = data;
  end_ = size;
  span_end_ = end;
  span_error_ = error != 0 ? error : -1;
}

bool RecordReader::Refill() {
  if (at_eof_ || error_ != 0) return false;
  if (data_ != block_.get()) {
    // The end of a span.
    if (span_end_ == SpanEnd::kEnd) {
      at_eof_ = true;
      return false;
    }
    if (span_end_ == SpanEnd::kReadError) {
      error_ = span_error_;
      return false;
    }
  }
  // What is left (at most the CR of a CR LF cut by the block's end) goes
  // just before a cache-line boundary, so that the read starts on one.
  std::size_t left = end_ - pos_;
  std::size_t start =
      (left + kReadAlignment - 1) / kReadAlignment * kReadAlignment;
  std::memmove(block_.get() + start - left, data_ + pos_, left);
  data_ = block_.get();
  pos_ = start - left;
  end_ = start;
  constexpr std::size_t kCapacity = kBlockSize + kReadAlignment;
  std::size_t room =
      kCapacity - start < kBlockSize ? kCapacity - start : kBlockSize;
  int err = 0;
  long n = reads_at_
               ? fs_->ReadAt(handle_, read_at_, block_.get() + end_, room, &err)
               : fs_->Read(handle_, block_.get() + end_, room, &err);
  if (reads_at_ && n > 0) read_at_ += static_cast<std::uint64_t>(n);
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

#if defined(__SSE2__)
// The common line, read in whole vectors: one that ends in LF or CR LF
// within 80 columns, or that fills 80 columns, with no tab, no 0x1A and no
// other control byte before that. Needs kFastLook bytes at |p|. Returns
// false, having changed nothing, for any other line.
bool RecordReader::NextCommonLine(const char* p) {
  static_assert(kColumns == 80 && kFastLook == 96);
  const __m128i low_end = _mm_set1_epi8(0x1F);
  __m128i v[6];
  std::uint64_t control_lo = 0, control_hi = 0;
  for (int k = 0; k < 6; ++k) {
    v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    std::uint64_t m = static_cast<std::uint16_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v[k], low_end), v[k])));
    if (k < 4)
      control_lo |= m << (16 * k);
    else
      control_hi |= m << (16 * (k - 4));
  }
  // The first control byte, at 96 when there is none.
  std::size_t first =
      control_lo != 0 ? static_cast<std::size_t>(__builtin_ctzll(control_lo))
      : control_hi != 0
          ? 64 + static_cast<std::size_t>(__builtin_ctzll(control_hi))
          : kFastLook;
  std::size_t used;  // bytes of the file this record takes
  std::size_t length = first < kColumns ? first : kColumns;
  if (first < kColumns) {
    if (p[first] == '\n') {
      used = first + 1;
    } else if (p[first] == '\r' && p[first + 1] == '\n') {
      used = first + 2;
    } else {
      return false;  // a tab, 0x1A, a lone CR or another control byte
    }
    ++next_line_;
  } else if (first == kColumns && p[kColumns] == '\n') {
    used = kColumns + 1;
    ++next_line_;
  } else if (first == kColumns && p[kColumns] == '\r' &&
             p[kColumns + 1] == '\n') {
    used = kColumns + 2;
    ++next_line_;
  } else {
    used = kColumns;  // the line goes on as the next record
  }
  // The record: the line's bytes, spaces from |length| on.
  const __m128i spaces = _mm_set1_epi8(' ');
  const __m128i end = _mm_set1_epi8(static_cast<char>(length));
  char* rec = record_.data();
  for (int k = 0; k < 5; ++k) {
    const __m128i column =
        _mm_add_epi8(_mm_set1_epi8(static_cast<char>(16 * k)),
                     _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                                   14, 15));
    __m128i keep = _mm_cmplt_epi8(column, end);
    __m128i out =
        _mm_or_si128(_mm_and_si128(keep, v[k]), _mm_andnot_si128(keep, spaces));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rec + 16 * k), out);
  }
  pos_ += used;
  return true;
}
#endif

RecordReader::Result RecordReader::Next() {
  if (done_) return error_ != 0 ? Result::kError : Result::kEnd;
  line_number_ = next_line_;
#if defined(__SSE2__)
  if (end_ - pos_ >= kFastLook && NextCommonLine(data_ + pos_))
    return Result::kRecord;
#endif
  char* rec = record_.data();
  std::size_t col = 0;
  bool consumed = false;  // some byte of the file belongs to this record
  const char* block = data_;
  for (;;) {
    if (pos_ == end_) {
      if (!Refill()) {
        done_ = true;
        if (error_ != 0) return Result::kError;
        if (!consumed) return Result::kEnd;
        break;
      }
      block = data_;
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
          block = data_;
        }
        if (pos_ + 1 < end_ && block[pos_ + 1] == '\n') {
          pos_ += 2;
          ++next_line_;
        }
      }
      break;
    }
    // Verbatim bytes go straight into the record.
    std::size_t limit = end_ - pos_;
    if (limit > kColumns - col) limit = kColumns - col;
    std::size_t run = VerbatimRun(block + pos_, limit);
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
      ended_by_mark_ = true;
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
