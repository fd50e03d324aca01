// The console of the fuzz targets' runs: it takes every line and document
// and keeps only their sizes, so that nothing is printed.
#ifndef TREVICA_FUZZ_NULL_CONSOLE_H_
#define TREVICA_FUZZ_NULL_CONSOLE_H_

#include <cstddef>
#include <string_view>

#include "textio/console.h"

namespace trevica {

class NullConsole : public Console {
 public:
  void Line(std::string_view text) override { bytes_ += text.size(); }
  void Hint(std::string_view text) override { bytes_ += text.size(); }
  void MoveLinesToErrorStream() override {}
  bool Document(std::string_view bytes) override {
    bytes_ += bytes.size();
    return true;
  }
  std::size_t bytes_ = 0;
};

}  // namespace trevica

#endif  // TREVICA_FUZZ_NULL_CONSOLE_H_
