// Chart roots: the line of one root section, then either the note that it
// performs and calls nothing or the walk of its tree.
#ifndef TREVICA_CHART_CHART_ROOTS_H_
#define TREVICA_CHART_CHART_ROOTS_H_

#include "chart/chart_lines.h"
#include "chart/walk.h"

namespace trevica {

// Charts the root whose section begins at link entry |root_index|.
Walker::End ChartRoot(const ChartContext& ctx, int root_index, Walker* walker,
                      ChartRecord* record);

}  // namespace trevica

#endif  // TREVICA_CHART_CHART_ROOTS_H_
