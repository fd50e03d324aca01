// The chart of --modern: for every program of a source file its heading
// line, then one tree per root, drawn with the legacy chart's connectors,
// indentation, repeat suffixes and tag prefix, without its line cut, name
// cut or depth limit. Each unit (or THRU range) is expanded once per chart
// file; a later node for it refers to that line ("[see NNNNN]"), and a node
// already on the path from its root is marked "(R)".
#ifndef TREVICA_CHART_MODERN_CHART_H_
#define TREVICA_CHART_MODERN_CHART_H_

#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_writer.h"
#include "core/hide_filter.h"
#include "core/program_model.h"

namespace trevica {

class Console;

// The chart file, written a whole line at a time (ChartWriter::WriteLine);
// its line count numbers the lines for the "[see NNNNN]" references.
using ChartTextWriter = ChartWriter;

struct ModernChartOptions {
  bool tag_jump = false;  // /T
  // /H:name.L names: the name's line is drawn, nothing below it. Asked for
  // every node, roots included, names compared without regard to case.
  std::vector<std::string> lower_ranks;
  // /H:"A THRU B.L": the line of the node of PERFORM A THRU B is drawn,
  // nothing below it.
  std::vector<HiddenNames::Range> lower_ranges;
};

// Writes every program's heading and trees of |file| to |writer| (an open
// chart file) and shows each line on |console|. False when the chart file
// failed (the caller reports the fatal error).
bool WriteModernChart(const FileModel& file, std::string_view source_name,
                      const ModernChartOptions& options, Console* console,
                      ChartTextWriter* writer);

}  // namespace trevica

#endif  // TREVICA_CHART_MODERN_CHART_H_
