/*
 * Draws one root's line and, when the next table entry has the same caller, walks its tree, using
 * a walker and record that the caller owns and can reuse across roots.
 */
#include "chart/chart_roots.h"

#include "scan/link_table.h"
#include "textio/console.h"
#include "textio/sjis_text.h"

namespace trevica {

Walker::End ChartRoot(const ChartContext& ctx, int root_index, Walker* walker,
                      ChartRecord* record) {
  const LinkTable& table = *ctx.table;
  const LinkEntry& root = table.entry(root_index);

  record->Reset();
  if (ctx.tag_jump) AppendTagPrefix(ctx.tag_head, root.line, record);
  record->Append(root.caller.View());  // the whole 32-character field
  if (!EmitChartLine(ctx, *record)) return Walker::End::kChartFailed;

  // The table needs an entry after the root, even when the root is the last link.
  if (!(table.entry(root_index + 1).caller == root.caller)) {
    ctx.console->Line(sjis::kMainOnly);
    return Walker::End::kDone;
  }
  walker->StartAt(table, root_index + 1);
  return walker->Walk(ctx);
}

}  // namespace trevica
