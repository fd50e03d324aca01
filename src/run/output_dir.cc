/*
 * Places a chart's path under an output directory and makes the directories such a path needs.
 * ChartUnder works on text alone; only MakeDirectoriesFor touches the file system.
 */
#include "run/output_dir.h"

#include <cerrno>
#include <string_view>

#include "textio/file_system.h"

namespace trevica {

std::string ChartUnder(const std::string& dir, const std::string& chart_path) {
  std::string path = dir;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::string_view rest = chart_path;
  while (!rest.empty()) {
    const std::size_t end = rest.find('/');
    const std::string_view part = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    if (part.empty() || part == "." || part == "..") continue;
    // With dir "/" the slash is already there: "/src/P" stays "/src/P", not "//src/P".
    if (path.empty() || path.back() != '/') path.push_back('/');
    path.append(part);
  }
  return path;
}

bool MakeDirectoriesFor(FileSystem* fs, const std::string& path, int* err) {
  // Each directory from the top down; one that is there already is fine.
  for (std::size_t at = path.find('/', 1); at != std::string::npos;
       at = path.find('/', at + 1)) {
    const std::string dir = path.substr(0, at);
    if (fs->KindOf(dir) == FileSystem::Kind::kDirectory) continue;
    // The second look accepts a directory that appeared meanwhile, so *err counts only when false
    // is returned.
    if (!fs->MakeDirectory(dir, err) &&
        fs->KindOf(dir) != FileSystem::Kind::kDirectory)
      return false;
  }
  return true;
}

}  // namespace trevica
