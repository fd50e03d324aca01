// Runs another program as a filter: text on its standard input through a
// pipe, its standard output and standard error read back through pipes.
// No shell and no temporary files.
#ifndef TREVICA_GRAPH_FILTER_PROCESS_H_
#define TREVICA_GRAPH_FILTER_PROCESS_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace trevica {

struct FilterResult {
  enum class Start { kStarted, kNotFound, kFailed };
  Start start = Start::kFailed;
  int start_error = 0;   // errno when it could not be started
  int exit_status = -1;  // 128 + signal when a signal ended it
  std::string out;
  std::string err;
  // SIGINT or SIGTERM arrived while it ran (FilterOptions::stop_on_signal):
  // the signal; 0 when none did.
  int stopped_by = 0;
};

struct FilterOptions {
  // Called about once a second while it runs, with the whole seconds
  // since it started; none when empty.
  std::function<void(int seconds)> each_second;
  // The filter runs in a process group of its own, and SIGINT or SIGTERM
  // sent to this process end that group; the run then returns at once.
  bool stop_on_signal = false;
};

// Starts |argv| (argv[0] looked up in PATH), writes |input| to its standard
// input and closes it, reads its outputs to their ends and waits for it.
FilterResult RunFilter(const std::vector<std::string>& argv,
                       std::string_view input,
                       const FilterOptions& options = {});

// True when |program| names an executable file in PATH (or is a path to one).
bool FindInPath(const std::string& program);

}  // namespace trevica

#endif  // TREVICA_GRAPH_FILTER_PROCESS_H_
