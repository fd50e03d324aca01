// --output-dir=DIR: where a chart goes when it does not go beside its
// source. The chart keeps the path the target gave its source, under DIR.
#ifndef TREVICA_RUN_OUTPUT_DIR_H_
#define TREVICA_RUN_OUTPUT_DIR_H_

#include <string>
#include <vector>

namespace trevica {

class FileSystem;

// The chart path |chart_path| (as the file system takes it: the directory
// prefix as typed with "/" for "\", then the chart's name) under |dir|:
// the empty, "." and ".." parts of |chart_path| are dropped, so that the
// chart stays under |dir| whatever the target was ("../app/P.HRC" and
// "/app/P.HRC" both give "DIR/app/P.HRC").
std::string ChartUnder(const std::string& dir, const std::string& chart_path);

// Makes the directories that hold the file |path| (every directory part of
// it that is not there yet). False, with |*err| set, when one could not be
// made; the chart's creation then fails and says why.
bool MakeDirectoriesFor(FileSystem* fs, const std::string& path, int* err);

}  // namespace trevica

#endif  // TREVICA_RUN_OUTPUT_DIR_H_
