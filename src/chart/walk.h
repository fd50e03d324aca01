// The hierarchy walk: draws the tree below one root, depth first in link
// table order, as one loop over a fixed frame table.
#ifndef TREVICA_CHART_WALK_H_
#define TREVICA_CHART_WALK_H_

#include <cstdint>
#include <string_view>

#include "chart/chart_lines.h"
#include "legacy/link_table_capacity.h"
#include "textio/field.h"

namespace trevica {

struct LinkEntry;

class Walker {
 public:
  static constexpr int kFrames = 100;
  static constexpr int kDepthLimit = 20;
  static constexpr unsigned kNoHiding = 999;
  // Each level's connector column and gap, as the lines below it show them.
  static constexpr std::size_t kIndentWidth = 5;

  enum class End { kDone, kDepthLimit, kChartFailed };

  struct Frame {
    int link_index = 0;
    int parent_id = 0;  // the table's number for the calling section
    const LinkEntry* link = nullptr;  // its callee is the node
    std::string_view connector;       // "├", "└", then "│" or two spaces
  };

  // A node line's connector and bar, the callee's name up to its first
  // space and the repeat suffix fit in this many bytes.
  static constexpr std::size_t kPieceBlock = 48;

  // Makes what each link of |ctx|'s table shows on its node line; called
  // once per chart, before the first walk.
  void Prepare(const ChartContext& ctx);

  // Fills frame 1 from link entry |index| of the table; the walk starts
  // there at level 1.
  void StartAt(const LinkTable& table, int index);

  // Walks from frame 1 until the tree is done or the depth limit is met.
  End Walk(const ChartContext& ctx);

  // --brief: no section has been drawn in this chart yet.
  void ForgetDrawings();

  // Lines deeper than this level are suppressed; it lives for the whole run.
  unsigned hide_below() const { return hide_below_; }

  // Builds every node line in full from the link table, instead of from
  // the pieces made by Prepare over the line before it; for tests, which
  // compare the two.
  void set_plain_lines(bool plain) { plain_lines_ = plain; }

 private:
  // What a link shows and does wherever the walk meets it.
  struct NodePiece {
    // The connector and bar, the callee's name up to its first space and
    // the repeat suffix, then spaces to the end of the block.
    char text[kPieceBlock];
    char number[5];  // the tag line number, when it has five digits
    bool five_digits;
    std::uint8_t size;  // of the text before the spaces
    bool go_down;       // a section of this source with links of its own
    bool hides_lower;   // named by /H with ".L"
    int section;        // the entry that begins the callee's section, or 0
  };

  void Load(const LinkTable& table, int level, int index);
  static void MakePiece(const ChartContext& ctx, int index, NodePiece* piece);
  // The node line of frame |f| in record_, every piece appended anew after
  // the first |head| bytes.
  void BuildPlainLine(const ChartContext& ctx, const Frame& f,
                      std::size_t head);

  Frame frames_[kFrames + 1];  // indexed by level, 1 to kFrames
  // The indentation of a line at level n is the first (n - 1) columns of
  // this: column k is written when the walk goes down from level k.
  char indent_[kFrames * kIndentWidth];
  int level_ = 0;
  unsigned hide_below_ = kNoHiding;
  // --brief: the chart line on which each section (by the entry that
  // begins it) was first drawn and expanded; 0 while it was not.
  std::uint32_t first_drawn_[kLinkTableCapacity + 2];
  // Made by Prepare for entries 1 to pieces_made_.
  NodePiece pieces_[kLinkTableCapacity + 2];
  int pieces_made_ = 0;
  bool plain_lines_ = false;
  ChartRecord record_;
};

}  // namespace trevica

#endif  // TREVICA_CHART_WALK_H_
