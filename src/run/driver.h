// The run driver: banner, command line, then every file the target matches
// in turn, each opened, scanned, charted and closed.
#ifndef TREVICA_RUN_DRIVER_H_
#define TREVICA_RUN_DRIVER_H_

#include <memory>

#include "run/exit_status.h"

namespace trevica {

class Console;
class FileSystem;

// What becomes of a run's worker threads and memory once it is over:
// torn down before RunTrevica returns, or kept until the process ends,
// for a process that then ends without its static destructors and so
// leaves them to the system (joining threads and freeing a large model
// piece by piece are a cost the process need not pay on its way out).
enum class RunEnd { kTearDown, kKeepUntilExit };

// Runs the program once with the process arguments and |envp|, the process
// environment (as ParseCommandLine takes it; none when null); returns its
// exit status. Every file is reached through |fs| and every line through
// |console|.
ExitStatus RunTrevica(int argc, const char* const* argv, FileSystem* fs,
                      Console* console, RunEnd end = RunEnd::kTearDown,
                      const char* const* envp = nullptr);

}  // namespace trevica

#endif  // TREVICA_RUN_DRIVER_H_
