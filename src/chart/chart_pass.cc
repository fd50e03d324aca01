/*
 * Turns one filled link table into a chart. Run writes the heading, closes and marks the table,
 * then takes the entries in order and hands each new root to ChartRoot, which emits the root's
 * line and lets the walker draw what lies below it. The context built in Run carries the table,
 * the writer and the options through these calls. Any end other than kDone stops the run at that
 * root.
 */
#include "chart/chart_pass.h"

#include "chart/chart_writer.h"
#include "legacy/link_table.h"
#include "textio/console.h"
#include "textio/sjis_text.h"

namespace trevica {

ChartPass::Outcome ChartPass::Run(LinkTable* table,
                                  std::string_view source_name,
                                  ChartWriter* writer) {
  if (table->link_count() == 0) {
    console_->Line("-- INVALID COBOL SOURCE --");
    return Outcome::kInvalidSource;
  }

  // Statistics line on the console, heading line in the chart file.
  const int count = table->link_count();
  BuildStatisticsLine(count, &record_);
  console_->Line(record_.Trimmed());  // it ends in a digit
  BuildHeadingLine(source_name, count, &record_);
  if (!writer->Write(record_)) return Outcome::kChartFailed;

  // ChartRoot reads the entry after a root, so a root in the last link needs the marker behind it.
  table->StoreEndMarker();
  table->MarkRoots();

  ChartContext ctx;
  ctx.table = table;
  ctx.source_name = source_name;
  ctx.tag_head = MakeTagHead(source_name, tag_head_);
  ctx.tag_jump = tag_jump_;
  ctx.hide = &hide_;
  ctx.console = console_;
  ctx.console_shows_lines = console_->ShowsLines();
  ctx.writer = writer;
  ctx.brief = brief_;
  // The walker is kept from file to file, but a [see] reference must name a line of this chart.
  if (brief_) walker_.ForgetDrawings();
  walker_.Prepare(ctx);

  Name previous_root;
  previous_root.Fill('\0');
  for (int i = 1; i <= table->link_count(); ++i) {
    const LinkEntry& e = table->entry(i);
    // Neighbouring root entries with the same caller are charted once, from the first of them.
    if (e.mark != RootMark::kRoot || e.caller == previous_root) continue;
    previous_root = e.caller;
    switch (ChartRoot(ctx, i)) {
      case Walker::End::kDone:
        break;
      case Walker::End::kDepthLimit:
        return Outcome::kDepthLimit;
      case Walker::End::kChartFailed:
        return Outcome::kChartFailed;
    }
  }
  return Outcome::kCharted;
}

Walker::End ChartPass::ChartRoot(const ChartContext& ctx, int root_index) {
  const LinkTable& table = *ctx.table;
  const LinkEntry& root = table.entry(root_index);

  record_.Reset();
  if (ctx.tag_jump) AppendTagPrefix(ctx.tag_head, root.line, &record_);
  record_.Append(root.caller.View());  // the whole 32-character field
  if (!EmitChartLine(ctx, record_)) return Walker::End::kChartFailed;

  // A section's own entry comes first and its links follow under the same caller. Another caller
  // here means the root has no links; the note goes to the console and not into the chart file.
  if (!(table.entry(root_index + 1).caller == root.caller)) {
    ctx.console->Line(sjis::kMainOnly);
    return Walker::End::kDone;
  }
  walker_.StartAt(table, root_index + 1);
  return walker_.Walk(ctx);
}

}  // namespace trevica
