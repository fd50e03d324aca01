/*
 * Imitates a disk with path-keyed containers in memory: file contents, directories, other entries,
 * and aliases that lead to another path. A test sets up the tree and any errors to inject, then
 * the code under test lists, opens, reads and writes through handles that remember a path and a
 * position. The interface methods here take one mutex that is not recursive, so they must not call
 * each other; the shared helpers take no lock and rely on the caller's. The Add calls take none
 * either, so the tree has to be ready before other threads use it.
 */
#include "test_support/memory_file_system.h"

#include <cerrno>
#include <cstring>
#include <mutex>

namespace trevica {

// Only leading "./" goes: "././A" becomes "A", while a lone "./" and any inner "." or ".." stay.
std::string MemoryFileSystem::Normal(const std::string& path) {
  std::string p = path;
  while (p.size() > 2 && p.compare(0, 2, "./") == 0) p = p.substr(2);
  return p;
}

// Replaces earlier content and does not register the parent directory, which listing needs from
// AddDirectory.
void MemoryFileSystem::AddFile(const std::string& path,
                               const std::string& content) {
  files_[Normal(path)] = content;
}

void MemoryFileSystem::AddDirectory(const std::string& path) {
  std::string p = Normal(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  dirs_.insert(p);
}

void MemoryFileSystem::AddOther(const std::string& path) {
  others_.insert(Normal(path));
}

void MemoryFileSystem::AddLink(const std::string& path,
                               const std::string& target) {
  // The flag is what sets a link apart from a mount. Both resolve alike; ListDirectory passes the
  // flag on in the entry.
  aliases_[Normal(path)] = Alias{Normal(target), true};
}

void MemoryFileSystem::AddMount(const std::string& path,
                                const std::string& target) {
  aliases_[Normal(path)] = Alias{Normal(target), false};
}

// Replaces the longest aliased prefix, then starts again on the result, so chains are followed.
// With "A" leading to "B", "A/X.CBL" finds no alias for the full path, matches "A" and becomes
// "B/X.CBL".
std::string MemoryFileSystem::Resolved(const std::string& path) const {
  std::string p = Normal(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  // A bounded number of steps: a link that leads back to itself ends.
  for (int step = 0; step < 16 && !aliases_.empty(); ++step) {
    bool changed = false;
    // Tries the whole path first, then cuts it at one slash after another from the right.
    for (std::size_t end = p.size(); end != std::string::npos;
         end = end == 0 ? std::string::npos : p.rfind('/', end - 1)) {
      auto it = aliases_.find(p.substr(0, end));
      if (it != aliases_.end()) {
        p = it->second.target + p.substr(end);
        changed = true;
        break;
      }
      if (end == 0) break;
    }
    if (!changed) break;
  }
  return p;
}

// Expects a path already resolved. The empty path counts as a directory.
FileSystem::Kind MemoryFileSystem::KindOfResolved(const std::string& p) const {
  if (files_.count(p)) return Kind::kFile;
  if (others_.count(p)) return Kind::kOther;
  if (p.empty() || dirs_.count(p)) return Kind::kDirectory;
  return Kind::kNone;
}

bool MemoryFileSystem::ListDirectory(const std::string& dir, FileId* id,
                                     std::vector<DirEntry>* entries, int* err) {
  std::lock_guard<std::mutex> lock(lock_);
  std::string shown = Normal(dir.empty() ? std::string(".") : dir);
  while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  // Errors are looked up by the path as given, before aliases are followed, so a link can fail
  // while its target still lists.
  if (auto it = list_errors_.find(shown); it != list_errors_.end()) {
    *err = it->second;
    return false;
  }
  const std::string d = Resolved(shown);
  auto at = dirs_.find(d);
  // A path held as a file gives ENOTDIR; any other path that is not a directory gives ENOENT.
  if (at == dirs_.end()) {
    *err = files_.count(d) ? ENOTDIR : ENOENT;
    return false;
  }
  // The id comes from the resolved directory's position, so a directory reached by two routes has
  // one id. Device 2 keeps it apart from files, which use device 1. Adding a directory may shift
  // positions, so compare ids only while the set is unchanged.
  id->device = 2;
  id->inode =
      static_cast<unsigned long long>(std::distance(dirs_.begin(), at)) + 1;
  // Top-level paths are stored without "./", so "." has an empty prefix.
  const std::string prefix = d == "." ? "" : d + "/";
  auto take = [&](const std::string& path, Kind kind, bool link) {
    if (path.compare(0, prefix.size(), prefix) != 0) return;
    std::string rest = path.substr(prefix.size());
    // Keeps direct children only: under "A", "A/X.CBL" gives "X.CBL", but "A/B/X.CBL" leaves
    // "B/X.CBL" and is dropped.
    if (rest.empty() || rest == "." || rest.find('/') != std::string::npos)
      return;
    entries->push_back(DirEntry{std::move(rest), kind, link});
  };
  for (const auto& [path, content] : files_) take(path, Kind::kFile, false);
  for (const std::string& path : dirs_) take(path, Kind::kDirectory, false);
  for (const std::string& path : others_) take(path, Kind::kOther, false);
  // An alias is listed under its own name with its target's kind, which is kNone when the target
  // does not exist.
  for (const auto& [path, alias] : aliases_)
    take(path, KindOfResolved(Resolved(path)), alias.link);
  return true;
}

// Follows no aliases and passes |wanted| the name without its directory. Names are appended to
// what |names| already holds.
bool MemoryFileSystem::ListFiles(const std::string& dir,
                                 const NameFilter& wanted,
                                 std::vector<std::string>* names) {
  std::lock_guard<std::mutex> lock(lock_);
  std::string d = Normal(dir);
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  if (!dirs_.count(d)) return false;
  std::string prefix = d == "." ? "" : d + "/";
  for (const auto& [path, content] : files_) {
    if (path.compare(0, prefix.size(), prefix) != 0) continue;
    std::string rest = path.substr(prefix.size());
    if (rest.find('/') == std::string::npos && wanted(rest))
      names->push_back(rest);
  }
  return true;
}

bool MemoryFileSystem::IsFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(lock_);
  return files_.count(Normal(path)) > 0;
}

FileSystem::Kind MemoryFileSystem::KindOf(const std::string& path) {
  std::lock_guard<std::mutex> lock(lock_);
  std::string p = aliases_.empty() ? Normal(path) : Resolved(path);
  if (files_.count(p)) return Kind::kFile;
  if (others_.count(p)) return Kind::kOther;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  // Trailing slashes come off only after the file lookups, so without aliases "X.CBL/" does not
  // name the file "X.CBL".
  if (p.empty() || dirs_.count(p)) return Kind::kDirectory;
  return Kind::kNone;
}

// Gives files, directories and other entries, but not aliases.
bool MemoryFileSystem::ListEntries(const std::string& dir,
                                   std::vector<std::string>* names) {
  std::lock_guard<std::mutex> lock(lock_);
  std::string d = Normal(dir.empty() ? std::string(".") : dir);
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  if (!dirs_.count(d)) return false;
  const std::string prefix = d == "." ? "" : d + "/";
  auto take = [&](const std::string& path) {
    if (path.compare(0, prefix.size(), prefix) != 0) return;
    std::string rest = path.substr(prefix.size());
    if (!rest.empty() && rest != "." && rest.find('/') == std::string::npos)
      names->push_back(std::move(rest));
  };
  for (const auto& [path, content] : files_) take(path);
  for (const std::string& path : dirs_) take(path);
  for (const std::string& path : others_) take(path);
  return true;
}

int MemoryFileSystem::OpenRead(const std::string& path, int* err) {
  std::lock_guard<std::mutex> lock(lock_);
  std::string p = aliases_.empty() ? Normal(path) : Resolved(path);
  // Checked before existence, so an injected error also works for a path with no file. The key is
  // the resolved path.
  if (auto it = open_errors_.find(p); it != open_errors_.end()) {
    *err = it->second;
    return -1;
  }
  if (!files_.count(p)) {
    *err = ENOENT;
    return -1;
  }
  int h = next_handle_++;
  // The handle holds the path, not a copy of the content, so later writes to the file show through
  // it.
  handles_[h] = Handle{p, 0, false};
  return h;
}

long MemoryFileSystem::Read(int handle, char* buf, std::size_t size, int* err) {
  std::lock_guard<std::mutex> lock(lock_);
  Handle& h = handles_.at(handle);
  long n = ReadFrom(h, h.pos, buf, size, err);
  // A failed read or end of file leaves the position where it was.
  if (n > 0) h.pos += static_cast<std::size_t>(n);
  return n;
}

long MemoryFileSystem::ReadAt(int handle, std::uint64_t offset, char* buf,
                              std::size_t size, int* err) {
  std::lock_guard<std::mutex> lock(lock_);
  // In pipe mode there is no reading by offset and no size, so callers must fall back on Read.
  if (pipes_) {
    *err = ESPIPE;
    return -1;
  }
  // Only looked up: several threads may read at once.
  return ReadFrom(handles_.at(handle), offset, buf, size, err);
}

bool MemoryFileSystem::SizeOf(int handle, std::uint64_t* size) {
  std::lock_guard<std::mutex> lock(lock_);
  if (pipes_) return false;
  *size = files_.at(handles_.at(handle).path).size();
  return true;
}

// An injected failure is an offset and an error code. With 100 bytes and a failure at 40, a read
// of 64 at offset 30 returns 10 bytes, and the next, at 40, fails.
long MemoryFileSystem::ReadFrom(const Handle& h, std::uint64_t offset,
                                char* buf, std::size_t size, int* err) const {
  const std::string& content = files_.at(h.path);
  std::size_t end = content.size();
  auto fail = read_failures_.find(h.path);
  if (fail != read_failures_.end()) {
    if (offset >= fail->second.first) {
      *err = fail->second.second;
      return -1;
    }
    end = fail->second.first;
  }
  if (offset >= end) return 0;
  std::size_t n = end - static_cast<std::size_t>(offset);
  if (n > size) n = size;
  // Capping each read forces short reads, so callers have to loop.
  if (n > read_chunk_) n = read_chunk_;
  std::memcpy(buf, content.data() + offset, n);
  return static_cast<long>(n);
}

bool MemoryFileSystem::MakeDirectory(const std::string& path, int* err) {
  std::lock_guard<std::mutex> lock(lock_);
  std::string p = Normal(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (dirs_.count(p) || files_.count(p) || others_.count(p)) {
    *err = EEXIST;
    return false;
  }
  // Makes one level only: the parent must be registered, except for a path directly under "/".
  const std::size_t slash = p.find_last_of('/');
  if (slash != std::string::npos && slash > 0 &&
      !dirs_.count(p.substr(0, slash))) {
    *err = ENOENT;
    return false;
  }
  dirs_.insert(p);
  return true;
}

int MemoryFileSystem::Create(const std::string& path, int* err) {
  std::lock_guard<std::mutex> lock(lock_);
  std::string p = Normal(path);
  if (dirs_.count(p)) {
    *err = EISDIR;
    return -1;
  }
  std::size_t slash = p.find_last_of('/');
  if (slash != std::string::npos && !dirs_.count(p.substr(0, slash))) {
    *err = ENOENT;
    return -1;
  }
  // Comes before the file is cleared, so a refused Create leaves existing content alone.
  if (auto it = open_errors_.find(p); it != open_errors_.end()) {
    *err = it->second;
    return -1;
  }
  files_[p].clear();
  created_.push_back(p);
  int h = next_handle_++;
  handles_[h] = Handle{p, 0, true};
  return h;
}

bool MemoryFileSystem::Write(int handle, const char* data, std::size_t size,
                             int* err) {
  std::lock_guard<std::mutex> lock(lock_);
  Handle& h = handles_.at(handle);
  std::string& content = files_.at(h.path);
  // The limit applies to the file's total size, and the part that fits is still stored. With a
  // limit of 10 and 8 bytes present, writing 5 appends 2 and fails.
  if (content.size() + size > write_limit_) {
    content.append(data, write_limit_ - content.size());
    *err = write_error_;
    return false;
  }
  content.append(data, size);
  return true;
}

bool MemoryFileSystem::Close(int handle, int* err) {
  std::lock_guard<std::mutex> lock(lock_);
  // Closing a handle twice gives EBADF the second time.
  if (!handles_.erase(handle)) {
    *err = EBADF;
    return false;
  }
  return true;
}

bool MemoryFileSystem::IsSameFile(int handle, const std::string& path) {
  std::lock_guard<std::mutex> lock(lock_);
  auto it = handles_.find(handle);
  // Compares paths without following aliases; a closed handle gives false.
  return it != handles_.end() && it->second.path == Normal(path);
}

bool MemoryFileSystem::Identify(const std::string& path, FileId* id) {
  std::lock_guard<std::mutex> lock(lock_);
  // Aliases are followed, so a file reached by two paths gets one id. Directories are not
  // identified here.
  auto it = files_.find(aliases_.empty() ? Normal(path) : Resolved(path));
  if (it == files_.end()) return false;
  id->device = 1;
  id->inode =
      static_cast<unsigned long long>(std::distance(files_.begin(), it)) + 1;
  return true;
}

}  // namespace trevica
