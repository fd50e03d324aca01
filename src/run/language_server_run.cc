/*
 * Turns the command line's options into server settings and serves on standard input and output,
 * passing the server's result back as the exit status.
 */
#include "run/language_server_run.h"

#include <unistd.h>

#include <climits>
#include <string>

#include "lsp/language_server.h"
#include "run/directory_walk.h"
#include "run/version.h"

namespace trevica {

int RunLanguageServer(const RunOptions& options, FileSystem* fs) {
  ServerOptions server;
  server.version = std::string(kVersion);
  server.copy = options.copy;
  server.log_file = options.log_file;
  // Workspace folders are walked as -R walks a directory target.
  server.walk = [fs](const std::string& root) {
    return WalkDirectories(fs, {root}, WalkOptions{});
  };
  char cwd[PATH_MAX];
  // getcwd can fail, for one when the directory has been removed.
  server.working_dir = getcwd(cwd, sizeof cwd) ? cwd : "/";
  return ServeLanguageServer(STDIN_FILENO, STDOUT_FILENO, fs, server);
}

}  // namespace trevica
