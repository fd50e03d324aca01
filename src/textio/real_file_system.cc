#include "textio/real_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace trevica {

bool RealFileSystem::ListFiles(const std::string& dir,
                               std::vector<std::string>* names) {
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  int dfd = dirfd(d);
  while (dirent* e = readdir(d)) {
    // Symbolic links are followed, so a link to a file counts as a file and
    // a dangling link or a link to a directory does not.
    struct stat st;
    if (fstatat(dfd, e->d_name, &st, 0) != 0) continue;
    if (!S_ISREG(st.st_mode)) continue;
    names->emplace_back(e->d_name);
  }
  closedir(d);
  return true;
}

bool RealFileSystem::IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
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

int RealFileSystem::Create(const std::string& path, int* err) {
  int fd;
  do {
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY,
              0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) *err = errno;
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
  }
  return true;
}

bool RealFileSystem::Close(int handle, int* err) {
  if (close(handle) != 0 && errno != EINTR) {
    *err = errno;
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

}  // namespace trevica
