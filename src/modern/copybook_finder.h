// Where the copybook of a COPY statement is. The reading of a COPY asks a
// finder; the run's finder searches the directories and name forms that
// --copy-path, COBCPY and --copy-ext give (modern/copybook_search.h).
#ifndef TREVICA_MODERN_COPYBOOK_FINDER_H_
#define TREVICA_MODERN_COPYBOOK_FINDER_H_

#include <string>
#include <string_view>

namespace trevica {

// A COPY statement's names, as the reading met them.
struct CopyRequest {
  // The directory prefix of the file that holds the COPY, as the run
  // names that file ("" for a file named without '/', else ending in '/').
  std::string_view holder_dir;
  std::string_view name;     // as written; a literal keeps its quotes
  std::string_view library;  // OF/IN library as written; empty when none
};

struct CopybookFound {
  enum class Outcome {
    kFound,       // |path| names the copybook, as shown and as opened
    kNotFound,    // no candidate exists
    kNotRegular,  // no regular file; |path| is a candidate that was none
  };
  Outcome outcome = Outcome::kNotFound;
  std::string path;
};

class CopybookFinder {
 public:
  // Called from the thread reading the file that holds the COPY; a run
  // reads files on several threads at once, so an implementation that
  // keeps its results guards them.
  virtual CopybookFound Find(const CopyRequest& request) = 0;

 protected:
  ~CopybookFinder() = default;
};

}  // namespace trevica

#endif  // TREVICA_MODERN_COPYBOOK_FINDER_H_
