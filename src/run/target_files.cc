/*
 * Turns one command-line target into the files it stands for. ExpandTarget asks WalkedPartStart
 * whether a pattern reaches across directories; if so, the text is cut there into a root to walk
 * and a pattern to match below it. Otherwise the target is matched in its one directory, walked
 * whole when it is a directory and -R is given, or answered with DirectoryNote's line and no
 * files.
 */
#include "run/target_files.h"

#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "run/chart_file_name.h"
#include "textio/file_system.h"

namespace trevica {

namespace {

// Where the part of |target| that must be walked begins: the start of its
// first component (after a "/") that holds "*" or "?", when that is a
// directory's or the name holds "**"; npos when the target is matched in
// one directory.
std::size_t WalkedPartStart(const std::string& target) {
  const std::size_t last = target.find_last_of('/');
  std::size_t start = 0;
  for (std::size_t at = 0; at <= target.size(); ++at) {
    if (at < target.size() && target[at] != '/') continue;
    const std::string_view component(target.data() + start, at - start);
    const bool name = last == std::string::npos || start > last;
    // "[" alone keeps a path literal, as it does in a name.
    if (component.find_first_of("*?") != std::string_view::npos &&
        (!name || component.find("**") != std::string_view::npos))
      return start;
    start = at + 1;
  }
  return std::string::npos;
}

}  // namespace

std::string DirectoryNote(FileSystem* fs, const std::string& dir,
                          bool program_level) {
  std::vector<FileSystem::DirEntry> entries;
  FileSystem::FileId id;
  int err = 0;
  std::map<std::string, int> uses;
  // A directory that cannot be listed leaves |uses| empty, and the note then suggests "cbl".
  if (fs->ListDirectory(FileSystemPath(dir, ""), &id, &entries, &err)) {
    for (const FileSystem::DirEntry& entry : entries) {
      if (entry.kind != FileSystem::Kind::kFile || entry.name.empty() ||
          entry.name[0] == '.' ||
          !HasSourceExtension(entry.name, program_level))
        continue;
      ++uses[entry.name.substr(entry.name.find_last_of('.') + 1)];
    }
  }
  std::string ext = "cbl";
  int most = 0;
  // The map is ordered by extension and the comparison is strict, so a tie goes to the earlier
  // key: two "CBL" and two "cbl" give "CBL".
  for (const auto& [e, n] : uses)
    if (n > most) {
      most = n;
      ext = e;
    }
  std::string slash = dir.empty() || dir.back() == '/' ? "" : "/";
  return "trevica: " + dir + ": is a directory (use -R, or " + dir + slash +
         "'*." + ext + "')";
}

TargetFiles ExpandTarget(FileSystem* fs, const std::string& target,
                         bool recursive, const WalkOptions& walk) {
  TargetFiles files;
  const std::size_t walked = WalkedPartStart(target);
  std::string root;
  WalkOptions options = walk;
  if (walked != std::string::npos) {
    files.prefix = target.substr(0, walked);
    root = files.prefix.empty() ? "." : files.prefix;
    options.pattern = target.substr(walked);
  } else {
    const std::string prefix = DirectoryPrefix(target);
    // The file system is asked only when the name holds no "*" or "?", so a pattern stays a
    // pattern even if a directory bears that very name.
    const bool named_directory =
        target.find_first_of("*?", prefix.size()) == std::string::npos &&
        fs->KindOf(FileSystemPath(target, "")) == FileSystem::Kind::kDirectory;
    if (!named_directory) {
      files.match = MatchTarget(fs, target);
      files.prefix = prefix;
      return files;
    }
    if (!recursive) {
      files.directory_note = DirectoryNote(fs, target, walk.program_level);
      return files;
    }
    root = target;
    files.prefix = PathBelow(target, "");
  }
  std::set<FileSystem::FileId> entered;
  WalkResult result = WalkDirectory(fs, root, options, &entered);
  files.problems = std::move(result.problems);
  files.root_failed = result.root_failed;
  files.match.names = std::move(result.files);
  // kNone says only that no name was chosen; |problems| and |root_failed| tell whether a directory
  // could not be listed.
  files.match.status = files.match.names.empty() ? TargetMatch::Status::kNone
                                                 : TargetMatch::Status::kFound;
  return files;
}

}  // namespace trevica
