#ifndef TREVICA_RUN_CHART_FILE_NAME_H_
#define TREVICA_RUN_CHART_FILE_NAME_H_

#include <string>

namespace trevica {

// The source path: the directory prefix as typed, then the found name.
std::string SourcePath(const std::string& directory_prefix,
                       const std::string& found_name);

// The chart file name: the directory prefix, the found name up to its last
// "." (all of it when it has none, or when it is a path whose last
// component has none), then ".HRC".
std::string ChartFileName(const std::string& directory_prefix,
                          const std::string& found_name);

// A path as typed, for the file system: every "\" of the directory prefix
// becomes "/", while the found name is kept as the directory holds it.
std::string FileSystemPath(const std::string& directory_prefix,
                           const std::string& name);

}  // namespace trevica

#endif  // TREVICA_RUN_CHART_FILE_NAME_H_
