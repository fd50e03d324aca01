/*
 * Puts one source through the legacy steps entirely in memory. The scanner fills the link table,
 * the chart pass reads that table while writing the chart, and the program model is taken from the
 * table last. The scan and chart outcomes are folded into one file status.
 */
#include "test_support/legacy_run.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "chart/chart_pass.h"
#include "chart/chart_writer.h"
#include "legacy/legacy_model.h"
#include "legacy/link_table.h"
#include "legacy/statement_scanner.h"
#include "test_support/memory_file_system.h"
#include "test_support/recording_console.h"

namespace trevica {

LegacyRun RunLegacy(const std::string& path, const std::string& source,
                    bool tag_jump, const HideFilter& hide) {
  LegacyRun run;
  MemoryFileSystem fs;
  RecordingConsole console;
  // Create on the in-memory file system fails with ENOENT unless the parent directory is
  // registered, so "DIR/NAME.CBL" needs "DIR" first.
  if (path.find('/') != std::string::npos)
    fs.AddDirectory(path.substr(0, path.rfind('/')));
  fs.AddFile(path, source);
  run.table = std::make_unique<LinkTable>();
  StatementScanner scanner(hide, run.table.get(), &console);
  int err = 0;
  int handle = fs.OpenRead(path, &err);
  if (handle < 0) throw std::runtime_error("cannot open " + path);
  StatementScanner::Outcome scanned = scanner.Scan(&fs, handle);
  fs.Close(handle, &err);

  // "DIR/NAME.CBL" gives the chart path "DIR/NAME.HRC" and the bare name "NAME.CBL".
  std::string chart_path = path.substr(0, path.rfind('.')) + ".HRC";
  std::string bare = path.substr(
      path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  ChartPass pass(hide, tag_jump, &console);
  ChartWriter writer;
  // Stays as it is when the chart cannot be created, which ends as kReadError below.
  ChartPass::Outcome outcome = ChartPass::Outcome::kChartFailed;
  if (writer.Create(&fs, chart_path))
    outcome = pass.Run(run.table.get(), bare, &writer);
  writer.Close();
  run.chart = fs.Content(chart_path);

  FileModel& file = run.file;
  file.source = path;
  file.chart = chart_path;
  file.has_chart = true;
  file.encoding = TextEncoding::kCp932;
  switch (outcome) {
    case ChartPass::Outcome::kCharted:
      file.status = FileStatus::kCharted;
      break;
    case ChartPass::Outcome::kInvalidSource:
      file.status = FileStatus::kInvalid;
      break;
    case ChartPass::Outcome::kDepthLimit:
      file.status = FileStatus::kDepthLimit;
      break;
    case ChartPass::Outcome::kChartFailed:
      file.status = FileStatus::kReadError;
      break;
  }
  // A full table overrides whatever the chart pass reported, kInvalid included, so such a file
  // still gets a program.
  if (scanned == StatementScanner::Outcome::kTableFull)
    file.status = FileStatus::kOverflow;
  if (file.status != FileStatus::kInvalid) {
    file.programs.emplace_back();
    LegacyProgramFromTable(*run.table, &file.programs.back());
  }
  return run;
}

}  // namespace trevica
