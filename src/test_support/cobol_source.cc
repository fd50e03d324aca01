/*
 * Builds fixed-format COBOL text and padded console lines for tests, and reads files below
 * TREVICA_SOURCE_DIR. The worked example is a sparse map that goes through NumberedSource, so gaps
 * in its numbering become empty lines.
 */
#include "test_support/cobol_source.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace trevica {

std::string Cobol(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "       " + line + "\n";
  return text;
}

std::string NumberedSource(const std::map<int, std::string>& lines,
                           std::string_view line_end) {
  std::string text;
  // The map is sorted, so its last key is the highest line number; keys 1 and 3 give three lines,
  // the second empty.
  int last = lines.empty() ? 0 : lines.rbegin()->first;
  for (int n = 1; n <= last; ++n) {
    auto it = lines.find(n);
    // An empty string's [0] is the null terminator, so it gets the seven-space prefix.
    if (it != lines.end())
      text += (it->second[0] == '*' ? "      " : "       ") + it->second;
    text += line_end;
  }
  return text;
}

std::string WorkedExampleSource(std::string_view line_end) {
  return NumberedSource(
      {
          {1, "IDENTIFICATION DIVISION."},
          {2, "PROGRAM-ID. PROG1."},
          {3, "DATA DIVISION."},
          {4, "WORKING-STORAGE SECTION."},
          {5, "01  WS-COUNT PIC 9(4)."},
          {6, "* THE MAIN LINE"},
          {10, "PROCEDURE DIVISION."},
          {11, "MAIN-SEC SECTION."},
          {12, "    PERFORM INIT-SEC."},
          {13, "    PERFORM PROC-SEC."},
          {14, "    PERFORM PROC-SEC."},
          {15, "    CALL 'SUBPROG' USING WS-COUNT."},
          {16, "    STOP RUN."},
          {20, "INIT-SEC SECTION."},
          {21, "    PERFORM OPEN-FILES."},
          {25, "PROC-SEC SECTION."},
          {26, "    PERFORM CALC-PARA."},
          {27, "CALC-PARA."},
          {28, "    ADD 1 TO WS-COUNT."},
          {30, "OPEN-FILES SECTION."},
          {31, "    EXIT."},
          {40, "OLD-SEC SECTION."},
          {41, "    EXIT."},
      },
      line_end);
}

std::string Pad150(const std::string& line) {
  // |line| must hold at most 150 bytes, since the subtraction is unsigned; 148 bytes gain two
  // spaces.
  return line + std::string(150 - line.size(), ' ');
}

std::string ReadSourceTreeFile(const std::string& relative) {
  std::ifstream in(std::string(TREVICA_SOURCE_DIR) + "/" + relative,
                   std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + relative);
  std::ostringstream text;
  // An empty file sets failbit on |text|, yet str() still gives an empty string.
  text << in.rdbuf();
  return text.str();
}

}  // namespace trevica
