// The 150-byte chart record that every chart line is built in: filled with
// spaces, pieces appended from byte 1, and whatever does not fit cut after
// byte 150, even inside a two-byte character.
#ifndef TREVICA_CHART_CHART_RECORD_H_
#define TREVICA_CHART_CHART_RECORD_H_

#include <cstdint>
#include <cstring>
#include <string_view>

namespace trevica {

class ChartRecord {
 public:
  static constexpr std::size_t kSize = 150;

  // Pieces of up to this many bytes are copied as a block of this size.
  static constexpr std::size_t kShortPiece = 32;

  ChartRecord() { std::memset(bytes_, ' ', sizeof bytes_); }

  // Back to all spaces. Bytes from pos_ on were never written since the
  // last reset, so only those before it need clearing.
  void Reset() { ResetKeeping(0); }

  void Append(std::string_view piece) {
    std::size_t n = piece.size();
    if (n > kSize - pos_) n = kSize - pos_;
    std::memcpy(bytes_ + pos_, piece.data(), n);
    pos_ += n;
  }

  // Appends the first |n| bytes of |block|, which holds at least
  // kShortPiece bytes. Whole blocks are moved: the piece, then spaces over
  // whatever came after it. Past byte 150 they land in the slack, unseen.
  void AppendShort(const char* block, std::size_t n) {
    if (n > kShortPiece) {
      Append(std::string_view(block, n));
      return;
    }
    static constexpr char kSpaces[kShortPiece] = {' ', ' ', ' ', ' ', ' ', ' ',
                                                  ' ', ' ', ' ', ' ', ' ', ' ',
                                                  ' ', ' ', ' ', ' ', ' ', ' ',
                                                  ' ', ' ', ' ', ' ', ' ', ' ',
                                                  ' ', ' ', ' ', ' ', ' ', ' ',
                                                  ' ', ' '};
    std::memcpy(bytes_ + pos_, block, kShortPiece);
    std::memcpy(bytes_ + pos_ + n, kSpaces, kShortPiece);
    pos_ += n < kSize - pos_ ? n : kSize - pos_;
  }

  // Writes |n| bytes over the record's own from byte |at| on; at + n is at
  // most size().
  void Overwrite(std::size_t at, const char* bytes, std::size_t n) {
    std::memcpy(bytes_ + at, bytes, n);
  }

  // Keeps the first |at| bytes and puts the first |n| bytes of |block|
  // after them, at + n being at most kSize. The rest of the block's Block
  // bytes are spaces; the whole block is moved, and what the record held
  // past it is cleared only when there was any.
  template <std::size_t Block>
  void ReplaceFrom(std::size_t at, const char* block, std::size_t n) {
    static_assert(Block <= 2 * kShortPiece, "the slack takes the block");
    std::memcpy(bytes_ + at, block, Block);
    if (pos_ > at + Block) std::memset(bytes_ + at + Block, ' ', kSize);
    pos_ = at + n;
  }

  // Back to the first |keep| bytes as they are and spaces after them.
  void ResetKeeping(std::size_t keep) {
    // A whole record's length of spaces is cheaper to store than the exact
    // count; the part past byte 150 lands in the slack.
    if (pos_ > keep) std::memset(bytes_ + keep, ' ', kSize);
    pos_ = keep;
  }

  // Appends |n| spaces. The bytes from pos_ on are spaces already.
  void AppendSpaces(std::size_t n) {
    pos_ += n < kSize - pos_ ? n : kSize - pos_;
  }

  // The number of bytes appended since the last reset.
  std::size_t size() const { return pos_; }

  // Appends |value| as decimal digits, at least |min_digits| of them.
  void AppendNumber(std::uint64_t value, int min_digits) {
    if (min_digits == 5 && value < 100000 && pos_ + 5 <= kSize) {
      // Nearly every line number: five digits straight into place.
      static constexpr char kPairs[] =
          "00010203040506070809101112131415161718192021222324252627282930313233"
          "34353637383940414243444546474849505152535455565758596061626364656667"
          "6869707172737475767778798081828384858687888990919293949596979899";
      unsigned v = static_cast<unsigned>(value);
      unsigned low = v % 10000;
      char* out = bytes_ + pos_;
      out[0] = static_cast<char>('0' + v / 10000);
      std::memcpy(out + 1, kPairs + 2 * (low / 100), 2);
      std::memcpy(out + 3, kPairs + 2 * (low % 100), 2);
      pos_ += 5;
      return;
    }
    char digits[24];
    int n = 0;
    do {
      digits[sizeof(digits) - 1 - n++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (n < min_digits) digits[sizeof(digits) - 1 - n++] = '0';
    Append(std::string_view(digits + sizeof(digits) - n,
                            static_cast<std::size_t>(n)));
  }

  // The whole record, trailing spaces included.
  std::string_view View() const { return {bytes_, kSize}; }
  // The record up to and including its last non-space byte.
  std::string_view Trimmed() const {
    std::size_t n = pos_;
    while (n > 0 && bytes_[n - 1] == ' ') --n;
    return {bytes_, n};
  }

 private:
  // The record, then slack for the block moves to run past its end: a
  // short piece and its trailing spaces, or a record's length of spaces.
  char bytes_[2 * kSize + 2 * kShortPiece];
  std::size_t pos_ = 0;
};

}  // namespace trevica

#endif  // TREVICA_CHART_CHART_RECORD_H_
