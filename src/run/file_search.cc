#include "run/file_search.h"

#include <algorithm>
#include <string_view>

#include "run/wildcard.h"
#include "textio/file_system.h"

namespace trevica {

std::string SearchDirectory(const std::string& target) {
  std::size_t last = target.find_last_of("/\\");
  if (last == std::string::npos) return ".";
  if (last == 0) return "/";
  std::string dir = target.substr(0, last + 1);
  std::replace(dir.begin(), dir.end(), '\\', '/');
  return dir;
}

TargetMatch MatchTarget(FileSystem* fs, const std::string& target) {
  TargetMatch match;
  std::size_t last = target.find_last_of("/\\");
  std::string pattern =
      last == std::string::npos ? target : target.substr(last + 1);
  if (!pattern.empty()) {
    bool hidden_wanted = pattern[0] == '.';
    auto wanted = [&](std::string_view name) {
      if (name.empty() || (name[0] == '.' && !hidden_wanted)) return false;
      return WildcardMatch(pattern, name);
    };
    if (!fs->ListFiles(SearchDirectory(target), wanted, &match.names))
      match.names.clear();
    std::sort(match.names.begin(), match.names.end());
  }
  match.status = match.names.empty() ? TargetMatch::Status::kNone
                                     : TargetMatch::Status::kFound;
  return match;
}

}  // namespace trevica
