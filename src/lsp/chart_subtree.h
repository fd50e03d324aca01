// The lines of the --modern chart below one unit, as the hover shows them:
// the chart of the unit's program drawn in memory, the unit's node (where
// it is expanded) and the lines under it.
#ifndef TREVICA_LSP_CHART_SUBTREE_H_
#define TREVICA_LSP_CHART_SUBTREE_H_

#include <cstddef>
#include <string>
#include <vector>

#include "core/program_model.h"

namespace trevica {

// At most |most| lines in UTF-8, the unit's node first, without the
// connectors before it; empty when the chart does not draw the unit.
std::vector<std::string> ChartSubtree(const FileModel& file, int program,
                                      int unit, std::size_t most);

}  // namespace trevica

#endif  // TREVICA_LSP_CHART_SUBTREE_H_
