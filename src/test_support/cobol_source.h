// Small COBOL sources for tests, laid out in fixed format.
#ifndef TREVICA_TEST_SUPPORT_COBOL_SOURCE_H_
#define TREVICA_TEST_SUPPORT_COBOL_SOURCE_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace trevica {

// Each line starts in column 8, after a blank indicator column; the first
// line is line 1.
std::string Cobol(const std::vector<std::string>& lines);

// Line n of the source is lines[n], or empty where there is none. A line
// beginning with "*" is put in column 7, as a comment line.
std::string NumberedSource(const std::map<int, std::string>& lines,
                           std::string_view line_end = "\n");

// A program of 41 lines: MAIN-SEC (line 11) performs INIT-SEC (20) and,
// twice, PROC-SEC (25), and calls 'SUBPROG'; INIT-SEC performs OPEN-FILES
// (30); PROC-SEC performs the paragraph CALC-PARA; OLD-SEC (40) is performed
// by nobody. Line 6 is a comment.
std::string WorkedExampleSource(std::string_view line_end = "\n");

// |line| with spaces up to the 150 bytes of a console line.
std::string Pad150(const std::string& line);

// The bytes of a file of the source tree, |relative| to its top (a
// fixture, the bundled example).
std::string ReadSourceTreeFile(const std::string& relative);

}  // namespace trevica

#endif  // TREVICA_TEST_SUPPORT_COBOL_SOURCE_H_
