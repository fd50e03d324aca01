// The --modern reading of a source: the modern scan into the program model,
// then the modern chart of it; small files of the run are read ahead of
// their turn on threads of their own.
#ifndef TREVICA_CHART_MODERN_READING_H_
#define TREVICA_CHART_MODERN_READING_H_

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "chart/modern_chart.h"
#include "chart/source_reading.h"
#include "core/hide_filter.h"
#include "modern/copybook_search.h"
#include "modern/modern_read_ahead.h"
#include "modern/modern_scan.h"

namespace trevica {

class ModernReading : public SourceReading {
 public:
  // |hide|, |free_format| (--free), |tag_jump| and the copybook search of
  // |copy| hold for every file of the run. A copy path that is no
  // directory is shown on the console as the reading is made.
  ModernReading(const HideFilter& hide, const std::vector<HideRange>& ranges,
                bool free_format, bool tag_jump, const CopySearchOptions& copy,
                FileSystem* fs, Console* console);

  Charted Chart(const SourceFile& source, AheadRead* ahead,
                ChartWriter* chart) override;
  bool Model(const SourceFile& source, AheadRead* ahead,
             FileModel* file) override;
  bool HidesLowerRanks(std::string_view name) const override;
  unsigned HideMatched() const override;
  bool ReadsAhead() const override { return true; }
  bool StartReadingAhead(std::vector<SourceFile> files, bool charts) override;
  AheadRead TakeAhead(std::size_t i) override;
  // The charts draw only what |subtrees| keeps (none when null).
  void set_subtrees(SubtreeFilter* subtrees) { subtrees_ = subtrees; }

 private:
  // Fills |file| from what was read ahead, or else by reading the source
  // at its turn; false on a read error, which is shown.
  bool Read(const SourceFile& source, AheadRead* ahead, FileModel* file);

  // Notes the /H names with ".L" that name something of |file|.
  void NoteLowerRanks(const FileModel& file);

  FileSystem* fs_;
  Console* console_;
  // The filter's entry of each name of options_.hidden, then of each of
  // its ranges; of each of options_.lower_ranks, then of each of
  // chart_options_.lower_ranges.
  std::vector<int> hidden_entry_, lower_entry_;
  // Bit i: options_.hidden's name or range i left something out.
  std::atomic<std::uint64_t> hidden_matched_{0};
  unsigned lower_matched_ = 0;  // by entry
  // The run's one copybook search, which every file's reading asks.
  std::unique_ptr<CopybookSearch> copybooks_;
  ModernOptions options_;
  ModernChartOptions chart_options_;
  ModernScanner scanner_;
  std::set<std::string> notes_shown_;  // the notes shown once per run
  SubtreeFilter* subtrees_ = nullptr;
  // Last, so that its threads end before what they use goes away.
  std::unique_ptr<ModernReadAhead> read_ahead_;
};

}  // namespace trevica

#endif  // TREVICA_CHART_MODERN_READING_H_
