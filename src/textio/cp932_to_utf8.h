// Converts console text from code page 932 to UTF-8, for a UTF-8 terminal.
#ifndef TREVICA_TEXTIO_CP932_TO_UTF8_H_
#define TREVICA_TEXTIO_CP932_TO_UTF8_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace trevica {

class Cp932ToUtf8 {
 public:
  // The tables are compiled into the program (cp932_table.h), so there is
  // nothing to build: always true.
  bool Init() { return true; }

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
};

}  // namespace trevica

#endif  // TREVICA_TEXTIO_CP932_TO_UTF8_H_
