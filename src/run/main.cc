// trevica: draws the section structure of COBOL programs.
#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "run/command_line.h"
#include "run/driver.h"
#include "run/language_server_run.h"
#include "textio/real_file_system.h"
#include "textio/stdout_console.h"

int main(int argc, char** argv) {
  // A closed console pipe must not end the run, and a file-size limit must
  // show up as a write error on the chart file.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  trevica::RealFileSystem fs;
  // --lsp: standard output carries the protocol's messages alone.
  const trevica::RunOptions options =
      trevica::ParseCommandLine(argc, argv, environ);
  if (options.lsp && options.error.empty() && !options.show_usage &&
      !options.version_only)
    _exit(trevica::RunLanguageServer(options, &fs));
  trevica::StdoutConsole console(STDOUT_FILENO, STDERR_FILENO,
                                 trevica::ConsoleModeFor(STDOUT_FILENO));
  trevica::ExitStatus status =
      trevica::RunTrevica(argc, argv, &fs, &console,
                          trevica::RunEnd::kKeepUntilExit, environ);
  console.Flush();
  std::fflush(nullptr);
  // The run's worker threads and memory end with the process.
  _exit(status);
}
