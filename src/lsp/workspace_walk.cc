/*
 * Collects the source files below a folder by a depth-first walk. WalkSources starts Walk at the
 * root with an empty set of directory identities, and the same set and output list go down through
 * the recursion, so loops end and paths come out in the order visited.
 */
#include "lsp/workspace_walk.h"

#include <algorithm>
#include <set>

namespace trevica {

const std::vector<std::string>& SourceExtensions() {
  static const std::vector<std::string> kExtensions = {"cbl", "cob", "cobol",
                                                       "ccp", "pco", "sqb",
                                                       "cbx"};
  return kExtensions;
}

bool HasSourceExtension(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  // A dot before the last slash belongs to a directory: in a.cbl/x the dot is at 1 and the slash
  // at 5, so there is no extension.
  if (dot == std::string_view::npos ||
      (slash != std::string_view::npos && dot < slash))
    return false;
  std::string ext(path.substr(dot + 1));
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  const auto& list = SourceExtensions();
  return std::find(list.begin(), list.end(), ext) != list.end();
}

namespace {

void Walk(FileSystem* fs, const std::string& dir,
          std::set<FileSystem::FileId>* entered,
          std::vector<std::string>* out) {
  FileSystem::FileId id;
  // A directory that cannot be identified is still walked; one already in the set is left, which
  // ends a loop of links.
  if (fs->Identify(dir, &id) && !entered->insert(id).second) return;
  std::vector<std::string> names;
  if (!fs->ListEntries(dir, &names)) return;
  std::sort(names.begin(), names.end());
  std::vector<std::string> dirs;
  for (const std::string& name : names) {
    if (name.empty() || name[0] == '.') continue;
    const std::string path = dir == "/" ? "/" + name : dir + "/" + name;
    switch (fs->KindOf(path)) {
      case FileSystem::Kind::kFile:
        if (HasSourceExtension(name)) out->push_back(path);
        break;
      case FileSystem::Kind::kDirectory:
        dirs.push_back(path);
        break;
      default:
        break;
    }
  }
  for (const std::string& d : dirs) Walk(fs, d, entered, out);
}

}  // namespace

std::vector<std::string> WalkSources(FileSystem* fs, const std::string& root) {
  std::vector<std::string> out;
  std::set<FileSystem::FileId> entered;
  Walk(fs, root, &entered, &out);
  return out;
}

}  // namespace trevica
