// Names and paths as UTF-8, for the writers whose output is UTF-8 text.
#ifndef TREVICA_GRAPH_UTF8_TEXT_H_
#define TREVICA_GRAPH_UTF8_TEXT_H_

#include <memory>
#include <string>
#include <string_view>

#include "core/program_model.h"

namespace trevica {

class Cp932ToUtf8;

class Utf8Text {
 public:
  Utf8Text();
  ~Utf8Text();
  Utf8Text(const Utf8Text&) = delete;
  Utf8Text& operator=(const Utf8Text&) = delete;

  // |name|, in the bytes of a file of |encoding|, as UTF-8: Shift-JIS
  // converted, UTF-8 checked. A byte that is no part of a valid character
  // becomes U+FFFD.
  std::string Name(std::string_view name, TextEncoding encoding);

  // |text| with every byte that is no part of valid UTF-8 as U+FFFD: paths
  // are shown as the file system holds them.
  static void AppendValid(std::string_view text, std::string* out);
  static std::string Valid(std::string_view text) {
    std::string out;
    AppendValid(text, &out);
    return out;
  }

 private:
  // Built on the first Shift-JIS name; null when the system has no
  // converter, and such names are then checked as UTF-8.
  std::unique_ptr<Cp932ToUtf8> cp932_;
  bool tried_ = false;
};

}  // namespace trevica

#endif  // TREVICA_GRAPH_UTF8_TEXT_H_
