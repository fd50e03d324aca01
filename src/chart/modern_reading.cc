#include "chart/modern_reading.h"

#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include "chart/chart_writer.h"
#include "chart/subtree_filter.h"
#include "core/names.h"
#include "core/program_expansion.h"
#include "textio/console.h"
#include "textio/utf8_to_cp932.h"

namespace trevica {

namespace {

// The hide list as the modern reader takes it: the names hidden outright,
// and those whose lower ranks are hidden.
ModernOptions ModernOptionsOf(const HideFilter& hide, bool free_format) {
  ModernOptions options;
  options.free_format = free_format;
  for (int i = 0; i < HideFilter::kEntries; ++i) {
    const HideFilter::Entry& e = hide.entry(i);
    std::string_view name = e.name.UpToSpace();
    if (name.empty()) continue;
    std::vector<std::string>* list = nullptr;
    if (e.mark == HideMark::kOutright) list = &options.hidden;
    if (e.mark == HideMark::kLowerRanks) list = &options.lower_ranks;
    if (!list) continue;
    list->emplace_back(name);
    // A Japanese name typed in UTF-8 names the same name in a Shift-JIS
    // source too.
    std::string cp932;
    Utf8ToCp932(name, &cp932);
    if (cp932 != name && cp932.find('?') == std::string::npos)
      list->push_back(std::move(cp932));
  }
  return options;
}

// Says once for each copy path that is no directory what it is instead.
void ShowMissingCopyPaths(const std::vector<std::string>& paths, FileSystem* fs,
                          Console* console) {
  std::set<std::string_view> shown;
  for (const std::string& path : paths) {
    int err = 0;
    switch (fs->KindOf(path)) {
      case FileSystem::Kind::kDirectory:
        continue;
      case FileSystem::Kind::kNone:
        err = ENOENT;
        break;
      case FileSystem::Kind::kFile:
      case FileSystem::Kind::kOther:
        err = ENOTDIR;
        break;
    }
    if (shown.insert(path).second)
      console->Hint("trevica: copy path " + path + ": " + std::strerror(err));
  }
}

}  // namespace

ModernReading::ModernReading(const HideFilter& hide, bool free_format,
                             bool tag_jump, const CopySearchOptions& copy,
                             FileSystem* fs, Console* console)
    : fs_(fs),
      console_(console),
      copybooks_(std::make_unique<CopybookSearch>(copy, fs)),
      options_(ModernOptionsOf(hide, free_format)) {
  options_.copybooks = copybooks_.get();
  chart_options_.tag_jump = tag_jump;
  chart_options_.lower_ranks = options_.lower_ranks;
  ShowMissingCopyPaths(copy.paths, fs, console);
}

bool ModernReading::Read(const SourceFile& source, AheadRead* ahead,
                         FileModel* file) {
  bool read_whole;
  if (ahead) {
    *file = std::move(ahead->model);
    read_whole = ahead->read_whole;
  } else {
    read_whole = scanner_.Scan(fs_, source.handle, source.found, options_, file,
                               source.fs_path) == ModernScanEnd::kComplete;
  }
  // The notes about the file's copybooks, at its turn in the run.
  for (const FileNote& note : file->notes)
    if (note.once.empty() || notes_shown_.insert(note.once).second)
      console_->Hint(note.text);
  if (!read_whole) console_->Line(" >>> Target File read error (30)-");
  return read_whole;
}

SourceReading::Charted ModernReading::Chart(const SourceFile& source,
                                            AheadRead* ahead,
                                            ChartWriter* chart) {
  Charted charted;
  FileModel file;
  charted.read_whole = Read(source, ahead, &file);
  if (!charted.read_whole) return charted;
  if (file.status == FileStatus::kInvalid) {
    // A copybook, say: nothing to chart, and no chart file.
    console_->Line("-- INVALID COBOL SOURCE --");
    charted.invalid = true;  // kInvalid: no PROCEDURE DIVISION
    return charted;
  }
  if (subtrees_ != nullptr) subtrees_->ApplyToFile(ReadingMode::kModern, &file);
  charted.chart_file = true;
  charted.chart_ok =
      chart->Create(fs_, source.chart_path) &&
      WriteModernChart(file, source.found, chart_options_, console_, chart);
  return charted;
}

bool ModernReading::Model(const SourceFile& source, AheadRead* ahead,
                          FileModel* file) {
  const bool read_whole = Read(source, ahead, file);
  file->source = source.path;
  if (!read_whole) file->status = FileStatus::kReadError;
  if (file->status == FileStatus::kCharted) {
    file->chart = source.chart_name;
    file->has_chart = true;
  } else {
    file->programs.clear();
  }
  return read_whole;
}

bool ModernReading::HidesLowerRanks(std::string_view name) const {
  for (const std::string& hidden : options_.lower_ranks)
    if (SameName(name, hidden, TextEncoding::kCp932)) return true;
  return false;
}

bool ModernReading::StartReadingAhead(std::vector<SourceFile> sources,
                                      bool charts) {
  const int threads = sources.size() < 2 ? 0 : ModernReadAhead::Threads();
  if (threads == 0) return false;
  try {
    read_ahead_ = std::make_unique<ModernReadAhead>(fs_, options_, threads);
  } catch (const std::system_error&) {
    return false;  // no threads to be had: every file is read at its turn
  }
  std::vector<ModernReadAhead::File> files;
  files.reserve(sources.size());
  for (SourceFile& source : sources) {
    ModernReadAhead::File& file = files.emplace_back();
    file.path = std::move(source.fs_path);
    file.base_name = std::move(source.found);
    // A run that writes charts does not read a source that is its own.
    if (charts) file.chart_path = std::move(source.chart_path);
  }
  read_ahead_->Start(std::move(files));
  return true;
}

AheadRead ModernReading::TakeAhead(std::size_t i) {
  ModernReadAhead::Read read = read_ahead_->Take(i);
  AheadRead ahead;
  using Outcome = ModernReadAhead::Read::Outcome;
  switch (read.outcome) {
    case Outcome::kLeft:
    case Outcome::kNotOpen:
      ahead.outcome = AheadRead::Outcome::kLeft;
      break;
    case Outcome::kOwnChart:
      ahead.outcome = AheadRead::Outcome::kOwnChart;
      break;
    case Outcome::kScanned:
      ahead.outcome = AheadRead::Outcome::kRead;
      break;
  }
  ahead.read_whole = read.end == ModernScanEnd::kComplete;
  ahead.model = std::move(read.model);
  ahead.has_id = read.has_id;
  ahead.id = read.id;
  return ahead;
}

}  // namespace trevica
