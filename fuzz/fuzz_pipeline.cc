// Feeds arbitrary bytes through the whole program: command line, hide list,
// reader, scanner, link table and chart pass with the walk, all on an
// in-memory file system; with the --modern bit also through the modern
// reader and its chart.
//
// Input layout: byte 0 holds flags (bit 0: /T, bit 1: a hide option is
// given, bit 2: a second source file follows, bit 3: reads of only
// 1 + ((flags >> 4) & 7) bytes, bit 7: --modern); with a hide option, the
// bytes up to the first LF are its text; the rest is the source (split at
// the first 0xFE 0xFE pair into two files when bit 2 is set). With the
// --modern bit the source is first cut at the first 0xFE 0xFD pair: the
// bytes after it are the copybook SRC/cpy/C.cpy, and the run searches
// SRC/cpy, so that a program may COPY C, itself (COPY A) and the other
// program (COPY B), and the copybook may COPY them too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "null_console.h"
#include "run/driver.h"
#include "test_support/memory_file_system.h"

namespace {

constexpr unsigned kTagJump = 0x01;
constexpr unsigned kHide = 0x02;
constexpr unsigned kTwoFiles = 0x04;
constexpr unsigned kSmallReads = 0x08;
constexpr unsigned kModern = 0x80;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0) return 0;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  unsigned flags = static_cast<unsigned char>(in[0]);
  in.remove_prefix(1);
  std::string hide;
  if (flags & kHide) {
    std::size_t lf = in.find('\n');
    std::string_view text = in.substr(0, lf);
    hide = "/H" + std::string(text.substr(0, 200));
    in.remove_prefix(lf == std::string_view::npos ? in.size() : lf + 1);
  }
  trevica::MemoryFileSystem fs;
  fs.AddDirectory("SRC");
  if (flags & kModern) {
    fs.AddDirectory("SRC/cpy");
    std::size_t cut = in.find("\xFE\xFD");
    if (cut != std::string_view::npos) {
      fs.AddFile("SRC/cpy/C.cpy", std::string(in.substr(cut + 2)));
      in = in.substr(0, cut);
    }
  }
  if (flags & kTwoFiles) {
    std::size_t cut = in.find("\xFE\xFE");
    fs.AddFile("SRC/A.CBL", std::string(in.substr(0, cut)));
    fs.AddFile("SRC/B.CBL", cut == std::string_view::npos
                                ? std::string()
                                : std::string(in.substr(cut + 2)));
  } else {
    fs.AddFile("SRC/A.CBL", std::string(in));
  }
  if (flags & kSmallReads) fs.set_read_chunk(1 + ((flags >> 4) & 7));

  trevica::NullConsole console;

  const char* argv[7] = {"trevica", "SRC/*.CBL", nullptr, nullptr,
                         nullptr,   nullptr,     nullptr};
  int argc = 2;
  if (flags & kTagJump) argv[argc++] = "/T";
  if (flags & kHide) argv[argc++] = hide.c_str();
  if (flags & kModern) {
    argv[argc++] = "--modern";
    argv[argc++] = "-I";
    argv[argc++] = "SRC/cpy";
  }
  trevica::RunTrevica(argc, argv, &fs, &console);
  return 0;
}
