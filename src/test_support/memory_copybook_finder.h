// A CopybookFinder for tests over a MemoryFileSystem: looks in the holding
// file's directory for the name as written (a literal without its quotes),
// then with ".cpy"; the library is not looked at. Paths named in
// |not_regular| are taken for something other than a regular file. Counts
// the files open at each search.
#ifndef TREVICA_TEST_SUPPORT_MEMORY_COPYBOOK_FINDER_H_
#define TREVICA_TEST_SUPPORT_MEMORY_COPYBOOK_FINDER_H_

#include <algorithm>
#include <set>
#include <string>

#include "core/program_model.h"
#include "modern/copybook_finder.h"
#include "modern/modern_scan.h"
#include "test_support/memory_file_system.h"

namespace trevica {

class MemoryCopybookFinder final : public CopybookFinder {
 public:
  explicit MemoryCopybookFinder(MemoryFileSystem* fs) : fs_(fs) {}

  CopybookFound Find(const CopyRequest& request) override {
    ++searches_;
    most_open_ = std::max(most_open_, fs_->open_handles());
    std::string name(request.name);
    if (name.size() >= 2 && (name[0] == '"' || name[0] == '\''))
      name = name.substr(1, name.size() - 2);
    CopybookFound found;
    for (const std::string& candidate :
         {std::string(request.holder_dir) + name,
          std::string(request.holder_dir) + name + ".cpy"}) {
      if (not_regular.count(candidate) > 0) {
        found.outcome = CopybookFound::Outcome::kNotRegular;
        found.path = candidate;
      } else if (fs_->IsFile(candidate)) {
        found.outcome = CopybookFound::Outcome::kFound;
        found.path = candidate;
        return found;
      }
    }
    return found;
  }

  std::set<std::string> not_regular;
  int searches() const { return searches_; }
  // The most files the file system had open at a search.
  int most_open() const { return most_open_; }

 private:
  MemoryFileSystem* fs_;
  int searches_ = 0;
  int most_open_ = 0;
};

// Scans |name| of |fs| with |finder| for its copybooks, in pieces of
// |piece_bytes| read by the calling thread alone when not 0.
inline FileModel ScanWithCopybooks(MemoryFileSystem* fs,
                                   const std::string& name,
                                   CopybookFinder* finder,
                                   ModernOptions options = {},
                                   std::size_t piece_bytes = 0) {
  options.copybooks = finder;
  int err = 0;
  const int h = fs->OpenRead(name, &err);
  FileModel file;
  ModernScanner scanner;
  if (piece_bytes > 0) scanner.ReadAlone(piece_bytes);
  const std::size_t slash = name.rfind('/');
  scanner.Scan(fs, h,
               slash == std::string::npos ? name : name.substr(slash + 1),
               options, &file, name);
  fs->Close(h, &err);
  return file;
}

}  // namespace trevica

#endif  // TREVICA_TEST_SUPPORT_MEMORY_COPYBOOK_FINDER_H_
