#ifndef TREVICA_RUN_EXIT_STATUS_H_
#define TREVICA_RUN_EXIT_STATUS_H_

namespace trevica {

// The process exit status of a run.
enum ExitStatus : int {
  kExitNormal = 0,          // every found file charted, or the usage shown
  kExitNoFile = 1,          // the target matched no file, or the search failed
  kExitNotCharted = 2,      // some file could not be opened or read
  kExitBadCommandLine = 2,  // the command line could not be taken
  kExitChartFailed = 3,     // the fatal chart-file error
  kExitInterrupted = 130,   // SIGINT or SIGTERM ended the drawing of a graph
};

}  // namespace trevica

#endif  // TREVICA_RUN_EXIT_STATUS_H_
