// Feeds arbitrary bytes through the whole program: command line, hide list,
// reader, scanner, link table and chart pass with the walk, all on an
// in-memory file system; with the --modern bit also through the modern
// reader and its chart.
//
// Input layout: byte 0 holds flags (bit 0: /T, bit 1: a hide option is
// given, bit 2: a second source file follows, bit 3: reads of only
// 1 + ((flags >> 4) & 7) bytes, bit 7: --modern); with a hide option, the
// bytes up to the first LF are its text; the rest is the source (split at
// the first 0xFE 0xFE pair into two files when bit 2 is set).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_writer.h"
#include "chart/modern_chart.h"
#include "core/program_model.h"
#include "run/driver.h"
#include "scan/modern_scan.h"
#include "test_support/memory_file_system.h"
#include "textio/console.h"

namespace {

class NullConsole : public trevica::Console {
 public:
  void Line(std::string_view text) override { bytes_ += text.size(); }
  void Hint(std::string_view) override {}
  void MoveLinesToErrorStream() override {}
  bool Document(std::string_view bytes) override {
    bytes_ += bytes.size();
    return true;
  }
  std::size_t bytes_ = 0;
};

constexpr unsigned kTagJump = 0x01;
constexpr unsigned kHide = 0x02;
constexpr unsigned kTwoFiles = 0x04;
constexpr unsigned kSmallReads = 0x08;
constexpr unsigned kModern = 0x80;

// The names of the hide option text for --modern: after its first three
// characters, items separated by commas or spaces; an item ending in .L
// or .l keeps its own line but loses its lower ranks.
void SplitHideNames(std::string_view option, trevica::ModernOptions* scan,
                    trevica::ModernChartOptions* chart) {
  option.remove_prefix(option.size() < 3 ? option.size() : 3);
  while (!option.empty()) {
    std::size_t end = option.find_first_of(", ");
    std::string_view item = option.substr(0, end);
    option.remove_prefix(end == std::string_view::npos ? option.size() : end + 1);
    if (item.empty()) continue;
    if (item.size() > 2 && item[item.size() - 2] == '.' &&
        (item.back() == 'L' || item.back() == 'l')) {
      item.remove_suffix(2);
      scan->lower_ranks.emplace_back(item);
      chart->lower_ranks.emplace_back(item);
    } else {
      scan->hidden.emplace_back(item);
    }
  }
}

// Reads each source file with the modern reader and writes its chart, as
// a run with --modern does.
void RunModern(trevica::MemoryFileSystem* fs, const std::vector<std::string>& sources,
               bool tag_jump, const std::string& hide, trevica::Console* console) {
  trevica::ModernOptions scan;
  trevica::ModernChartOptions chart;
  chart.tag_jump = tag_jump;
  if (!hide.empty()) SplitHideNames(hide, &scan, &chart);
  trevica::ModernScanner scanner;
  for (const std::string& path : sources) {
    int err = 0;
    int handle = fs->OpenRead(path, &err);
    if (handle < 0) continue;
    trevica::FileModel file;
    file.source = path;
    scanner.Scan(fs, handle, path.substr(path.rfind('/') + 1), scan, &file);
    fs->Close(handle, &err);
    if (file.status != trevica::FileStatus::kCharted) continue;
    trevica::ChartWriter writer;
    std::string chart_path = path.substr(0, path.rfind('.')) + ".HRC";
    if (!writer.Create(fs, chart_path)) continue;
    trevica::WriteModernChart(file, path, chart, console, &writer);
    writer.Close();
  }
}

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
  std::vector<std::string> sources = {"SRC/A.CBL"};
  if (flags & kTwoFiles) {
    std::size_t cut = in.find("\xFE\xFE");
    fs.AddFile("SRC/A.CBL", std::string(in.substr(0, cut)));
    fs.AddFile("SRC/B.CBL", cut == std::string_view::npos
                                ? std::string()
                                : std::string(in.substr(cut + 2)));
    sources.push_back("SRC/B.CBL");
  } else {
    fs.AddFile("SRC/A.CBL", std::string(in));
  }
  if (flags & kSmallReads) fs.set_read_chunk(1 + ((flags >> 4) & 7));

  NullConsole console;
  // The driver of this tree reads only the first three arguments and takes
  // nothing but /T and /H from them, so it passes over --modern and charts
  // the files in legacy mode; the modern reader and chart run here as well.
  if (flags & kModern) RunModern(&fs, sources, (flags & kTagJump) != 0, hide, &console);

  const char* argv[5] = {"trevica", "SRC/*.CBL", nullptr, nullptr, nullptr};
  int argc = 2;
  if (flags & kTagJump) argv[argc++] = "/T";
  if (flags & kHide) argv[argc++] = hide.c_str();
  if (flags & kModern) argv[argc++] = "--modern";
  trevica::RunTrevica(argc, argv, &fs, &console);
  return 0;
}
