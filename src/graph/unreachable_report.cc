/*
 * Walks the programs of a run in order and writes a line for each unreached section or paragraph
 * that has statements, after a caution where the flow of a program is only approximate. Each
 * program takes two passes over its units: the first marks which have statements, the second
 * reports.
 */
#include "graph/unreachable_report.h"

#include <vector>

#include "graph/utf8_text.h"

namespace trevica {

std::string UnreachableReport(const RunModel& run) {
  std::string out;
  Utf8Text text;
  for (const FileModel& file : run.files) {
    const std::string source = Utf8Text::Valid(file.source);
    auto where = [&](std::uint32_t in, std::uint64_t line) {
      // Copybooks count from 1, so 2 names copybook_files[1]; 0, or a number past the list, falls
      // back to the source itself.
      if (in == 0 || in > file.copybook_files.size())
        out += source;
      else
        Utf8Text::AppendValid(file.copybook_files[in - 1], &out);
      out += ':' + std::to_string(line) + ": ";
    };
    for (const Program& program : file.programs) {
      if (!program.flow_exact) {
        where(0, program.line);
        out += "flow of " + text.Name(program.name, file.encoding) +
               " is approximate; units reported unreachable are, others may "
               "be too\n";
      }
      // A section counts with the statements of its paragraphs.
      const std::size_t n = program.units.size();
      std::vector<char> statements(n, 0);
      // Needs its own pass, since a section's mark may come from a paragraph later in the list.
      for (std::size_t u = 0; u < n; ++u) {
        const Unit& x = program.units[u];
        if (!(x.flow & UnitFlow::kStatements)) continue;
        statements[u] = 1;
        // A negative section means none; the upper bound keeps the write inside the vector.
        if (x.kind == UnitKind::kParagraph && x.section >= 0 &&
            static_cast<std::size_t>(x.section) < n)
          statements[static_cast<std::size_t>(x.section)] = 1;
      }
      for (std::size_t u = 0; u < n; ++u) {
        const Unit& x = program.units[u];
        if (x.reachable || !statements[u] || x.kind == UnitKind::kEntry)
          continue;
        where(x.file, x.line);
        out += x.kind == UnitKind::kSection ? "unreachable section "
                                            : "unreachable paragraph ";
        out += text.Name(x.name, file.encoding);
        out += '\n';
      }
    }
  }
  return out;
}

}  // namespace trevica
