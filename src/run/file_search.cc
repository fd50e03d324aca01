#include "run/file_search.h"

#include <algorithm>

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

void FileSearch::c_GETFNAME(const std::string& pattern_argument,
                            const char* search_mode, std::string& found_name,
                            char& search_status) {
  if (search_mode[0] == '0') {
    names_.clear();
    next_ = 0;
    std::size_t last = pattern_argument.find_last_of("/\\");
    std::string pattern = last == std::string::npos
                              ? pattern_argument
                              : pattern_argument.substr(last + 1);
    if (!pattern.empty()) {
      bool hidden_wanted = pattern[0] == '.';
      auto wanted = [&](std::string_view name) {
        if (name.empty() || (name[0] == '.' && !hidden_wanted)) return false;
        return WildcardMatch(pattern, name);
      };
      if (!fs_->ListFiles(SearchDirectory(pattern_argument), wanted, &names_))
        names_.clear();
      std::sort(names_.begin(), names_.end());
    }
    if (names_.empty()) {
      search_status = '9';
      return;
    }
  } else if (next_ >= names_.size()) {
    search_status = '1';
    return;
  }
  found_name = names_[next_++];
  search_status = '0';
}

}  // namespace trevica
