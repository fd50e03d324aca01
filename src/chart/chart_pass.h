// The chart pass of one source file into its open chart file: reports the
// link statistics, writes the heading line, closes the link table with the
// end marker, marks the roots and charts each of them in table order: the
// root's line, then either the note that it performs and calls nothing or
// the walk of its tree.
#ifndef TREVICA_CHART_CHART_PASS_H_
#define TREVICA_CHART_CHART_PASS_H_

#include <string_view>

#include "chart/chart_lines.h"
#include "chart/chart_record.h"
#include "chart/walk.h"

namespace trevica {

class ChartWriter;
class Console;
class HideFilter;
class LinkTable;

class ChartPass {
 public:
  enum class Outcome { kCharted, kInvalidSource, kDepthLimit, kChartFailed };

  ChartPass(const HideFilter& hide, bool tag_jump, Console* console)
      : hide_(hide), tag_jump_(tag_jump), console_(console) {}

  // --brief: each section expanded once per chart.
  void set_brief(bool brief) { brief_ = brief; }

  // Every node line built in full (Walker::set_plain_lines); for tests.
  void set_plain_lines(bool plain) { walker_.set_plain_lines(plain); }

  // Runs the chart pass into |writer|, whose chart file is open; whoever
  // opened it closes it.
  Outcome Run(LinkTable* table, std::string_view source_name,
              ChartWriter* writer);

 private:
  // Charts the root whose section begins at link entry |root_index|.
  Walker::End ChartRoot(const ChartContext& ctx, int root_index);

  const HideFilter& hide_;
  bool tag_jump_;
  bool brief_ = false;
  Console* console_;
  Walker walker_;  // its hide-below level lasts for the whole run
  ChartRecord record_;
  char tag_head_[ChartRecord::kSize];
};

}  // namespace trevica

#endif  // TREVICA_CHART_CHART_PASS_H_
