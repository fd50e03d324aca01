// Walking a directory tree for the files a run reads (-R, target patterns
// that reach below their directory), and the rules of which files it
// chooses: by extension, by --include and --exclude. Callable on its own,
// for any client that wants the files of a list of directories in the
// order a run reads them.
#ifndef TREVICA_RUN_DIRECTORY_WALK_H_
#define TREVICA_RUN_DIRECTORY_WALK_H_

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "textio/file_system.h"

namespace trevica {

// One --include (|include|) or --exclude glob.
struct PathRule {
  bool include = true;
  std::string glob;
};

struct WalkOptions {
  // Files of JCL (jcl prc proc) are chosen too (--level=program).
  bool program_level = false;
  // --include and --exclude in command-line order: the last that matches
  // decides, the extension when none does. A glob without "/" is matched
  // against the base name, one with "/" against the whole path below the
  // walked directory; an exclude that matches a directory prunes it.
  std::vector<PathRule> rules;
  // When not empty, the glob of the path below the walked directory that
  // chooses the files instead of the extension and the rules (a target
  // pattern such as src/**/*.cbl walked from src).
  std::string pattern;
};

// A directory that could not be listed.
struct WalkProblem {
  std::string path;        // as shown: the root as written and below
  int err = 0;             // the errno value
  std::size_t before = 0;  // the count of files chosen before it was met
};

struct WalkResult {
  // The chosen files' paths below the root ("/" between components), in
  // walk order: a directory's entries in the byte order of their names,
  // its files first, then each sub-directory in turn, depth first.
  std::vector<std::string> files;
  std::vector<WalkProblem> problems;
  // The listing of the root itself failed (its problem is the first).
  bool root_failed = false;
};

// Walks the directory |root| (as written on the command line). Entries
// whose names begin with "." are passed over, a symbolic link to a file is
// a file and one to a directory is passed over, and a directory whose
// identity is in |entered| is passed over; every directory entered is
// added to it.
WalkResult WalkDirectory(FileSystem* fs, const std::string& root,
                         const WalkOptions& options,
                         std::set<FileSystem::FileId>* entered);

// The files of every directory of |roots| in walk order, each as the root
// as written, "/" and its path below the root; the roots walked in turn,
// none entered twice. The directories that could not be listed are added
// to |problems| when it is not null.
std::vector<std::string> WalkDirectories(
    FileSystem* fs, const std::vector<std::string>& roots,
    const WalkOptions& options, std::vector<WalkProblem>* problems = nullptr);

// The root as written and the path below it, joined by one "/".
std::string PathBelow(const std::string& root, std::string_view below);

// Whether the extension of |name| (after its last "."), in any case, is
// one of the sources' (cbl cob cobol ccp pco sqb cbx), or, with
// |program_level|, of JCL (jcl prc proc).
bool HasSourceExtension(std::string_view name, bool program_level);
// Whether it is one of JCL's.
bool HasJclExtension(std::string_view name);

// Whether |options| choose the file at |below| (its path below the walked
// directory).
bool ChosenFile(const WalkOptions& options, std::string_view below);

}  // namespace trevica

#endif  // TREVICA_RUN_DIRECTORY_WALK_H_
