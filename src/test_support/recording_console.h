// A Console that keeps every line, for unit tests.
#ifndef TREVICA_TEST_SUPPORT_RECORDING_CONSOLE_H_
#define TREVICA_TEST_SUPPORT_RECORDING_CONSOLE_H_

#include <string>
#include <vector>

#include "textio/console.h"

namespace trevica {

class RecordingConsole : public Console {
 public:
  void Line(std::string_view text) override { lines.emplace_back(text); }
  void Hint(std::string_view text) override { hints.emplace_back(text); }
  void MoveLinesToErrorStream() override { lines_to_error_stream = true; }
  bool Document(std::string_view bytes) override {
    document.append(bytes);
    return true;
  }

  // Every line with trailing spaces removed, each followed by "\n".
  std::string Trimmed() const;

  std::vector<std::string> lines;
  std::vector<std::string> hints;
  bool lines_to_error_stream = false;
  std::string document;
};

}  // namespace trevica

#endif  // TREVICA_TEST_SUPPORT_RECORDING_CONSOLE_H_
