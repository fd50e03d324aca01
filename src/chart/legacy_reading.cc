#include "chart/legacy_reading.h"

#include <string_view>
#include <utility>
#include <vector>

#include "core/names.h"
#include "legacy/legacy_model.h"
#include "modern/procedure_division_probe.h"
#include "textio/field.h"

namespace trevica {

LegacyReading::LegacyReading(const HideFilter& hide, bool tag_jump, bool brief,
                             FileSystem* fs, Console* console)
    : hide_(hide),
      fs_(fs),
      scanner_(hide_, &table_, console),
      chart_pass_(hide_, tag_jump, console) {
  chart_pass_.set_brief(brief);
}

SourceReading::Charted LegacyReading::Chart(const SourceFile& source,
                                            AheadRead*, ChartWriter* chart) {
  table_.Clear();
  StatementScanner::Outcome scanned = scanner_.Scan(fs_, source.handle);
  NoteNames();
  // The chart file, from its creation to its close: any failure on the way
  // is the fatal chart-file error. What was read before a read error is
  // charted.
  Charted charted;
  charted.chart_file = true;
  const bool created = chart->Create(fs_, source.chart_path);
  const ChartPass::Outcome outcome =
      created ? chart_pass_.Run(&table_, source.found, chart)
              : ChartPass::Outcome::kChartFailed;
  charted.chart_ok = created && outcome != ChartPass::Outcome::kChartFailed;
  charted.read_whole = scanned != StatementScanner::Outcome::kReadError;
  if (outcome == ChartPass::Outcome::kInvalidSource) {
    charted.invalid = true;
    charted.procedure_division = HasProcedureDivision(source);
  }
  return charted;
}

void LegacyReading::LeaveOutQuotedCallees(Program* program) const {
  // A name that hid a section or a PERFORM target of this file names
  // that: the hidden section is no unit of the program any more.
  const unsigned unquoted = hide_.file_matched();
  std::vector<Link>& links = program->links;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < links.size(); ++i) {
    std::string_view text;
    int entry = -1;
    if (links[i].to_unit < 0 && LiteralText(links[i].to, &text) &&
        !text.empty())
      entry = hide_.OutrightEntryOf(Name(text));
    // A unit of that name is what the name names.
    if (entry >= 0 && (unquoted & (1u << entry))) entry = -1;
    for (const Unit& u : program->units)
      if (entry >= 0 && u.name == text) entry = -1;
    if (entry >= 0) {
      hide_.NoteMatch(entry);
      continue;
    }
    if (kept != i) links[kept] = std::move(links[i]);
    ++kept;
  }
  links.resize(kept);
}

void LegacyReading::NoteNames() {
  for (int i = 1; i <= table_.link_count(); ++i) {
    const LinkEntry& e = table_.entry(i);
    hide_.HidesLowerRanks(e.caller);
    hide_.HidesLowerRanks(e.callee);
    hide_.NoteQuotedCallee(e.callee);
  }
}

bool LegacyReading::HasProcedureDivision(const SourceFile& source) {
  // Read again from its start, up to its first PROCEDURE DIVISION header.
  int err = 0;
  const int handle = fs_->OpenRead(source.fs_path, &err);
  if (handle < 0) return false;
  const bool found = HasProcedureDivisionHeader(fs_, handle);
  fs_->Close(handle, &err);  // not examined
  return found;
}

bool LegacyReading::Model(const SourceFile& source, AheadRead*,
                          FileModel* file) {
  table_.Clear();
  hide_.StartFile();
  StatementScanner::Outcome scanned = scanner_.Scan(fs_, source.handle);
  NoteNames();
  // The chart pass finds out whether a tree is deeper than the chart
  // allows; its lines go nowhere.
  if (!quiet_pass_)
    quiet_pass_ = std::make_unique<ChartPass>(hide_, false, &silent_);
  no_chart_.Discard();
  ChartPass::Outcome charted =
      quiet_pass_->Run(&table_, source.found, &no_chart_);
  no_chart_.Close();

  file->source = source.path;
  file->chart = source.chart_name;
  file->has_chart = true;
  file->encoding = TextEncoding::kCp932;
  if (scanned == StatementScanner::Outcome::kReadError)
    file->status = FileStatus::kReadError;
  else if (scanned == StatementScanner::Outcome::kTableFull)
    file->status = FileStatus::kOverflow;
  else if (charted == ChartPass::Outcome::kInvalidSource)
    file->status = FileStatus::kInvalid;
  else if (charted == ChartPass::Outcome::kDepthLimit)
    file->status = FileStatus::kDepthLimit;
  else
    file->status = FileStatus::kCharted;
  if (table_.link_count() > 0) {
    file->programs.emplace_back();
    LegacyProgramFromTable(table_, &file->programs.back());
    if (typed_names_) LeaveOutQuotedCallees(&file->programs.back());
  }
  return scanned != StatementScanner::Outcome::kReadError;
}

bool LegacyReading::HidesLowerRanks(std::string_view name) const {
  return hide_.HidesLowerRanks(Name(name));
}

}  // namespace trevica
