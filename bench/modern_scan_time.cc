// Reads one source file with the --modern reader (ModernScanner) and prints
// how long the reading took and a digest of the model it built:
//
//   modern_scan_time [-r REPEATS] [-w WORKERS] [--free] FILE
//
// -w sets the number of worker threads (0: the reading in order on the
// calling thread); by default the reader's own choice.
// Prints "SECONDS BYTES MB_PER_S units=U links=L statements=S digest=D
// pieces=T/R/A" for the fastest of the repeats (default 1); D is a hash of
// the whole model, so two builds that read a file alike print the same
// digest; of the pieces, T had their workers' tokens taken, R of them
// also the workers' recognition, and A were read again in order.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/program_model.h"
#include "modern/modern_scan.h"
#include "textio/real_file_system.h"

namespace {

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return h;
}

std::uint64_t MixText(std::uint64_t h, std::string_view s) {
  for (unsigned char c : s) h = Mix(h, c);
  return Mix(h, s.size());
}

}  // namespace

int main(int argc, char** argv) {
  int repeats = 1;
  int workers = -1;
  trevica::ModernOptions options;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-r") == 0 && i + 1 < argc) {
      repeats = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "-w") == 0 && i + 1 < argc) {
      workers = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--free") == 0) {
      options.free_format = true;
    } else {
      path = argv[i];
    }
  }
  if (path == nullptr || repeats < 1) {
    std::fprintf(
        stderr,
        "usage: modern_scan_time [-r REPEATS] [-w WORKERS] [--free] FILE\n");
    return 2;
  }
  trevica::RealFileSystem fs;
  trevica::ModernScanner scanner;
  if (workers >= 0) scanner.SetThreads(workers);
  double best = 1e100;
  trevica::FileModel file;
  std::uint64_t bytes = 0;
  for (int r = 0; r < repeats; ++r) {
    int err = 0;
    int h = fs.OpenRead(path, &err);
    if (h < 0) {
      std::fprintf(stderr, "modern_scan_time: cannot open %s\n", path);
      return 2;
    }
    auto start = std::chrono::steady_clock::now();
    scanner.Scan(&fs, h, path, options, &file);
    auto stop = std::chrono::steady_clock::now();
    fs.Close(h, &err);
    double s = std::chrono::duration<double>(stop - start).count();
    if (s < best) best = s;
  }
  {
    FILE* f = std::fopen(path, "rb");
    if (f != nullptr) {
      std::fseek(f, 0, SEEK_END);
      bytes = static_cast<std::uint64_t>(std::ftell(f));
      std::fclose(f);
    }
  }
  std::uint64_t units = 0, links = 0, statements = 0, digest = 0;
  digest = Mix(digest, static_cast<std::uint64_t>(file.status));
  digest = Mix(digest, static_cast<std::uint64_t>(file.encoding));
  for (const trevica::Program& p : file.programs) {
    digest = MixText(digest, p.name);
    for (const trevica::Unit& u : p.units) {
      ++units;
      digest = MixText(digest, u.name);
      digest = Mix(digest, static_cast<std::uint64_t>(u.kind));
      digest = Mix(digest, u.line);
      digest = Mix(digest, static_cast<std::uint64_t>(u.section + 1));
    }
    for (const trevica::Link& l : p.links) {
      ++links;
      statements += l.count;
      digest = Mix(digest, static_cast<std::uint64_t>(l.from + 1));
      digest = MixText(digest, l.to);
      digest = MixText(digest, l.thru);
      digest = Mix(digest, static_cast<std::uint64_t>(l.verb));
      digest = Mix(digest, l.line);
      digest = Mix(digest, l.count);
      digest = Mix(digest, static_cast<std::uint64_t>(l.to_unit + 1));
      digest = Mix(digest, static_cast<std::uint64_t>(l.thru_unit + 1));
    }
    for (int root : p.roots)
      digest = Mix(digest, static_cast<std::uint64_t>(root + 1));
  }
  std::printf(
      "%.4f %llu %.1f units=%llu links=%llu statements=%llu digest=%016llx"
      " pieces=%llu/%llu/%llu\n",
      best, static_cast<unsigned long long>(bytes), bytes / best / 1e6,
      static_cast<unsigned long long>(units),
      static_cast<unsigned long long>(links),
      static_cast<unsigned long long>(statements),
      static_cast<unsigned long long>(digest),
      static_cast<unsigned long long>(scanner.pieces_replayed()),
      static_cast<unsigned long long>(scanner.pieces_recognised()),
      static_cast<unsigned long long>(scanner.pieces_reread()));
  return 0;
}
