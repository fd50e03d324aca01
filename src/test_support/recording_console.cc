/*
 * Joins the recorded lines into one text; a line of nothing but spaces leaves a bare newline.
 */
#include "test_support/recording_console.h"

namespace trevica {

std::string RecordingConsole::Trimmed() const {
  std::string out;
  for (const std::string& line : lines) {
    std::size_t end = line.find_last_not_of(' ');
    out.append(line, 0, end == std::string::npos ? 0 : end + 1);
    out.push_back('\n');
  }
  return out;
}

}  // namespace trevica
