// The programs of one run calling each other: a CALL or CICS LINK/XCTL
// whose target is a literal naming a program charted in the same run, or
// a data name the program gives such a literal (ProgramCall::values). This
// is the one rule that fills Program::link_programs and NameValue::program;
// the writers and views read what it filled.
#ifndef TREVICA_CORE_PROGRAM_LINKS_H_
#define TREVICA_CORE_PROGRAM_LINKS_H_

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/program_model.h"

namespace trevica {

// A program of the run as a CALL can name it.
struct ProgramRef {
  int file = -1;
  int program = -1;
  std::string name;  // its PROGRAM-ID in modern mode, else its file's base name
  // Where a call enters it: its entry unit (modern), else its first root;
  // -1 when it has neither.
  int entry = -1;
};

// The programs of a run by the names a literal may give them: in modern
// mode a PROGRAM-ID (compared as SameName does), and in both modes the
// base name of the source file (without directory and extension, ASCII
// letters without regard to case). A name given twice is the first
// program's.
class ProgramIndex {
 public:
  explicit ProgramIndex(const RunModel& run);

  // The program the literal |callee| (with its quotes) of a file in
  // |encoding| names; null when it is no literal or names none.
  const ProgramRef* FindCallee(std::string_view callee,
                               TextEncoding encoding) const;
  // The program whose ProgramRef::name is |name|, as LinkProgramsOfRun
  // stored it in Program::link_programs.
  const ProgramRef* FindProgram(std::string_view name) const;

 private:
  std::vector<ProgramRef> programs_;
  std::unordered_map<std::string, int> by_key_;
  std::unordered_map<std::string, int> by_name_;
};

// The base name of |path|: after its last "/" or "\", up to its last ".".
std::string_view SourceBaseName(std::string_view path);

// Sets Program::link_programs of every CALL, CICS LINK and CICS XCTL of
// |run| whose callee is a literal naming a program of the run to that
// program's ProgramRef::name, empty for every other link; and so the
// NameValue::program of every literal a call through a data name reaches.
void LinkProgramsOfRun(RunModel* run);

}  // namespace trevica

#endif  // TREVICA_CORE_PROGRAM_LINKS_H_
