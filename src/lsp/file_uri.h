// file: URIs and the paths they name: percent-encoding both ways, and the
// lexical tidying (".", "..", doubled '/') under which two spellings of a
// path are one file for the server.
#ifndef TREVICA_LSP_FILE_URI_H_
#define TREVICA_LSP_FILE_URI_H_

#include <string>
#include <string_view>

namespace trevica {

// The path of a "file://" URI (its host, if any, dropped); false when
// |uri| is no file URI or decodes to no absolute path.
bool PathOfUri(std::string_view uri, std::string* path);

// The file URI of the absolute |path|.
std::string UriOfPath(std::string_view path);

// |path| made absolute against |base| (a directory) and tidied: no ".",
// no "..", no doubled or trailing '/'.
std::string TidyPath(std::string_view path, std::string_view base = "/");

}  // namespace trevica

#endif  // TREVICA_LSP_FILE_URI_H_
