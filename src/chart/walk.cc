#include "chart/walk.h"

#include <cstring>

#include "chart/chart_writer.h"
#include "core/hide_filter.h"
#include "legacy/link_table.h"
#include "textio/console.h"
#include "textio/sjis_text.h"

namespace trevica {

namespace {
constexpr std::string_view kBlankColumn = "  ";
constexpr std::string_view kIndentGap = "   ";
constexpr std::string_view kDepthLimitMessage =
    " Interrupted this process. Because this program exceed the "
    "hierarchical depth limit (max 20).";
// A node's connector and bar, as a block that AppendShort can move.
struct ConnectorBlock {
  char bytes[ChartRecord::kShortPiece];
};
constexpr ConnectorBlock MakeConnectorBlock(std::string_view connector) {
  ConnectorBlock b{};
  for (char& c : b.bytes) c = ' ';
  for (std::size_t i = 0; i < connector.size(); ++i) b.bytes[i] = connector[i];
  for (std::size_t i = 0; i < sjis::kBar.size(); ++i)
    b.bytes[connector.size() + i] = sjis::kBar[i];
  return b;
}
constexpr ConnectorBlock kBranchBar = MakeConnectorBlock(sjis::kBranch);
constexpr ConnectorBlock kLastBranchBar = MakeConnectorBlock(sjis::kLastBranch);
constexpr std::size_t kConnectorBarSize = 4;
// "00012  ": a five-digit tag line number and its two spaces.
constexpr std::size_t kTagNumberWidth = 7;

static_assert(sjis::kBranch.size() + sjis::kBar.size() == kConnectorBarSize &&
              sjis::kLastBranch.size() == sjis::kBranch.size());
static_assert(sjis::kVertical.size() == 2 && kBlankColumn.size() == 2 &&
              2 + kIndentGap.size() == Walker::kIndentWidth);
static_assert(kConnectorBarSize + sizeof(Name) + 4 <= Walker::kPieceBlock);
}  // namespace

void Walker::Load(const LinkTable& table, int level, int index) {
  Frame& f = frames_[level];
  const LinkEntry& e = table.entry(index);
  f.link_index = index;
  f.parent_id = table.CallerId(index);
  f.link = &e;
  // Look-ahead: "├" when the next entry has the same caller.
  f.connector = table.CallerId(index + 1) == f.parent_id ? sjis::kBranch
                                                         : sjis::kLastBranch;
}

void Walker::ForgetDrawings() {
  for (std::uint32_t& line : first_drawn_) line = 0;
}

void Walker::MakePiece(const ChartContext& ctx, int index, NodePiece* piece) {
  const LinkTable& table = *ctx.table;
  const LinkEntry& e = table.entry(index);
  // A section of this source has entries of its own.
  const int found = table.SectionOfCallee(index);
  piece->section = found;
  // A section that performs or calls something is gone down into.
  piece->go_down = found && table.CallerId(found + 1) == table.CallerId(found);
  piece->hides_lower = ctx.hide->HidesLowerRanks(e.callee);

  std::uint64_t line = found ? table.entry(found).line : e.line;
  piece->five_digits = line < 100000;
  if (piece->five_digits) {
    for (int k = 4; k >= 0; --k) {
      piece->number[k] = static_cast<char>('0' + line % 10);
      line /= 10;
    }
  }

  std::memset(piece->text, ' ', sizeof piece->text);
  std::size_t n = 0;
  auto put = [&](std::string_view bytes) {
    n += bytes.copy(piece->text + n, bytes.size());
  };
  put(table.CallerId(index + 1) == table.CallerId(index) ? sjis::kBranch
                                                         : sjis::kLastBranch);
  put(sjis::kBar);
  put(e.callee.UpToSpace());
  if (e.repeat > 0) put(MakeRepeatSuffix(e.repeat).view());
  piece->size = static_cast<std::uint8_t>(n);
}

void Walker::Prepare(const ChartContext& ctx) {
  const int count = ctx.table->link_count();
  for (int i = 1; i <= count; ++i) MakePiece(ctx, i, &pieces_[i]);
  pieces_made_ = count;
}

void Walker::StartAt(const LinkTable& table, int index) {
  level_ = 1;
  Load(table, 1, index);
}

void Walker::BuildPlainLine(const ChartContext& ctx, const Frame& f,
                            std::size_t head) {
  const LinkTable& table = *ctx.table;
  int found = table.SectionOfCallee(f.link_index);
  record_.ResetKeeping(head);
  if (ctx.tag_jump)
    AppendTagLineNumber(found ? table.entry(found).line : f.link->line,
                        &record_);
  record_.AppendShort(indent_,
                      static_cast<std::size_t>(level_ - 1) * kIndentWidth);
  // A node's own connector is "├" or "└".
  record_.AppendShort(f.connector == sjis::kBranch ? kBranchBar.bytes
                                                   : kLastBranchBar.bytes,
                      kConnectorBarSize);
  const Name& node = f.link->callee;
  record_.AppendShort(node.data(), node.UpToSpace().size());
  if (f.link->repeat > 0)
    record_.Append(MakeRepeatSuffix(f.link->repeat).view());
}

Walker::End Walker::Walk(const ChartContext& ctx) {
  const LinkTable& table = *ctx.table;
  // Every node line starts with the same tag head; it stays in the record.
  record_.Reset();
  if (ctx.tag_jump) record_.Append(ctx.tag_head);
  const std::size_t head = record_.size();
  // Where the indentation begins when the line number has five digits.
  const std::size_t indent_at = head + (ctx.tag_jump ? kTagNumberWidth : 0);
  // The record holds the last node line with a five-digit line number (or
  // none) and its indentation in place: the next line needs only its
  // number and its own piece written over it.
  bool reusable = false;
  NodePiece spare;
  for (;;) {
    Frame& f = frames_[level_];
    const NodePiece* piece = &pieces_[f.link_index];
    if (static_cast<unsigned>(f.link_index - 1) >=
        static_cast<unsigned>(pieces_made_)) {
      MakePiece(ctx, f.link_index, &spare);
      piece = &spare;
    }

    const std::size_t at =
        indent_at + static_cast<std::size_t>(level_ - 1) * kIndentWidth;
    const bool five_digits = !ctx.tag_jump || piece->five_digits;
    if (reusable && five_digits && at + piece->size <= ChartRecord::kSize) {
      if (ctx.tag_jump) record_.Overwrite(head, piece->number, 5);
      record_.ReplaceFrom<kPieceBlock>(at, piece->text, piece->size);
    } else {
      BuildPlainLine(ctx, f, head);
      reusable = five_digits && !plain_lines_;
    }

    const int found = piece->section;
    bool go_down = piece->go_down;
    std::uint32_t drawn = 0;
    if (ctx.brief && go_down) {
      drawn = first_drawn_[found];
      if (drawn != 0) {
        // Drawn once already: this line refers to that one.
        AppendSeeReference(drawn, &record_);
        go_down = false;
      }
    }

    // Emit it, unless a ".L" section above suppresses it.
    if (static_cast<unsigned>(level_) <= hide_below_) {
      if (!EmitChartLine(ctx, record_)) return End::kChartFailed;
      if (ctx.brief && go_down) first_drawn_[found] = ctx.writer->line_count();
      hide_below_ =
          piece->hides_lower ? static_cast<unsigned>(level_) : kNoHiding;
    }

    if (go_down) {
      f.connector =
          f.connector == sjis::kBranch ? sjis::kVertical : kBlankColumn;
      char* column =
          indent_ + static_cast<std::size_t>(level_ - 1) * kIndentWidth;
      f.connector.copy(column, 2);
      kIndentGap.copy(column + 2, kIndentGap.size());
      // The same column over this line's connector, for the lines below.
      if (reusable) {
        if (at + kIndentWidth <= record_.size())
          record_.Overwrite(at, column, kIndentWidth);
        else
          reusable = false;
      }
      if (++level_ > kDepthLimit) {
        ctx.console->Line(kDepthLimitMessage);
        return End::kDepthLimit;
      }
      Load(table, level_, found + 1);
      continue;
    }

    // Next link of the same caller, going up as callers run out.
    for (;;) {
      Frame& g = frames_[level_];
      int next = g.link_index + 1;
      if (table.CallerId(next) == g.parent_id) {
        Load(table, level_, next);
        break;
      }
      if (--level_ == 0) return End::kDone;
    }
  }
}

}  // namespace trevica
