// Target file expansion: the search routine c_GETFNAME, which lists the
// files a target file name matches one call at a time.
#ifndef TREVICA_RUN_FILE_SEARCH_H_
#define TREVICA_RUN_FILE_SEARCH_H_

#include <cstddef>
#include <string>
#include <vector>

namespace trevica {

class FileSystem;

class FileSearch {
 public:
  explicit FileSearch(FileSystem* fs) : fs_(fs) {}

  // c_GETFNAME(pattern argument, search mode, found name, search status).
  // Search mode "0" starts a search for the pattern argument (the whole
  // target file name); any other character continues it. The status is
  // "0" with the bare found name, "1" when continuing found no further
  // file, "9" when starting found none at all; the found name is left
  // untouched unless a file was found.
  void c_GETFNAME(const std::string& pattern_argument, const char* search_mode,
                  std::string& found_name, char& search_status);

 private:
  FileSystem* fs_;
  // The search record: the matching names, listed once when the search
  // starts, and the next one to hand out.
  std::vector<std::string> names_;
  std::size_t next_ = 0;
};

// The directory part of a target (up to its last "/" or "\", with every
// "\" made a "/"), "." when it has none.
std::string SearchDirectory(const std::string& target);

}  // namespace trevica

#endif  // TREVICA_RUN_FILE_SEARCH_H_
