// The chart pass of one source file: creates the chart file, reports the
// link statistics, writes the heading line, closes the link table with the
// end marker, marks the roots and charts each of them in table order.
#ifndef TREVICA_CHART_CHART_PASS_H_
#define TREVICA_CHART_CHART_PASS_H_

#include <string>
#include <string_view>

#include "chart/chart_record.h"
#include "chart/chart_writer.h"
#include "chart/walk.h"

namespace trevica {

class Console;
class FileSystem;
class HideFilter;
class LinkTable;

class ChartPass {
 public:
  enum class Outcome { kCharted, kInvalidSource, kDepthLimit, kChartFailed };

  ChartPass(const HideFilter& hide, bool tag_jump, Console* console)
      : hide_(hide), tag_jump_(tag_jump), console_(console) {}

  // Runs the chart pass into |writer|, which creates |chart_path|. The
  // driver closes the writer afterwards.
  Outcome Run(LinkTable* table, std::string_view source_name, FileSystem* fs,
              const std::string& chart_path, ChartWriter* writer);

 private:
  const HideFilter& hide_;
  bool tag_jump_;
  Console* console_;
  Walker walker_;  // its hide-below level lasts for the whole run
  ChartRecord record_;
  char tag_head_[ChartRecord::kSize];
};

}  // namespace trevica

#endif  // TREVICA_CHART_CHART_PASS_H_
