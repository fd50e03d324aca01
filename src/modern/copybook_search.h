// The run's copybook finder: where the copybook of a COPY statement is,
// searched in the directories and name forms the run's options give, each
// search done once per run.
//
// The directories, in order: the directory of the file that holds the COPY,
// each copy path (--copy-path, -I), each item of COBCPY. The names tried,
// in order: the name with each extension of the list (an empty one standing
// for the name as written). Within a directory each name is tried as
// written, then as the entries of the directory equal to it without regard
// to ASCII case, in byte order, before the next name. With OF/IN a library,
// the directory of that name (matched without regard to case) below each
// search directory comes first, every name in it, and then the search
// directories themselves. A literal name may hold a relative path, an
// absolute one is looked for as it stands, and one in Windows form
// ("C:\SRC\X.CPY") by its last component; a library given as a literal is
// a path below each search directory, or as it stands when absolute. The
// first regular file found wins; anything else of the name is passed over
// without being opened.
//
// A path found is the search directory as given, one '/' unless it ends in
// one, the library's directory as on disk and '/' when found through OF,
// then the file's name as on disk: nothing normalised, no "./" added.
#ifndef TREVICA_MODERN_COPYBOOK_SEARCH_H_
#define TREVICA_MODERN_COPYBOOK_SEARCH_H_

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "modern/copybook_finder.h"
#include "textio/file_system.h"

namespace trevica {

struct CopySearchOptions {
  std::vector<std::string> paths;   // --copy-path, -I: in the order given
  std::vector<std::string> cobcpy;  // COBCPY's non-empty items, in order
  // What is appended to a copybook's name to make the names tried, in
  // order; "" tries the name as written. --copy-ext replaces the list.
  std::vector<std::string> extensions = {"",     ".cpy",  ".CPY",
                                         ".cbl", ".CBL",  ".cob",
                                         ".COB", ".copy", ".COPY"};
};

// The entries of the directories a run's searches look into, each listed
// once for the run: a search that does not find a name as written looks
// for it without regard to case, and a directory of many copybooks would
// otherwise be listed again for every one. May be asked from several
// threads at once.
class DirectoryListings {
 public:
  explicit DirectoryListings(FileSystem* fs) : fs_(fs) {}

  // The entries of |dir| (a path prefix: "" or ending in '/') equal to
  // |name| without regard to ASCII case but not as written, in byte
  // order.
  std::vector<std::string> Alike(const std::string& dir, std::string_view name);

 private:
  // Each entry under its name's key (ASCII letters in upper case), sorted.
  using Listing = std::vector<std::pair<std::string, std::string>>;

  FileSystem* const fs_;
  std::mutex lock_;
  std::map<std::string, std::shared_ptr<const Listing>, std::less<>> listings_;
};

class CopybookSearch final : public CopybookFinder {
 public:
  // Reaches directories and files through |fs|, which must outlive it.
  CopybookSearch(CopySearchOptions options, FileSystem* fs);

  // Searches on the first request of a holder's directory, name and
  // library, and answers later ones from what it found then. May be called
  // from several threads at once.
  CopybookFound Find(const CopyRequest& request) override;

 private:
  CopybookFound Search(const CopyRequest& request);

  const CopySearchOptions options_;
  FileSystem* const fs_;
  std::mutex lock_;
  // By holder's directory, name and library, each ended by a 0 byte.
  std::map<std::string, CopybookFound, std::less<>> found_;
  DirectoryListings listings_;
};

}  // namespace trevica

#endif  // TREVICA_MODERN_COPYBOOK_SEARCH_H_
