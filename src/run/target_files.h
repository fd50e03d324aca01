// The files one target of the command line stands for: a file name or a
// pattern in one directory (MatchTarget), a directory walked with -R, or a
// pattern whose directories hold "*", "?", "[" or whose name holds "**",
// walked from its first directory without them.
#ifndef TREVICA_RUN_TARGET_FILES_H_
#define TREVICA_RUN_TARGET_FILES_H_

#include <string>
#include <vector>

#include "run/directory_walk.h"
#include "run/file_search.h"

namespace trevica {

class FileSystem;

struct TargetFiles {
  TargetMatch match;   // the names below |prefix|, in the order read
  std::string prefix;  // as typed: the directory part the names follow
  // The directories the walk could not list, in the order met.
  std::vector<WalkProblem> problems;
  bool root_failed = false;  // the walked directory itself was not listed
  // A directory named without -R: it stands for no file, and the run says
  // so with this line.
  std::string directory_note;
};

// What |target| stands for; |recursive| is -R, |walk| the rules of the
// files a walk chooses.
TargetFiles ExpandTarget(FileSystem* fs, const std::string& target,
                         bool recursive, const WalkOptions& walk);

// The line for a directory named without -R: "trevica: DIR: is a directory
// (use -R, or DIR/'*.EXT')", EXT the extension most of its files that a
// walk would choose have (as written; the first in byte order of those
// most used), "cbl" when it has none.
std::string DirectoryNote(FileSystem* fs, const std::string& dir,
                          bool program_level);

}  // namespace trevica

#endif  // TREVICA_RUN_TARGET_FILES_H_
