/*
 * Judges whether a file is JCL from its first bytes, and reads a whole member by feeding it to a
 * JclReader block by block. Both go through the FileSystem they are given and close each handle
 * they opened.
 */
#include "run/jcl_files.h"

#include <vector>

#include "core/program_links.h"
#include "jcl/jcl_reader.h"
#include "run/directory_walk.h"
#include "textio/file_system.h"

namespace trevica {

namespace {

constexpr std::size_t kHeadBytes = 4096;
constexpr std::size_t kReadBytes = 65536;

}  // namespace

bool FileLooksLikeJcl(FileSystem* fs, const std::string& fs_path) {
  int err = 0;
  const int handle = fs->OpenRead(fs_path, &err);
  if (handle < 0) return false;
  std::string head(kHeadBytes, '\0');
  std::size_t have = 0;
  // One read may bring less than was asked, so reading goes on until the head is full, the file
  // ends or an error comes.
  while (have < head.size()) {
    const long n =
        fs->Read(handle, head.data() + have, head.size() - have, &err);
    if (n <= 0) break;
    have += static_cast<std::size_t>(n);
  }
  fs->Close(handle, &err);
  head.resize(have);
  return LooksLikeJcl(head);
}

bool ReadJclFile(FileSystem* fs, const std::string& fs_path,
                 const std::string& path, JclMember* member, int* err) {
  const int handle = fs->OpenRead(fs_path, err);
  if (handle < 0) return false;
  // Without a period npos + 1 wraps to 0, and ext is the whole path.
  const std::string ext = path.substr(path.find_last_of('.') + 1);
  const bool procedure_member =
      HasJclExtension(path) &&
      (ext.size() >= 3 && (ext[0] == 'P' || ext[0] == 'p'));
  JclReader reader(path, std::string(SourceBaseName(path)), procedure_member);
  std::vector<char> buffer(kReadBytes);
  bool ok = true;
  for (;;) {
    const long n = fs->Read(handle, buffer.data(), buffer.size(), err);
    if (n < 0) ok = false;
    if (n <= 0) break;
    reader.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
  }
  // Kept apart so that closing cannot overwrite a read error in *err.
  int close_err = 0;
  fs->Close(handle, &close_err);
  *member = reader.Finish();
  return ok;
}

}  // namespace trevica
