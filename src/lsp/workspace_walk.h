// The source files below a workspace folder, as the server indexes them:
// a function of the folder to the paths found, which the program can give
// (run/ walks directories as -R does); and the walk used when it gives
// none.
#ifndef TREVICA_LSP_WORKSPACE_WALK_H_
#define TREVICA_LSP_WORKSPACE_WALK_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "textio/file_system.h"

namespace trevica {

using WalkFunction =
    std::function<std::vector<std::string>(const std::string& root)>;

// The extensions of the sources a walk reads, without regard to case.
const std::vector<std::string>& SourceExtensions();
bool HasSourceExtension(std::string_view path);

// Every file below |root| whose extension is a source's, to any depth:
// each directory's entries in byte order of their names, files before
// sub-directories; names beginning with '.' passed over; a directory
// reached again (by a link) entered once.
std::vector<std::string> WalkSources(FileSystem* fs, const std::string& root);

}  // namespace trevica

#endif  // TREVICA_LSP_WORKSPACE_WALK_H_
