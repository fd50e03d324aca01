// The report of --unreachable: the units of each program that control
// never reaches, one line each, in the FILE:LINE: form that editors and
// vim's quickfix read.
#ifndef TREVICA_GRAPH_UNREACHABLE_REPORT_H_
#define TREVICA_GRAPH_UNREACHABLE_REPORT_H_

#include <string>

#include "core/program_model.h"

namespace trevica {

// Per program of the run, in source order: "FILE:LINE: flow of PROGRAM is
// approximate; ..." first when its flow is not exact, then a line per
// unreachable section or paragraph that holds a statement other than EXIT
// or CONTINUE ("FILE:LINE: unreachable section NAME", LINE its header's).
// FILE is the source as given, or the copybook that holds the header.
std::string UnreachableReport(const RunModel& run);

}  // namespace trevica

#endif  // TREVICA_GRAPH_UNREACHABLE_REPORT_H_
