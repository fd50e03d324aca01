// The whole run as one JSON document: every file with its status and
// chart file, every program with its units, links and roots. UTF-8.
#ifndef TREVICA_GRAPH_JSON_WRITER_H_
#define TREVICA_GRAPH_JSON_WRITER_H_

#include <string>
#include <string_view>

#include "core/program_model.h"

namespace trevica {

// The document, one unit or link per line.
std::string RunJson(const RunModel& run);

// Appends |text|, which is UTF-8, as a JSON string with its quotes.
void AppendJsonString(std::string_view text, std::string* out);

}  // namespace trevica

#endif  // TREVICA_GRAPH_JSON_WRITER_H_
