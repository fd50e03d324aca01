// Target file expansion: the files a target file name matches, listed once
// when the target's turn comes. (The legacy search routine c_GETFNAME handed
// them out one call at a time, with the status "0" found, "1" no further
// file, "9" none at all.)
#ifndef TREVICA_RUN_FILE_SEARCH_H_
#define TREVICA_RUN_FILE_SEARCH_H_

#include <string>
#include <vector>

namespace trevica {

class FileSystem;

struct TargetMatch {
  // kNone also when the directory cannot be listed. kFailed: the search
  // itself could not be made; no target yields it yet.
  enum class Status { kFound, kNone, kFailed };
  Status status = Status::kNone;
  std::vector<std::string> names;  // bare names in byte order, when kFound
};

// The files the last component of |target| (a name or a pattern with "*"
// and "?") matches in the target's directory. A name beginning with "." is
// matched only by a pattern beginning with ".".
TargetMatch MatchTarget(FileSystem* fs, const std::string& target);

// The directory part of a target as typed: up to and including its last
// "/" or "\"; empty when it has neither.
std::string DirectoryPrefix(const std::string& target);

// The directory part of a target for the file system (every "\" made a
// "/"), "." when it has none.
std::string SearchDirectory(const std::string& target);

}  // namespace trevica

#endif  // TREVICA_RUN_FILE_SEARCH_H_
