#include "textio/real_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>

namespace trevica {

bool RealFileSystem::ListFiles(const std::string& dir, const NameFilter& wanted,
                               std::vector<std::string>* names) {
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  int dfd = dirfd(d);
  while (dirent* e = readdir(d)) {
    if (!wanted(e->d_name)) continue;
    // The entry's type, when the directory tells it, saves a stat. Symbolic
    // links are followed, so a link to a file counts as a file and a
    // dangling link or a link to a directory does not.
    if (e->d_type != DT_REG) {
      if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) continue;
      struct stat st;
      if (fstatat(dfd, e->d_name, &st, 0) != 0) continue;
      if (!S_ISREG(st.st_mode)) continue;
    }
    names->emplace_back(e->d_name);
  }
  closedir(d);
  return true;
}

bool RealFileSystem::IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

FileSystem::Kind RealFileSystem::KindOf(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return Kind::kNone;
  if (S_ISREG(st.st_mode)) return Kind::kFile;
  if (S_ISDIR(st.st_mode)) return Kind::kDirectory;
  return Kind::kOther;
}

bool RealFileSystem::ListEntries(const std::string& dir,
                                 std::vector<std::string>* names) {
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  while (dirent* e = readdir(d)) {
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    names->emplace_back(name);
  }
  closedir(d);
  return true;
}

bool RealFileSystem::ListDirectory(const std::string& dir, FileId* id,
                                   std::vector<DirEntry>* entries, int* err) {
  DIR* d = opendir(dir.c_str());
  if (!d) {
    *err = errno;
    return false;
  }
  const int dfd = dirfd(d);
  struct stat st;
  if (fstat(dfd, &st) != 0) {
    *err = errno;
    closedir(d);
    return false;
  }
  id->device = st.st_dev;
  id->inode = st.st_ino;
  auto kind_of = [](mode_t mode) {
    return S_ISREG(mode)   ? Kind::kFile
           : S_ISDIR(mode) ? Kind::kDirectory
                           : Kind::kOther;
  };
  errno = 0;
  while (dirent* e = readdir(d)) {
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    DirEntry entry;
    entry.name = name;
    // The entry's type, when the directory tells it, saves a stat.
    switch (e->d_type) {
      case DT_REG:
        entry.kind = Kind::kFile;
        break;
      case DT_DIR:
        entry.kind = Kind::kDirectory;
        break;
      case DT_LNK:
      case DT_UNKNOWN:
        if (fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) break;
        entry.link = S_ISLNK(st.st_mode);
        if (entry.link && fstatat(dfd, e->d_name, &st, 0) != 0) break;
        entry.kind = kind_of(st.st_mode);
        break;
      default:
        entry.kind = Kind::kOther;
        break;
    }
    entries->push_back(std::move(entry));
  }
  closedir(d);
  return true;
}

int RealFileSystem::OpenRead(const std::string& path, int* err) {
  int fd;
  do {
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) *err = errno;
  return fd;
}

long RealFileSystem::Read(int handle, char* buf, std::size_t size, int* err) {
  for (;;) {
    ssize_t n = read(handle, buf, size);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    *err = errno;
    return -1;
  }
}

bool RealFileSystem::SizeOf(int handle, std::uint64_t* size) {
  struct stat st;
  if (fstat(handle, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  *size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

long RealFileSystem::ReadAt(int handle, std::uint64_t offset, char* buf,
                            std::size_t size, int* err) {
  for (;;) {
    ssize_t n = pread(handle, buf, size, static_cast<off_t>(offset));
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    *err = errno;
    return -1;
  }
}

// An existing chart is written over in place and cut to its new length when
// it is closed: rewriting the same blocks costs far less than freeing them
// all on open and allocating them again, which is what a run over charts
// made by the last run would otherwise do for every file.
bool RealFileSystem::MakeDirectory(const std::string& path, int* err) {
  if (mkdir(path.c_str(), 0777) == 0) return true;
  *err = errno;
  return false;
}

int RealFileSystem::Create(const std::string& path, int* err) {
  int fd;
  do {
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    *err = errno;
    return fd;
  }
  std::lock_guard<std::mutex> lock(created_lock_);
  if (static_cast<std::size_t>(fd) >= created_.size())
    created_.resize(static_cast<std::size_t>(fd) + 1, 0);
  created_[static_cast<std::size_t>(fd)] = 1;
  return fd;
}

bool RealFileSystem::Write(int handle, const char* data, std::size_t size,
                           int* err) {
  while (size > 0) {
    ssize_t n = write(handle, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      *err = errno;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
    std::lock_guard<std::mutex> lock(created_lock_);
    if (static_cast<std::size_t>(handle) < created_.size() &&
        created_[static_cast<std::size_t>(handle)] > 0)
      created_[static_cast<std::size_t>(handle)] += n;
  }
  return true;
}

bool RealFileSystem::Close(int handle, int* err) {
  int cut_error = 0;
  off_t written = -1;  // of a handle Create made
  {
    std::lock_guard<std::mutex> lock(created_lock_);
    if (handle >= 0 && static_cast<std::size_t>(handle) < created_.size() &&
        created_[static_cast<std::size_t>(handle)] > 0) {
      written = created_[static_cast<std::size_t>(handle)] - 1;
      created_[static_cast<std::size_t>(handle)] = 0;
    }
  }
  if (written >= 0) {
    // Cut off what is left of the file's old content. Only a regular file
    // has a length to cut; a link to a device or a FIFO has none.
    struct stat st;
    if (fstat(handle, &st) == 0 && S_ISREG(st.st_mode) &&
        st.st_size > written && ftruncate(handle, written) != 0)
      cut_error = errno;
  }
  if (close(handle) != 0 && errno != EINTR) {
    *err = errno;
    return false;
  }
  if (cut_error != 0) {
    *err = cut_error;
    return false;
  }
  return true;
}

bool RealFileSystem::IsSameFile(int handle, const std::string& path) {
  struct stat open_st, path_st;
  if (fstat(handle, &open_st) != 0) return false;
  if (stat(path.c_str(), &path_st) != 0) return false;
  return open_st.st_dev == path_st.st_dev && open_st.st_ino == path_st.st_ino;
}

bool RealFileSystem::Identify(const std::string& path, FileId* id) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  id->device = static_cast<unsigned long long>(st.st_dev);
  id->inode = static_cast<unsigned long long>(st.st_ino);
  return true;
}

}  // namespace trevica
