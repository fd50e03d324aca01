// The modern reader on hostile input in a child process: a line of 200 MB,
// 5,000,000 empty lines, random bytes with NULs. Its peak memory must stay
// small, whatever the length or number of lines.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "gtest/gtest.h"
#include "scan/modern_scan.h"
#include "test_support/sanitizers.h"

namespace trevica {
namespace {

constexpr long kLimitKb = 16 * 1024;

// A file made up as it is read, so that the test itself holds none of it.
class MadeUpFile : public FileSystem {
 public:
  enum class Kind { kOneLongLine, kEmptyLines, kRandomBytes };
  MadeUpFile(Kind kind, std::size_t size) : kind_(kind), left_(size) {}

  bool ListFiles(const std::string&, const NameFilter&,
                 std::vector<std::string>*) override { return false; }
  bool IsFile(const std::string&) override { return true; }
  int OpenRead(const std::string&, int*) override { return 3; }
  long Read(int, char* buf, std::size_t size, int*) override {
    std::size_t n = std::min(size, left_);
    switch (kind_) {
      case Kind::kOneLongLine: std::memset(buf, 'X', n); break;
      case Kind::kEmptyLines: std::memset(buf, '\n', n); break;
      case Kind::kRandomBytes:
        for (std::size_t i = 0; i < n; ++i) buf[i] = static_cast<char>(rng_());
        break;
    }
    left_ -= n;
    return static_cast<long>(n);
  }
  int Create(const std::string&, int*) override { return -1; }
  bool Write(int, const char*, std::size_t, int*) override { return false; }
  bool Close(int, int*) override { return true; }
  bool IsSameFile(int, const std::string&) override { return false; }
  bool Identify(const std::string&, FileId*) override { return false; }

 private:
  Kind kind_;
  std::size_t left_;
  std::mt19937 rng_{20261222};
};

// Scans the file in a child and returns its peak resident memory in KiB,
// or -1 when the child failed.
long PeakKbOfScan(MadeUpFile::Kind kind, std::size_t size, bool free_format) {
  pid_t pid = fork();
  if (pid == 0) {
    MadeUpFile fs(kind, size);
    ModernOptions options;
    options.free_format = free_format;
    FileModel file;
    ScanModern(&fs, 3, "BAD.CBL", options, &file);
    _exit(file.status == FileStatus::kInvalid ? 0 : 1);
  }
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) return -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss;
}

TEST(ModernScanMemoryTest, BadInputsStayInLittleMemory) {
  struct BadInput {
    const char* name;
    MadeUpFile::Kind kind;
    std::size_t size;
    bool free_format;
  };
  const BadInput inputs[] = {
      {"one line of 200 MB, fixed format", MadeUpFile::Kind::kOneLongLine, 200u << 20, false},
      {"one line of 200 MB, free format", MadeUpFile::Kind::kOneLongLine, 200u << 20, true},
      {"5,000,000 empty lines", MadeUpFile::Kind::kEmptyLines, 5'000'000, false},
      {"32 MB of random bytes and NULs", MadeUpFile::Kind::kRandomBytes, 32u << 20, true},
  };
  for (const BadInput& in : inputs) {
    SCOPED_TRACE(in.name);
    long kb = PeakKbOfScan(in.kind, in.size, in.free_format);
    ASSERT_GT(kb, 0) << "the scan did not end as an invalid source";
    if (!kAddressSanitizer) {
      EXPECT_LT(kb, kLimitKb);
    }
    std::printf("%s: peak %ld KiB\n", in.name, kb);
  }
}

}  // namespace
}  // namespace trevica
