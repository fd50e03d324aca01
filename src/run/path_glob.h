// The globs of --include, --exclude and of target patterns that reach below
// their directory: "*" and "?" stand for bytes other than "/", "**" for any
// run of bytes, "/" included ("**/" also for none at all, so "**/X" matches
// "X" and "a/b/X"), "[...]" for one byte of a class ("[!...]" or "[^...]"
// for one outside it, "a-z" a range); every other byte only for itself,
// letters in their case.
#ifndef TREVICA_RUN_PATH_GLOB_H_
#define TREVICA_RUN_PATH_GLOB_H_

#include <string_view>

namespace trevica {

// Whether |path| (components split by "/") matches |glob| as a whole.
bool GlobMatch(std::string_view glob, std::string_view path);

}  // namespace trevica

#endif  // TREVICA_RUN_PATH_GLOB_H_
