/*
 * Turns a COBOL source into a program model, by scanning it now or by taking a model scanned
 * earlier on another thread, and then charts the model or hands it on. The constructor splits the
 * /H entries into names and ranges and keeps, beside each list, the filter entry numbers, so that
 * a match found by list position can be reported by entry. Chart and Model both go through Read,
 * which shows a file's notes and errors at its turn, so console order follows the run even when
 * scanning ran ahead. TakeAhead may be called only after StartReadingAhead has returned true.
 */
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

// A name and, when a Japanese name typed in UTF-8 is another in Shift-JIS,
// that one too: it names the same name in a Shift-JIS source.
void AddTyped(std::string_view name, int entry, std::vector<std::string>* list,
              std::vector<int>* entries) {
  // One typed name gives one or two list items. Both carry the same entry number, which keeps the
  // two vectors equally long and lets either form count as a match of the one /H entry.
  list->emplace_back(name);
  entries->push_back(entry);
  std::string cp932;
  Utf8ToCp932(name, &cp932);
  // The second form is left out when it equals the typed one, as for a plain ASCII name, or when
  // it holds a "?".
  if (cp932 != name && cp932.find('?') == std::string::npos) {
    list->push_back(std::move(cp932));
    entries->push_back(entry);
  }
}

// Says once for each copy path that is no directory what it is instead.
void ShowMissingCopyPaths(const std::vector<std::string>& paths, FileSystem* fs,
                          Console* console) {
  // The views point into |paths|, which outlives the set and is not changed here.
  std::set<std::string_view> shown;
  for (const std::string& path : paths) {
    int err = 0;
    switch (fs->KindOf(path)) {
      case FileSystem::Kind::kDirectory:
        // Inside the switch, continue belongs to the loop: a real directory skips the hint below.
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

ModernReading::ModernReading(const HideFilter& hide,
                             const std::vector<HideRange>& ranges,
                             bool free_format, bool tag_jump,
                             const CopySearchOptions& copy, FileSystem* fs,
                             Console* console)
    : fs_(fs),
      console_(console),
      copybooks_(std::make_unique<CopybookSearch>(copy, fs)) {
  // The hide list as the modern reader takes it: the names hidden
  // outright and those whose lower ranks are hidden, but for the words of
  // a THRU range, which names a node.
  options_.free_format = free_format;
  // A range takes HideRange::kEntries filter slots in a row, from r.entry on. They are flagged
  // first so that the loop over the entries does not also hide the range's end names one by one.
  std::vector<char> in_range(HideFilter::kEntries, 0);
  for (const HideRange& r : ranges)
    for (int k = r.entry; k < r.entry + HideRange::kEntries; ++k)
      in_range[static_cast<std::size_t>(k)] = 1;
  for (int i = 0; i < HideFilter::kEntries; ++i) {
    const HideFilter::Entry& e = hide.entry(i);
    std::string_view name = e.name.UpToSpace();
    if (name.empty() || in_range[static_cast<std::size_t>(i)]) continue;
    if (e.mark == HideMark::kOutright)
      AddTyped(name, i, &options_.hidden.names, &hidden_entry_);
    if (e.mark == HideMark::kLowerRanks)
      AddTyped(name, i, &options_.lower_ranks, &lower_entry_);
  }
  // Ranges must be added after all the names, because later code tells the two apart by position
  // alone: with 3 names in the list, entry number 3 belongs to range 0.
  for (const HideRange& r : ranges) {
    if (r.lower_ranks) {
      chart_options_.lower_ranges.push_back({r.from, r.thru});
      lower_entry_.push_back(r.entry);
    } else {
      options_.hidden.ranges.push_back({r.from, r.thru});
      hidden_entry_.push_back(r.entry);
    }
  }
  // The options hold a pointer to this object's own atomic, so that scans on other threads report
  // their matches here too.
  options_.hidden.matched = &hidden_matched_;
  options_.copybooks = copybooks_.get();
  chart_options_.tag_jump = tag_jump;
  // Copied only now, when the loop above has filled the list.
  chart_options_.lower_ranks = options_.lower_ranks;
  ShowMissingCopyPaths(copy.paths, fs, console);
}

// Sets a bit for each filter entry that some unit or link of |file| meets. The bits add up over
// the run, and an entry already met is not looked for again.
void ModernReading::NoteLowerRanks(const FileModel& file) {
  if (lower_entry_.empty()) return;
  const std::size_t names = options_.lower_ranks.size();
  auto names_it = [&](std::string_view name, const std::string& lower) {
    if (SameName(name, lower, file.encoding)) return true;
    // A name without quotes also names a called program with quotes.
    std::string_view text;
    return LiteralText(name, &text) && SameName(text, lower, file.encoding);
  };
  for (const Program& program : file.programs) {
    for (std::size_t i = 0; i < lower_entry_.size(); ++i) {
      const unsigned bit = 1u << lower_entry_[i];
      if (lower_matched_ & bit) continue;
      bool met = false;
      if (i < names) {
        const std::string& lower = options_.lower_ranks[i];
        for (const Unit& u : program.units)
          if (!met && SameName(u.name, lower, file.encoding)) met = true;
        for (const Link& l : program.links)
          if (!met && names_it(l.to, lower)) met = true;
      } else {
        // Positions from |names| on are ranges: with 2 names, i = 3 is range 1. A link meets a
        // range only when both its ends agree; one without THRU never does.
        const HiddenNames::Range& r = chart_options_.lower_ranges[i - names];
        for (const Link& l : program.links)
          if (!met && !l.thru.empty() &&
              SameName(l.to, r.from, file.encoding) &&
              SameName(l.thru, r.thru, file.encoding))
            met = true;
      }
      if (met) lower_matched_ |= bit;
    }
  }
}

// lower_matched_ is already by entry, but hidden_matched_ is by list position and has to be
// translated: if position 2 came from entry 1, bit 2 there becomes bit 1 here.
unsigned ModernReading::HideMatched() const {
  unsigned matched = lower_matched_;
  // Relaxed order is enough, as only the bits themselves are used and no other data is read on the
  // strength of them.
  const std::uint64_t hidden = hidden_matched_.load(std::memory_order_relaxed);
  // The mask has 64 bits, and the bound keeps the shift below that width.
  for (std::size_t i = 0; i < hidden_entry_.size() && i < 64; ++i)
    if (hidden & (std::uint64_t{1} << i)) matched |= 1u << hidden_entry_[i];
  return matched;
}

bool ModernReading::Read(const SourceFile& source, AheadRead* ahead,
                         FileModel* file) {
  bool read_whole;
  // The model is moved out of |ahead|, so each reading can be used once; the source's handle is
  // not touched on this path.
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
  // Runs on the model before Chart trims it to subtrees, so a name that occurs only in a trimmed
  // part still counts as matched.
  NoteLowerRanks(*file);
  return read_whole;
}

SourceReading::Charted ModernReading::Chart(const SourceFile& source,
                                            AheadRead* ahead,
                                            ChartWriter* chart) {
  Charted charted;
  FileModel file;
  charted.read_whole = Read(source, ahead, &file);
  // Leaves chart_file false, so a source that could not be read whole gets no chart file and the
  // caller has none to close.
  if (!charted.read_whole) return charted;
  if (file.status == FileStatus::kInvalid) {
    // A copybook, say: nothing to chart, and no chart file.
    console_->Line("-- INVALID COBOL SOURCE --");
    charted.invalid = true;  // kInvalid: no PROCEDURE DIVISION
    return charted;
  }
  if (subtrees_ != nullptr) subtrees_->ApplyToFile(ReadingMode::kModern, &file);
  // Set before Create is tried, since the caller closes the writer even when creation fails. In
  // that case the && below skips the writing.
  charted.chart_file = true;
  charted.chart_ok =
      chart->Create(fs_, source.chart_path) &&
      WriteModernChart(file, source.found, chart_options_, console_, chart);
  return charted;
}

// Unlike Chart, this does not apply the subtree filter: the entry holds the whole file.
bool ModernReading::Model(const SourceFile& source, AheadRead* ahead,
                          FileModel* file) {
  const bool read_whole = Read(source, ahead, file);
  file->source = source.path;
  // Replaces whatever status the scan gave, so that a partly read file loses its programs below
  // and is not taken for a charted one.
  if (!read_whole) file->status = FileStatus::kReadError;
  if (file->status == FileStatus::kCharted) {
    file->chart = source.chart_name;
    file->has_chart = true;
  } else {
    file->programs.clear();
  }
  return read_whole;
}

// No file is given here, so names are compared as CP932; the list holds the converted form of a
// typed name as well. THRU ranges are not asked.
bool ModernReading::HidesLowerRanks(std::string_view name) const {
  for (const std::string& hidden : options_.lower_ranks)
    if (SameName(name, hidden, TextEncoding::kCp932)) return true;
  return false;
}

bool ModernReading::StartReadingAhead(std::vector<SourceFile> sources,
                                      bool charts) {
  // A single file gains nothing from being read ahead, so no threads are started for it.
  const int threads = sources.size() < 2 ? 0 : ModernReadAhead::Threads();
  if (threads == 0) return false;
  try {
    read_ahead_ = std::make_unique<ModernReadAhead>(fs_, options_, threads);
  } catch (const std::system_error&) {
    return false;  // no threads to be had: every file is read at its turn
  }
  std::vector<ModernReadAhead::File> files;
  files.reserve(sources.size());
  // |sources| is this function's own copy, so its strings can be moved out. The order is kept,
  // which makes file i here the file i of TakeAhead.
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

// Dereferences read_ahead_, which is null until StartReadingAhead has succeeded.
AheadRead ModernReading::TakeAhead(std::size_t i) {
  ModernReadAhead::Read read = read_ahead_->Take(i);
  AheadRead ahead;
  using Outcome = ModernReadAhead::Read::Outcome;
  switch (read.outcome) {
    case Outcome::kLeft:
    // A file that did not open is treated as one not read: it is opened again at its turn.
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
