// How the names of a program are compared and read: the key under which
// two spellings are one name, and the text between a literal's quotes.
// Every reader, the chart and the views compare names by these rules.
#ifndef TREVICA_CORE_NAMES_H_
#define TREVICA_CORE_NAMES_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "core/program_model.h"
#include "textio/cp932_table.h"

namespace trevica {

// The key of a name, read a byte at a time: a key byte for each byte of the
// name, ASCII letters in upper case and every other byte as it is. In
// Shift-JIS text (|encoding| kCp932) the second byte of a two-byte
// character is kept as it is even when it is a letter, as it is part of
// another character; in UTF-8 text every byte below 0x80 is a character of
// its own. Two names are the same name exactly when their keys are equal.
class NameKeyBytes {
 public:
  NameKeyBytes(std::string_view name, TextEncoding encoding)
      : name_(name), cp932_(encoding == TextEncoding::kCp932) {}

  bool done() const { return at_ == name_.size(); }

  // The next byte of the key; only while !done().
  char Next() {
    const char c = name_[at_++];
    if (trail_) {
      trail_ = false;
      return c;
    }
    if (cp932_ && cp932::IsLead(static_cast<unsigned char>(c))) {
      trail_ = true;
      return c;
    }
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }

 private:
  std::string_view name_;
  std::size_t at_ = 0;
  bool cp932_;
  bool trail_ = false;  // the next byte is the second of a character
};

// Appends the key of |name| to |key|.
void AppendNameKey(std::string_view name, TextEncoding encoding,
                   std::string* key);

// The key of |name|.
std::string NameKey(std::string_view name, TextEncoding encoding);

// True when |a| and |b| are the same name: their keys are equal.
bool SameName(std::string_view a, std::string_view b, TextEncoding encoding);

// When |token| is a literal, quoted with ' or " at both ends (the same
// quote), sets |*text| to what stands between the quotes, which may be
// empty, and returns true; otherwise returns false.
bool LiteralText(std::string_view token, std::string_view* text);

// When |token| is an alphanumeric literal that may name a program: quoted
// as LiteralText reads it, its text neither empty nor all spaces, sets
// |*text| as LiteralText does and returns true. X'..', N'..' and the other
// prefixed literals do not start with a quote, and are none.
bool ProgramNameLiteral(std::string_view token, std::string_view* text);

}  // namespace trevica

#endif  // TREVICA_CORE_NAMES_H_
