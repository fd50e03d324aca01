// Runs the trevica executable with a pseudo-terminal as its controlling
// terminal, for the end-to-end tests of what a user sees in a terminal
// window and of what the terminal's keys do to a run.
#ifndef TREVICA_TEST_SUPPORT_PSEUDO_TERMINAL_H_
#define TREVICA_TEST_SUPPORT_PSEUDO_TERMINAL_H_

#include <string>
#include <vector>

namespace trevica {

// What to do to the run once |TerminalSetup::stop_after| has shown on the
// terminal.
enum class TerminalStop { kNone, kCtrlC, kTerm };

struct TerminalSetup {
  std::string cwd;
  std::vector<std::string> args;  // after the program name
  // The whole environment of the run, as NAME=VALUE.
  std::vector<std::string> env;
  // The terminal's width in columns; 0 leaves it as the system makes it.
  unsigned short columns = 0;
  // Standard output into the file "out" in |cwd| instead of the terminal
  // (standard error is on the terminal either way).
  bool out_to_file = false;
  TerminalStop stop = TerminalStop::kNone;
  std::string stop_after;
  // How long the run may take before the test fails and kills it.
  int seconds = 30;
};

struct TerminalRun {
  int exit_status = -1;
  std::string terminal;  // all that arrived on the terminal, as it came
};

// Runs trevica as |setup| describes, with standard input from /dev/null,
// and waits for it.
TerminalRun RunTrevicaOnTerminal(const TerminalSetup& setup);

}  // namespace trevica

#endif  // TREVICA_TEST_SUPPORT_PSEUDO_TERMINAL_H_
