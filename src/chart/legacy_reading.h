// The default mode's reading of a source: the statement scan into the link
// table, then the chart pass over it, which draws the chart or, for the
// documents and views, only finds out how the chart would end.
#ifndef TREVICA_CHART_LEGACY_READING_H_
#define TREVICA_CHART_LEGACY_READING_H_

#include <memory>
#include <string_view>

#include "chart/chart_pass.h"
#include "chart/chart_writer.h"
#include "chart/source_reading.h"
#include "core/hide_filter.h"
#include "legacy/link_table.h"
#include "legacy/statement_scanner.h"
#include "textio/console.h"

namespace trevica {

class LegacyReading : public SourceReading {
 public:
  // |hide|, |tag_jump| and |brief| hold for every file of the run.
  LegacyReading(const HideFilter& hide, bool tag_jump, bool brief,
                FileSystem* fs, Console* console);

  Charted Chart(const SourceFile& source, AheadRead* ahead,
                ChartWriter* chart) override;
  bool Model(const SourceFile& source, AheadRead* ahead,
             FileModel* file) override;
  bool HidesLowerRanks(std::string_view name) const override;
  unsigned HideMatched() const override { return hide_.matched(); }
  // For the documents and views (Model): a name of /H without quotes also
  // hides a called program written with either quote, when no section of
  // the program has that name.
  void set_typed_names(bool typed) { typed_names_ = typed; }
  unsigned HideQuotedSeen() const override { return hide_.quoted_seen(); }

 private:
  // A console that shows nothing: the chart pass run only for what it
  // finds out (a tree past the depth limit) when no chart is drawn.
  class SilentConsole : public Console {
   public:
    void Line(std::string_view) override {}
    void Hint(std::string_view) override {}
    bool ShowsLines() const override { return false; }
    void MoveLinesToErrorStream() override {}
    bool Document(std::string_view) override { return true; }
  };

  // Notes for the run's closing lines the /H names that stand in the
  // link table: a root with ".L", the text of a quoted callee.
  void NoteNames();

  // With typed names, leaves out of |program| the links to a called
  // program that /H names without its quotes.
  void LeaveOutQuotedCallees(Program* program) const;

  // Whether a PROCEDURE DIVISION header stands in |source|, which this
  // reading found nothing to chart in (so --modern may chart it).
  bool HasProcedureDivision(const SourceFile& source);

  HideFilter hide_;
  bool typed_names_ = false;
  FileSystem* fs_;
  LinkTable table_;
  StatementScanner scanner_;
  ChartPass chart_pass_;
  SilentConsole silent_;
  // For the documents and views: the chart pass into a chart that keeps
  // no line, made when first needed.
  std::unique_ptr<ChartPass> quiet_pass_;
  ChartWriter no_chart_;
};

}  // namespace trevica

#endif  // TREVICA_CHART_LEGACY_READING_H_
