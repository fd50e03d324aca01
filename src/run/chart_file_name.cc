/*
 * Builds names by joining the typed directory prefix and the found name. The prefix must bring its
 * own trailing separator, since none is added here.
 */
#include "run/chart_file_name.h"

#include <algorithm>

namespace trevica {

std::string SourcePath(const std::string& directory_prefix,
                       const std::string& found_name) {
  return directory_prefix + found_name;
}

std::string ChartFileName(const std::string& directory_prefix,
                          const std::string& found_name) {
  // The name may be a path below a walked directory: only its last
  // component's "." counts.
  const std::size_t slash = found_name.find_last_of('/');
  std::size_t dot = found_name.find_last_of('.');
  // A dot before the last slash belongs to a directory. In `dir.v1/PROG` the dot is at 3 and the
  // slash at 6, so nothing is cut and the result is `dir.v1/PROG.HRC`.
  if (slash != std::string::npos && dot != std::string::npos && dot < slash)
    dot = std::string::npos;
  std::string stem =
      dot == std::string::npos ? found_name : found_name.substr(0, dot);
  return directory_prefix + stem + ".HRC";
}

std::string FileSystemPath(const std::string& directory_prefix,
                           const std::string& name) {
  std::string path = directory_prefix;
  std::replace(path.begin(), path.end(), '\\', '/');
  return path + name;
}

}  // namespace trevica
