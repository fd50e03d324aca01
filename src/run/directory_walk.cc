/*
 * Walks directory trees and picks the files a run reads. WalkDirectories takes the roots in turn
 * and hands one set of directory identities to every WalkDirectory call, so a directory reached by
 * two ways is entered once. WalkDirectory keeps a stack of directories still to enter, sorts each
 * listing, asks ChosenFile about files and Pruned about sub-directories. Both of these work on the
 * path below the root, never on the root as written.
 */
#include "run/directory_walk.h"

#include <algorithm>
#include <utility>

#include "run/chart_file_name.h"
#include "run/path_glob.h"

namespace trevica {

namespace {

// The extension of |name| after its last ".", upper-cased; empty when it
// has none.
std::string UpperExtension(std::string_view name) {
  // Only the last "." counts: "M.cbl.bak" gives "BAK". A name ending in "." gives an empty
  // extension, just like one without any.
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return {};
  std::string ext(name.substr(dot + 1));
  // Changes ASCII letters only, so the result does not depend on the locale.
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return ext;
}

std::string_view BaseName(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A glob without "/" is tried on the last component, so "test" matches both "test" and "app/test".
bool RuleMatches(const PathRule& rule, std::string_view below) {
  std::string_view glob = rule.glob;
  if (glob.find('/') == std::string_view::npos)
    return GlobMatch(glob, BaseName(below));
  // A leading "/" anchors the glob to the walked directory. It is dropped before matching because
  // |below| never begins with one: "/test" matches "test" but not "app/test".
  if (!glob.empty() && glob[0] == '/') glob.remove_prefix(1);
  return GlobMatch(glob, below);
}

// The last rule that matches |below|; null when none does.
const PathRule* LastMatch(const WalkOptions& options, std::string_view below) {
  for (auto it = options.rules.rbegin(); it != options.rules.rend(); ++it)
    if (RuleMatches(*it, below)) return &*it;
  return nullptr;
}

// A pruned directory is not listed at all, so a later include for files inside it has no effect.
// With a pattern the rules do not apply, and nothing is pruned.
bool Pruned(const WalkOptions& options, std::string_view below) {
  if (!options.pattern.empty()) return false;
  const PathRule* rule = LastMatch(options, below);
  return rule != nullptr && !rule->include;
}

// How deep a walk for |pattern| goes: as many levels as it has "/", any
// depth when it holds "**" or there is none.
std::size_t PatternDepth(std::string_view pattern) {
  if (pattern.empty() || pattern.find("**") != std::string_view::npos)
    return static_cast<std::size_t>(-1);
  return static_cast<std::size_t>(
      std::count(pattern.begin(), pattern.end(), '/'));
}

}  // namespace

bool HasJclExtension(std::string_view name) {
  const std::string ext = UpperExtension(name);
  return ext == "JCL" || ext == "PRC" || ext == "PROC";
}

bool HasSourceExtension(std::string_view name, bool program_level) {
  static constexpr std::string_view kSources[] = {"CBL", "COB", "COBOL", "CCP",
                                                  "PCO", "SQB", "CBX"};
  const std::string ext = UpperExtension(name);
  for (std::string_view source : kSources)
    if (ext == source) return true;
  return program_level && HasJclExtension(name);
}

// The order of the tests is the order of precedence: a pattern decides alone, then the last
// matching rule, then the extension.
bool ChosenFile(const WalkOptions& options, std::string_view below) {
  if (!options.pattern.empty()) return GlobMatch(options.pattern, below);
  if (const PathRule* rule = LastMatch(options, below)) return rule->include;
  return HasSourceExtension(BaseName(below), options.program_level);
}

std::string PathBelow(const std::string& root, std::string_view below) {
  std::string path = root;
  if (path.empty() || path.back() != '/') path += '/';
  path += below;
  return path;
}

WalkResult WalkDirectory(FileSystem* fs, const std::string& root,
                         const WalkOptions& options,
                         std::set<FileSystem::FileId>* entered) {
  WalkResult result;
  const std::string prefix = PathBelow(root, "");
  const std::size_t max_depth = PatternDepth(options.pattern);
  // The directories still to be entered, the next on top, each with its
  // path below the root and its depth.
  struct Pending {
    std::string below;
    std::size_t depth;
  };
  std::vector<Pending> pending;
  pending.push_back({"", 0});
  // Both vectors are reused from one directory to the next and must be cleared on each turn.
  std::vector<FileSystem::DirEntry> entries;
  std::vector<std::string> subdirs;
  bool first = true;
  while (!pending.empty()) {
    Pending dir = std::move(pending.back());
    pending.pop_back();
    entries.clear();
    FileSystem::FileId id;
    int err = 0;
    const std::string fs_dir = dir.below.empty()
                                   ? FileSystemPath(root, "")
                                   : FileSystemPath(prefix, dir.below);
    if (!fs->ListDirectory(fs_dir, &id, &entries, &err)) {
      result.problems.push_back({dir.below.empty() ? root : prefix + dir.below,
                                 err, result.files.size()});
      // |first| is true only for the first directory taken from the stack, which is the root.
      if (first) result.root_failed = true;
      first = false;
      continue;
    }
    first = false;
    // The identity comes from the listing, so this test follows it. It ends loops, such as a bind
    // mount of the root below itself.
    if (!entered->insert(id).second) continue;
    // Makes the order independent of the file system's. Names compare byte by byte, so "Z.cbx"
    // comes before "ab.cbl".
    std::sort(entries.begin(), entries.end(),
              [](const FileSystem::DirEntry& a, const FileSystem::DirEntry& b) {
                return a.name < b.name;
              });
    subdirs.clear();
    const std::string base = dir.below.empty() ? "" : dir.below + "/";
    for (const FileSystem::DirEntry& entry : entries) {
      // Also drops "." and "..". The root's own name is not tested, so a hidden directory can be
      // walked when named.
      if (entry.name.empty() || entry.name[0] == '.') continue;
      std::string below = base + entry.name;
      if (entry.kind == FileSystem::Kind::kFile) {
        if (ChosenFile(options, below))
          result.files.push_back(std::move(below));
      } else if (entry.kind == FileSystem::Kind::kDirectory && !entry.link &&
                 dir.depth < max_depth && !Pruned(options, below)) {
        subdirs.push_back(std::move(below));
      }
    }
    // Pushed in reverse so that the first name is on top: with a and c, a and everything below it
    // is done before c.
    for (auto it = subdirs.rbegin(); it != subdirs.rend(); ++it)
      pending.push_back({std::move(*it), dir.depth + 1});
  }
  return result;
}

std::vector<std::string> WalkDirectories(FileSystem* fs,
                                         const std::vector<std::string>& roots,
                                         const WalkOptions& options,
                                         std::vector<WalkProblem>* problems) {
  std::vector<std::string> files;
  std::set<FileSystem::FileId> entered;
  for (const std::string& root : roots) {
    WalkResult walked = WalkDirectory(fs, root, options, &entered);
    for (const std::string& below : walked.files)
      files.push_back(PathBelow(root, below));
    if (problems != nullptr)
      for (WalkProblem& problem : walked.problems)
        problems->push_back(std::move(problem));
  }
  return files;
}

}  // namespace trevica
