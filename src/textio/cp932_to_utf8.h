// Converts console text from code page 932 to UTF-8, for a UTF-8 terminal.
#ifndef TREVICA_TEXTIO_CP932_TO_UTF8_H_
#define TREVICA_TEXTIO_CP932_TO_UTF8_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace trevica {

class Cp932ToUtf8 {
 public:
  // Builds the conversion tables from the system's CP932 converter. False
  // when the system has none.
  bool Init();

  // Appends the UTF-8 form of |text| to |out|. A byte that cannot start a
  // valid character (a lead byte without its trail byte, a stray byte)
  // becomes one U+FFFD, and decoding goes on with the next byte.
  void Convert(std::string_view text, std::string* out) const;

  // The most bytes the UTF-8 form of |size| bytes can take.
  static constexpr std::size_t MaxConvertedSize(std::size_t size) {
    return 4 * size;
  }
  // Writes the UTF-8 form of |text| to |out|, which has room for
  // MaxConvertedSize(text.size()) bytes; returns the bytes written.
  std::size_t ConvertTo(std::string_view text, char* out) const;

 private:
  // UTF-8 of a character: up to 4 bytes and their count; count 0 for none.
  struct Utf8 {
    char bytes[4];
    std::uint8_t size;
  };
  Utf8 single_[256];
  bool lead_[256] = {};
  Utf8 pair_[256][256];
  // Every byte below 0x80 stands for itself: runs of them are copied.
  bool ascii_as_is_ = false;
};

}  // namespace trevica

#endif  // TREVICA_TEXTIO_CP932_TO_UTF8_H_
