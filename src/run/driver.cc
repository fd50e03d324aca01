#include "run/driver.h"

#include <cerrno>
#include <memory>
#include <string>

#include "chart/chart_pass.h"
#include "chart/chart_writer.h"
#include "run/chart_file_name.h"
#include "run/command_line.h"
#include "run/file_search.h"
#include "run/hide_option.h"
#include "run/usage.h"
#include "scan/link_table.h"
#include "scan/statement_scanner.h"
#include "textio/console.h"
#include "textio/file_system.h"

namespace trevica {

namespace {

// The two-character file status of a source file that did not open.
const char* OpenFailureStatus(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return "35";
    case EACCES:
    case EPERM:
      return "37";
    default:
      return "30";
  }
}

// Everything that lives for the whole run, allocated once.
class Run {
 public:
  Run(FileSystem* fs, Console* console)
      : fs_(fs), console_(console) {}

  ExitStatus Go(int argc, const char* const* argv);

 private:
  enum class FileResult { kCharted, kNotCharted, kFatal };

  // The next file the target matches, the files listed on the first call:
  // false when no further file is to be analysed.
  bool NextName(std::string* found);
  FileResult Analyse(const std::string& found);
  void FatalChartError(int err);
  void HintAboutShellExpansion(int argc, const char* const* argv);

  FileSystem* fs_;
  Console* console_;
  RunOptions options_;
  HideFilter hide_;
  bool listed_ = false;
  TargetMatch match_;
  std::size_t next_name_ = 0;
  ExitStatus search_end_ = kExitNormal;
  LinkTable table_;
  ChartWriter chart_;
  std::unique_ptr<StatementScanner> scanner_;
  std::unique_ptr<ChartPass> chart_pass_;
};

ExitStatus Run::Go(int argc, const char* const* argv) {
  ShowBanner(console_);
  options_ = ParseCommandLine(argc, argv);
  if (options_.version_only) return kExitNormal;
  if (options_.show_usage) {
    ShowUsage(console_);
    return kExitNormal;
  }
  if (!options_.hide_option.empty() &&
      options_.hide_option.find_first_not_of(' ') != std::string::npos)
    hide_ = ParseHideOption(options_.hide_option);
  HintAboutShellExpansion(argc, argv);

  scanner_ = std::make_unique<StatementScanner>(hide_, &table_, console_);
  chart_pass_ =
      std::make_unique<ChartPass>(hide_, options_.tag_jump, console_);

  bool all_charted = true;
  std::string found;
  while (NextName(&found)) {
    switch (Analyse(found)) {
      case FileResult::kCharted:
        break;
      case FileResult::kNotCharted:
        all_charted = false;
        break;
      case FileResult::kFatal:
        return kExitChartFailed;
    }
  }
  if (search_end_ != kExitNormal) return search_end_;
  return all_charted ? kExitNormal : kExitNotCharted;
}

void Run::HintAboutShellExpansion(int argc, const char* const* argv) {
  // An unquoted wildcard arrives as several file names; only the first is
  // charted, so say how to have them all.
  for (int i = 2; i <= 3 && i < argc; ++i) {
    std::string_view token = argv[i];
    if (token.find_first_not_of(' ') == std::string_view::npos) continue;
    if (IsOptionToken(token)) continue;
    if (fs_->IsFile(std::string(token))) {
      console_->Hint(
          "trevica: several file names were given; quote the pattern so "
          "that trevica expands it, e.g. trevica '*.CBL' /T");
      return;
    }
  }
}

bool Run::NextName(std::string* found) {
  if (!listed_) {
    listed_ = true;
    match_ = MatchTarget(fs_, options_.target);
    switch (match_.status) {
      case TargetMatch::Status::kFound:
        break;
      case TargetMatch::Status::kNone:
        // "Tirget" is the legacy console text, misspelling and all.
        console_->Line(">>>>> Tirget File not Found");
        search_end_ = kExitNoFile;
        return false;
      case TargetMatch::Status::kFailed:
        console_->Line(">>>>> error at c_getfname");
        search_end_ = kExitNoFile;
        return false;
    }
  }
  if (next_name_ >= match_.names.size()) return false;
  *found = match_.names[next_name_++];
  return true;
}

void Run::FatalChartError(int err) {
  std::string line = "Run time error number: ";
  line += FatalErrorNumber(err);
  console_->Line(line);
}

Run::FileResult Run::Analyse(const std::string& found) {
  const std::string& prefix = options_.directory_prefix;
  std::string source_path = SourcePath(prefix, found);
  int err = 0;
  int source = fs_->OpenRead(FileSystemPath(prefix, found), &err);
  if (source < 0) {
    // "Terget" is the legacy console text, misspelling and all.
    std::string line = " >>> Terget File is not OPEN (";
    line += OpenFailureStatus(err);
    line += ")-";
    console_->Line(line);
    return FileResult::kNotCharted;
  }

  std::string chart_name = ChartFileName(prefix, found);
  std::string chart_path = FileSystemPath(
      prefix, chart_name.substr(prefix.size()));
  if (chart_name == source_path || fs_->IsSameFile(source, chart_path)) {
    // Never open the source for output.
    fs_->Close(source, &err);
    console_->Line(" >>> Chart File would overwrite Target File (" +
                   source_path + ")-");
    return FileResult::kCharted;
  }

  table_.Clear();
  StatementScanner::Outcome scanned = scanner_->Scan(fs_, source);
  // The chart file, from its creation to its close: any failure on the way
  // is the fatal chart-file error.
  bool chart_ok = chart_.Create(fs_, chart_path) &&
                  chart_pass_->Run(&table_, found, &chart_) !=
                      ChartPass::Outcome::kChartFailed;
  fs_->Close(source, &err);  // its status is not examined
  if (!chart_.Close()) chart_ok = false;
  if (!chart_ok) {
    FatalChartError(chart_.error());
    return FileResult::kFatal;
  }
  return scanned == StatementScanner::Outcome::kReadError
             ? FileResult::kNotCharted
             : FileResult::kCharted;
}

}  // namespace

ExitStatus RunTrevica(int argc, const char* const* argv, FileSystem* fs,
                      Console* console) {
  auto run = std::make_unique<Run>(fs, console);
  return run->Go(argc, argv);
}

}  // namespace trevica
