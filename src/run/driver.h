// The run driver: banner, command line, then every file the target matches
// in turn, each opened, scanned, charted and closed.
#ifndef TREVICA_RUN_DRIVER_H_
#define TREVICA_RUN_DRIVER_H_

#include <memory>

#include "run/exit_status.h"

namespace trevica {

class Console;
class FileSystem;

// Runs the program once with the process arguments; returns its exit
// status. Every file is reached through |fs| and every line through
// |console|.
ExitStatus RunTrevica(int argc, const char* const* argv, FileSystem* fs,
                      Console* console);

}  // namespace trevica

#endif  // TREVICA_RUN_DRIVER_H_
