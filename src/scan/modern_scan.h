// The reading side of --modern: one source file into the program model
// (core/program_model.h), every PERFORM, CALL, CICS LINK/XCTL and SORT
// procedure wherever it stands, in fixed or free format, without fixed
// limits and in memory that does not grow with the file's lines.
#ifndef TREVICA_SCAN_MODERN_SCAN_H_
#define TREVICA_SCAN_MODERN_SCAN_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/program_model.h"
#include "textio/file_system.h"

namespace trevica {

class ModernPass;

struct ModernOptions {
  bool free_format = false;              // --free: every file is free format
  std::vector<std::string> hidden;       // /H names without .L: left out of the model
  std::vector<std::string> lower_ranks;  // /H names with .L (kept in the model)
};

enum class ModernScanEnd { kComplete, kReadError };

// Streaming check that bytes are UTF-8.
class Utf8Check {
 public:
  void Reset() { *this = Utf8Check(); }
  // False once the bytes so far cannot begin valid UTF-8.
  bool Feed(const unsigned char* p, std::size_t size);
  // True when the bytes fed are valid UTF-8 as a whole.
  bool Complete() const { return valid_ && need_ == 0; }

 private:
  bool valid_ = true;
  unsigned need_ = 0;              // continuation bytes still to come
  unsigned char low_ = 0x80, high_ = 0xBF;  // the range of the next one
};

// Reads source files one after another with buffers allocated once.
class ModernScanner {
 public:
  static constexpr std::size_t kBlockBytes = 128 * 1024;

  ModernScanner();
  ~ModernScanner();
  ModernScanner(const ModernScanner&) = delete;
  ModernScanner& operator=(const ModernScanner&) = delete;

  // See ScanModern.
  ModernScanEnd Scan(FileSystem* fs, int handle, std::string_view base_name,
                     const ModernOptions& options, FileModel* file);

 private:
  std::unique_ptr<char[]> block_;
  // The reading of the file; from its first byte of 0x80 or above on, the
  // first reads it as UTF-8 and the second as Shift-JIS, until the bytes
  // turn out not to be UTF-8.
  std::unique_ptr<ModernPass> utf8_;
  std::unique_ptr<ModernPass> cp932_;
  Utf8Check check_;
};

// Reads the open file |handle| through |fs| to its end and fills |file|:
// encoding, status (kCharted, kInvalid when the file has no PROCEDURE
// DIVISION, kReadError) and programs. |base_name| is the file's bare name
// (a program without PROGRAM-ID is named after it, without extension).
ModernScanEnd ScanModern(FileSystem* fs, int handle, std::string_view base_name,
                         const ModernOptions& options, FileModel* file);

}  // namespace trevica

#endif  // TREVICA_SCAN_MODERN_SCAN_H_
