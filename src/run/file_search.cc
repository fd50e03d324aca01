/*
 * Finds the files a target names by splitting it after its last separator, listing that directory
 * through a name filter and sorting the result. A listing that fails counts as no match.
 */
#include "run/file_search.h"

#include <algorithm>
#include <string_view>

#include "run/chart_file_name.h"
#include "run/wildcard.h"
#include "textio/file_system.h"

namespace trevica {

std::string DirectoryPrefix(const std::string& target) {
  std::size_t last = target.find_last_of("/\\");
  return last == std::string::npos ? std::string() : target.substr(0, last + 1);
}

std::string SearchDirectory(const std::string& target) {
  const std::string prefix = DirectoryPrefix(target);
  return prefix.empty() ? "." : FileSystemPath(prefix, "");
}

TargetMatch MatchTarget(FileSystem* fs, const std::string& target) {
  TargetMatch match;
  // Empty for "SRC/", which then matches nothing and is never listed.
  const std::string pattern = target.substr(DirectoryPrefix(target).size());
  if (!pattern.empty()) {
    bool hidden_wanted = pattern[0] == '.';
    auto wanted = [&](std::string_view name) {
      if (name.empty() || (name[0] == '.' && !hidden_wanted)) return false;
      return WildcardMatch(pattern, name);
    };
    // Names gathered before a failure are dropped, so the status below becomes kNone.
    if (!fs->ListFiles(SearchDirectory(target), wanted, &match.names))
      match.names.clear();
    std::sort(match.names.begin(), match.names.end());
  }
  match.status = match.names.empty() ? TargetMatch::Status::kNone
                                     : TargetMatch::Status::kFound;
  return match;
}

}  // namespace trevica
