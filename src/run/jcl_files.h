// The files of JCL among a run's files (--level=program): which they are,
// and reading one into the run's JCL.
#ifndef TREVICA_RUN_JCL_FILES_H_
#define TREVICA_RUN_JCL_FILES_H_

#include <string>

#include "jcl/jcl_model.h"

namespace trevica {

class FileSystem;

// Whether the file at |fs_path| reads as JCL from its first bytes (a file
// whose extension does not say so). False when it cannot be read.
bool FileLooksLikeJcl(FileSystem* fs, const std::string& fs_path);

// Reads the member at |fs_path|, shown as |path|, into |member|; false with
// |*err| set when it cannot be opened or read (what was read is kept).
bool ReadJclFile(FileSystem* fs, const std::string& fs_path,
                 const std::string& path, JclMember* member, int* err);

}  // namespace trevica

#endif  // TREVICA_RUN_JCL_FILES_H_
