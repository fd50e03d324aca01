// Where control goes in a program of the --modern reading: which units
// let control fall into the next one, and which are reached at all from
// the program's starts, following PERFORM and SORT ranges to their
// return points, GO TO, ALTER, CICS handlers and SQL WHENEVER labels.
// Where it cannot be exact it errs toward "reachable", never toward
// "unreachable".
#ifndef TREVICA_CORE_PROGRAM_FLOW_H_
#define TREVICA_CORE_PROGRAM_FLOW_H_

#include <cstddef>

#include "core/program_model.h"

namespace trevica {

// Sets every unit's falls_through and reachable from the units' flow bits
// (UnitFlow), the links and the SQL handlers, and leaves flow_exact false
// when the analysis is not exact: the program was read as approximate
// already, a target of a PERFORM, SORT, GO TO, ALTER or handler names no
// unit (then every unit is reachable), or the (unit, return point) pairs
// the analysis visits would pass |bound_factor| x (units + links), when it
// is run again with return points ignored, which only makes more units
// reachable.
void FindFlow(Program* program, std::size_t bound_factor = 4);

}  // namespace trevica

#endif  // TREVICA_CORE_PROGRAM_FLOW_H_
