// The program reaches files and directories only through this interface, so
// the logic can be tested against an in-memory stand-in. Files are read on
// several threads at once: OpenRead, Read, ReadAt, SizeOf, IsSameFile,
// Identify, KindOf, ListEntries, ListDirectory and the Close of a handle
// OpenRead made may be called from any thread, while one thread lists
// directories and writes charts.
#ifndef TREVICA_TEXTIO_FILE_SYSTEM_H_
#define TREVICA_TEXTIO_FILE_SYSTEM_H_

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace trevica {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Which names a listing wants; asked before anything else is looked up
  // about an entry.
  using NameFilter = std::function<bool(std::string_view name)>;

  // Appends to |names| the bare names of the entries of |dir| that |wanted|
  // accepts and that are regular files once symbolic links are followed, in
  // any order. Returns false when the directory cannot be listed.
  virtual bool ListFiles(const std::string& dir, const NameFilter& wanted,
                         std::vector<std::string>* names) = 0;

  // True when |path| names an existing regular file.
  virtual bool IsFile(const std::string& path) = 0;

  // What a path names once symbolic links are followed.
  enum class Kind { kNone, kFile, kDirectory, kOther };
  // What |path| names: nothing, a regular file, a directory, or anything
  // else (a FIFO, a device). Told from the entry's status alone: nothing is
  // opened, so a FIFO never blocks the asking thread.
  virtual Kind KindOf(const std::string& path) {
    return IsFile(path) ? Kind::kFile : Kind::kNone;
  }

  // Appends to |names| the bare names of the entries of |dir| of every kind
  // (files, directories, links, FIFOs; not "." and ".."), in any order.
  // Returns false when the directory cannot be listed.
  virtual bool ListEntries(const std::string& dir,
                           std::vector<std::string>* names) {
    (void)dir;
    (void)names;
    return false;
  }

  // An entry of a directory as a walk of the tree sees it.
  struct DirEntry {
    std::string name;
    // What it names, symbolic links followed (kNone for a dangling one).
    Kind kind = Kind::kNone;
    bool link = false;  // the entry itself is a symbolic link
  };
  // What tells one file from every other, whatever name it is reached by.
  struct FileId {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool operator==(const FileId&) const = default;
    bool operator<(const FileId& o) const {
      return device != o.device ? device < o.device : inode < o.inode;
    }
  };
  // Appends to |entries| every entry of |dir| (not "." and ".."), in any
  // order, and sets |*id| to the identity of the directory itself. Returns
  // false with |*err| set to the errno value when it cannot be listed.
  virtual bool ListDirectory(const std::string& dir, FileId* id,
                             std::vector<DirEntry>* entries, int* err) {
    (void)dir;
    (void)id;
    (void)entries;
    *err = ENOTDIR;
    return false;
  }

  // Opens |path| for reading. Returns a handle >= 0, or -1 with |*err| set
  // to the errno value.
  virtual int OpenRead(const std::string& path, int* err) = 0;

  // Reads up to |size| bytes. Returns the count (0 at the end of the file),
  // or -1 with |*err| set.
  virtual long Read(int handle, char* buf, std::size_t size, int* err) = 0;

  // Reads up to |size| bytes from |offset| on, leaving the position Read
  // goes on from as it is; may be called from several threads at once.
  // Returns the count (0 at or past the end), or -1 with |*err| set, to
  // ESPIPE when the file cannot be read at an offset (a pipe).
  virtual long ReadAt(int handle, std::uint64_t offset, char* buf,
                      std::size_t size, int* err) {
    (void)handle;
    (void)offset;
    (void)buf;
    (void)size;
    *err = ESPIPE;
    return -1;
  }

  // The size of the regular file open under |handle|; false when it has
  // none to tell (a pipe) or it cannot be had.
  virtual bool SizeOf(int handle, std::uint64_t* size) {
    (void)handle;
    (void)size;
    return false;
  }

  // Creates |path| anew for writing, replacing an existing file: once the
  // handle is closed, the file holds exactly what was written. Returns a
  // handle >= 0, or -1 with |*err| set.
  virtual int Create(const std::string& path, int* err) = 0;

  // Makes the directory |path| (its parent must be there); false with
  // |*err| set when it cannot (EEXIST when |path| is there already).
  virtual bool MakeDirectory(const std::string& path, int* err) {
    (void)path;
    *err = ENOSYS;
    return false;
  }

  // Writes all |size| bytes; false with |*err| set when it cannot.
  virtual bool Write(int handle, const char* data, std::size_t size,
                     int* err) = 0;

  // Closes a handle; false with |*err| set when closing reported an error.
  virtual bool Close(int handle, int* err) = 0;

  // True when |path| exists and is the very file open under |handle|.
  virtual bool IsSameFile(int handle, const std::string& path) = 0;

  // The identity of the file |path| names; false when there is none.
  virtual bool Identify(const std::string& path, FileId* id) = 0;
};

}  // namespace trevica

#endif  // TREVICA_TEXTIO_FILE_SYSTEM_H_
