#include "scan/modern_scan.h"

#include <cstring>

#include "scan/modern_pass.h"

namespace trevica {

namespace {

// The offset of the first byte of 0x80 or above in |p|, or |size|.
std::size_t FirstHighByte(const char* p, std::size_t size) {
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (w & 0x8080808080808080ull) break;
  }
  for (; i < size; ++i)
    if (static_cast<unsigned char>(p[i]) >= 0x80) return i;
  return size;
}

}  // namespace

bool Utf8Check::Feed(const unsigned char* p, std::size_t size) {
  std::size_t i = 0;
  while (valid_ && i < size) {
    if (need_ == 0) {
      // A run of ASCII, eight bytes at a time.
      while (i + 8 <= size) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (w & 0x8080808080808080ull) break;
        i += 8;
      }
      if (i == size) break;
      unsigned char c = p[i++];
      if (c < 0x80) continue;
      low_ = 0x80;
      high_ = 0xBF;
      if (c >= 0xC2 && c <= 0xDF) {
        need_ = 1;
      } else if (c >= 0xE0 && c <= 0xEF) {
        need_ = 2;
        if (c == 0xE0) low_ = 0xA0;
        if (c == 0xED) high_ = 0x9F;  // no surrogates
      } else if (c >= 0xF0 && c <= 0xF4) {
        need_ = 3;
        if (c == 0xF0) low_ = 0x90;
        if (c == 0xF4) high_ = 0x8F;
      } else {
        valid_ = false;
      }
    } else {
      unsigned char c = p[i++];
      if (c < low_ || c > high_) {
        valid_ = false;
        break;
      }
      low_ = 0x80;
      high_ = 0xBF;
      --need_;
    }
  }
  return valid_;
}

ModernScanner::ModernScanner()
    : block_(new char[kBlockBytes]),
      utf8_(std::make_unique<ModernPass>()),
      cp932_(std::make_unique<ModernPass>()) {}

ModernScanner::~ModernScanner() = default;

ModernScanEnd ModernScanner::Scan(FileSystem* fs, int handle,
                                  std::string_view base_name,
                                  const ModernOptions& options,
                                  FileModel* file) {
  // Until the first byte of 0x80 or above both rules read alike: one pass
  // reads, and is copied there.
  ModernPass* first = cp932_.get();
  first->Reset(base_name, options.free_format, ColumnRule::kCp932,
               TextEncoding::kCp932);
  bool forked = false;
  bool utf8_alive = false;
  check_.Reset();
  for (;;) {
    int err = 0;
    long n = fs->Read(handle, block_.get(), kBlockBytes, &err);
    if (n < 0) {
      file->programs.clear();
      file->status = FileStatus::kReadError;
      return ModernScanEnd::kReadError;
    }
    if (n == 0) break;
    std::size_t size = static_cast<std::size_t>(n);
    const void* mark = std::memchr(block_.get(), 0x1A, size);
    bool ended = mark != nullptr;
    if (ended) size = static_cast<const char*>(mark) - block_.get();
    const char* p = block_.get();
    if (!forked) {
      std::size_t high = FirstHighByte(p, size);
      first->Feed(p, high);
      if (high < size) {
        forked = true;
        utf8_alive = true;
        *utf8_ = *first;
        utf8_->SetRule(ColumnRule::kUtf8, TextEncoding::kUtf8);
        p += high;
        size -= high;
      } else {
        size = 0;
      }
    }
    if (forked && size > 0) {
      if (utf8_alive) {
        utf8_alive = check_.Feed(reinterpret_cast<const unsigned char*>(p), size);
        if (utf8_alive) utf8_->Feed(p, size);
      }
      cp932_->Feed(p, size);
    }
    if (ended) break;
  }
  bool utf8 = forked && utf8_alive && check_.Complete();
  (utf8 ? utf8_ : cp932_)->Finish(options.hidden, file);
  return ModernScanEnd::kComplete;
}

ModernScanEnd ScanModern(FileSystem* fs, int handle, std::string_view base_name,
                         const ModernOptions& options, FileModel* file) {
  // One scanner per thread, reused from file to file.
  thread_local ModernScanner scanner;
  return scanner.Scan(fs, handle, base_name, options, file);
}

}  // namespace trevica
