// trevica --lsp: a language server over the program's input and output
// (JSON-RPC 2.0, the Language Server Protocol's base protocol and
// lifecycle). Standard output carries nothing but framed messages.
#ifndef TREVICA_LSP_LANGUAGE_SERVER_H_
#define TREVICA_LSP_LANGUAGE_SERVER_H_

#include <string>

#include "lsp/workspace_walk.h"
#include "modern/copybook_search.h"
#include "textio/file_system.h"

namespace trevica {

struct ServerOptions {
  std::string version;      // in serverInfo
  CopySearchOptions copy;   // --copy-path, -I, COBCPY, --copy-ext
  std::string log_file;     // --log=FILE ("-": standard error); none if empty
  WalkFunction walk;        // the sources below a folder (the run's -R walk);
                            // WalkSources if none
  std::string working_dir;  // relative copy paths are taken against it
};

// Serves on |in_fd| and |out_fd| until exit or the end of the input, and
// returns the exit status: 0 after a shutdown request, 1 otherwise.
// Reaches files through |fs|, which must be safe to use from several
// threads.
int ServeLanguageServer(int in_fd, int out_fd, FileSystem* fs,
                        const ServerOptions& options);

}  // namespace trevica

#endif  // TREVICA_LSP_LANGUAGE_SERVER_H_
