// The single place where chart records reach the chart file: counts them,
// drops them silently past the chart line limit, and reports any output
// error as the fatal chart-file error.
#ifndef TREVICA_CHART_CHART_WRITER_H_
#define TREVICA_CHART_CHART_WRITER_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "chart/chart_record.h"
#include "textio/line_writer.h"

namespace trevica {

class FileSystem;

// The three-digit number of the fatal chart-file error for an errno value.
std::string_view FatalErrorNumber(int err);

class ChartWriter {
 public:
  static constexpr std::uint32_t kLineLimit = 999'999'999;

  // Creates the chart file anew. False on failure; error() tells why.
  bool Create(FileSystem* fs, const std::string& path);

  // False once the chart file has failed. Inline: the walk writes every
  // node line through here.
  bool Write(const ChartRecord& record) {
    if (error_ != 0) return false;
    ++line_count_;
    if (line_count_ >= kLineLimit) {
      line_count_ = kLineLimit;  // stays put; later records are dropped too
      return true;
    }
    if (discard_) return true;
    std::string_view line = record.Trimmed();
    if (out_.WriteLineInBlock<ChartRecord::kSize>(line.data(), line.size()))
      return true;
    error_ = out_.error();
    return false;
  }

  // The same for a line of any length (the chart of --modern): counted and
  // dropped past the limit as a record is, trailing spaces removed.
  bool WriteLine(std::string_view text);

  // Takes lines as a chart file would, counting them, and keeps none: the
  // chart pass of a run that draws no chart.
  void Discard();

  // --no-chart: from now on Create makes no file, and the lines of each
  // chart are counted and dropped as after Discard.
  void set_no_files(bool no_files) { no_files_ = no_files; }

  // Flushes and closes the chart file, if it is open.
  bool Close();

  bool is_open() const { return handle_ >= 0; }
  int error() const { return error_; }
  std::uint32_t line_count() const { return line_count_; }

 private:
  FileSystem* fs_ = nullptr;
  int handle_ = -1;
  int error_ = 0;
  std::uint32_t line_count_ = 0;
  bool discard_ = false;
  bool no_files_ = false;
  LineWriter out_;
};

}  // namespace trevica

#endif  // TREVICA_CHART_CHART_WRITER_H_
