// FileSystem on top of POSIX calls.
#ifndef TREVICA_TEXTIO_REAL_FILE_SYSTEM_H_
#define TREVICA_TEXTIO_REAL_FILE_SYSTEM_H_

#include <sys/types.h>

#include <mutex>
#include <vector>

#include "textio/file_system.h"

namespace trevica {

class RealFileSystem : public FileSystem {
 public:
  bool ListFiles(const std::string& dir, const NameFilter& wanted,
                 std::vector<std::string>* names) override;
  bool IsFile(const std::string& path) override;
  Kind KindOf(const std::string& path) override;
  bool ListEntries(const std::string& dir,
                   std::vector<std::string>* names) override;
  bool ListDirectory(const std::string& dir, FileId* id,
                     std::vector<DirEntry>* entries, int* err) override;
  int OpenRead(const std::string& path, int* err) override;
  long Read(int handle, char* buf, std::size_t size, int* err) override;
  bool SizeOf(int handle, std::uint64_t* size) override;
  long ReadAt(int handle, std::uint64_t offset, char* buf, std::size_t size,
              int* err) override;
  int Create(const std::string& path, int* err) override;
  bool MakeDirectory(const std::string& path, int* err) override;
  bool Write(int handle, const char* data, std::size_t size, int* err) override;
  bool Close(int handle, int* err) override;
  bool IsSameFile(int handle, const std::string& path) override;
  bool Identify(const std::string& path, FileId* id) override;

 private:
  // For every descriptor made by Create, one more than the bytes written
  // to it; 0 for every other descriptor. Files are read (and closed) on
  // other threads while charts are written.
  std::mutex created_lock_;
  std::vector<off_t> created_;
};

}  // namespace trevica

#endif  // TREVICA_TEXTIO_REAL_FILE_SYSTEM_H_
