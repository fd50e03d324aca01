// The link table of one source file as the program model that the JSON
// and graph writers read: its sections as units, its other entries as
// links, and the roots the legacy chart draws.
#ifndef TREVICA_LEGACY_LEGACY_MODEL_H_
#define TREVICA_LEGACY_LEGACY_MODEL_H_

#include "core/program_model.h"

namespace trevica {

class LinkTable;

// Fills |out| from |table|, before or after the chart pass closed it with
// the end marker: one unit per section entry (in table order, with the
// line of its header), one link per other entry in table order (count =
// repeats + 1, no THRU end, the verb of its first statement) and the roots
// in the order of the chart's root loop. The program has no name.
void LegacyProgramFromTable(const LinkTable& table, Program* out);

}  // namespace trevica

#endif  // TREVICA_LEGACY_LEGACY_MODEL_H_
