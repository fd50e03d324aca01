// --lsp: the language server, with what the command line gives it (the
// copybook search, the log file) and the program's version.
#ifndef TREVICA_RUN_LANGUAGE_SERVER_RUN_H_
#define TREVICA_RUN_LANGUAGE_SERVER_RUN_H_

#include "run/command_line.h"
#include "textio/file_system.h"

namespace trevica {

// Serves on standard input and output; returns the exit status.
int RunLanguageServer(const RunOptions& options, FileSystem* fs);

}  // namespace trevica

#endif  // TREVICA_RUN_LANGUAGE_SERVER_RUN_H_
