// An in-memory FileSystem for unit tests, with failures to order.
#ifndef TREVICA_TEST_SUPPORT_MEMORY_FILE_SYSTEM_H_
#define TREVICA_TEST_SUPPORT_MEMORY_FILE_SYSTEM_H_

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "textio/file_system.h"

namespace trevica {

class MemoryFileSystem : public FileSystem {
 public:
  // Paths are used as given: "dir/name" lists as "name" in "dir"; a path
  // without "/" lies in ".".
  void AddFile(const std::string& path, const std::string& content);
  void AddDirectory(const std::string& path);
  // An entry that is neither a regular file nor a directory (a FIFO, say):
  // it lists and has a kind, and opening it fails.
  void AddOther(const std::string& path);
  // A symbolic link at |path| to |target|, a path of this file system; and
  // a directory that shows another one again (as a bind mount does), not
  // a link. Paths through either reach what |target| names.
  void AddLink(const std::string& path, const std::string& target);
  void AddMount(const std::string& path, const std::string& target);
  // Listing |dir| with ListDirectory fails with |err|.
  void FailList(const std::string& dir, int err) { list_errors_[dir] = err; }

  // Failures: opening |path| fails with |err|; reading it fails with |err|
  // after |good_bytes|; writing files fails with |err| once more than
  // |limit| bytes were written to one file.
  void FailOpen(const std::string& path, int err) { open_errors_[path] = err; }
  void FailRead(const std::string& path, std::size_t good_bytes, int err) {
    read_failures_[path] = {good_bytes, err};
  }
  void LimitWrites(std::size_t limit, int err) {
    write_limit_ = limit;
    write_error_ = err;
  }
  // Reads come in pieces of at most this size.
  void set_read_chunk(std::size_t n) { read_chunk_ = n; }
  // Files read as from a pipe: ReadAt fails with ESPIPE.
  void set_pipes(bool pipes) { pipes_ = pipes; }

  bool Exists(const std::string& path) const { return files_.count(path) > 0; }
  const std::string& Content(const std::string& path) const {
    return files_.at(path);
  }
  int open_handles() const { return static_cast<int>(handles_.size()); }
  const std::vector<std::string>& created() const { return created_; }

  bool ListFiles(const std::string& dir, const NameFilter& wanted,
                 std::vector<std::string>* names) override;
  bool IsFile(const std::string& path) override;
  Kind KindOf(const std::string& path) override;
  bool ListEntries(const std::string& dir,
                   std::vector<std::string>* names) override;
  // Directories are told apart by their paths once links and mounts are
  // followed.
  bool ListDirectory(const std::string& dir, FileId* id,
                     std::vector<DirEntry>* entries, int* err) override;
  int OpenRead(const std::string& path, int* err) override;
  long Read(int handle, char* buf, std::size_t size, int* err) override;
  long ReadAt(int handle, std::uint64_t offset, char* buf, std::size_t size,
              int* err) override;
  // Not of a pipe.
  bool SizeOf(int handle, std::uint64_t* size) override;
  int Create(const std::string& path, int* err) override;
  // Made in memory, under a directory there already.
  bool MakeDirectory(const std::string& path, int* err) override;
  bool Write(int handle, const char* data, std::size_t size, int* err) override;
  bool Close(int handle, int* err) override;
  bool IsSameFile(int handle, const std::string& path) override;
  // Files are told apart by their normalised paths.
  bool Identify(const std::string& path, FileId* id) override;

 private:
  struct Handle {
    std::string path;
    std::size_t pos = 0;
    bool writing = false;
  };
  static std::string Normal(const std::string& path);
  // |path| normalised, with the links and mounts it passes through
  // followed.
  std::string Resolved(const std::string& path) const;
  Kind KindOfResolved(const std::string& p) const;
  long ReadFrom(const Handle& h, std::uint64_t offset, char* buf,
                std::size_t size, int* err) const;

  // The overrides may be called from several threads at once (files are
  // read ahead of their turn while charts are written).
  std::mutex lock_;
  std::map<std::string, std::string> files_;
  std::set<std::string> dirs_{"."};
  std::set<std::string> others_;
  struct Alias {
    std::string target;
    bool link = false;
  };
  std::map<std::string, Alias> aliases_;
  std::map<std::string, int> list_errors_;
  std::map<std::string, int> open_errors_;
  std::map<std::string, std::pair<std::size_t, int>> read_failures_;
  std::size_t write_limit_ = static_cast<std::size_t>(-1);
  int write_error_ = 0;
  std::size_t read_chunk_ = static_cast<std::size_t>(-1);
  bool pipes_ = false;
  std::map<int, Handle> handles_;
  int next_handle_ = 3;
  std::vector<std::string> created_;
};

}  // namespace trevica

#endif  // TREVICA_TEST_SUPPORT_MEMORY_FILE_SYSTEM_H_
