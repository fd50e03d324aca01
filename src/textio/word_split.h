// Splits fixed-width text into words the way the program's COBOL forebear
// did (UNSTRING ... DELIMITED BY ALL SPACE OR the mark): a run of spaces is
// one separator, and so is each single mark, so two marks in a row, or
// spaces after a mark, leave an empty word between them.
#ifndef TREVICA_TEXTIO_WORD_SPLIT_H_
#define TREVICA_TEXTIO_WORD_SPLIT_H_

#include <cstddef>
#include <string_view>

namespace trevica {

class WordSplit {
 public:
  WordSplit(const char* text, std::size_t size, char mark)
      : text_(text), size_(size), mark_(mark) {}

  // True once the text is used up: no further word follows.
  bool done() const { return pos_ >= size_; }

  // The next word, possibly empty, and past the separator after it. Not to
  // be called once done().
  std::string_view Next() {
    const std::size_t start = pos_;
    while (pos_ < size_ && text_[pos_] != ' ' && text_[pos_] != mark_) ++pos_;
    const std::size_t end = pos_;
    if (pos_ < size_) {
      if (text_[pos_] == ' ') {
        while (pos_ < size_ && text_[pos_] == ' ') ++pos_;
      } else {
        ++pos_;  // one mark only
      }
    }
    return {text_ + start, end - start};
  }

 private:
  const char* text_;
  std::size_t size_;
  char mark_;
  std::size_t pos_ = 0;
};

}  // namespace trevica

#endif  // TREVICA_TEXTIO_WORD_SPLIT_H_
