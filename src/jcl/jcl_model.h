// What the JCL of a run says about programs: its jobs and procedures, and
// for each the programs and procedures its steps start.
#ifndef TREVICA_JCL_JCL_MODEL_H_
#define TREVICA_JCL_JCL_MODEL_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trevica {

enum class JclVerb {
  kExec,      // EXEC PGM=
  kExecProc,  // EXEC name, EXEC PROC=name
  kTsoRun,    // RUN PROGRAM(x) in the SYSTSIN of a TSO batch step
};

constexpr std::string_view JclVerbName(JclVerb verb) {
  switch (verb) {
    case JclVerb::kExec:
      return "exec";
    case JclVerb::kExecProc:
      return "exec-proc";
    case JclVerb::kTsoRun:
      return "tso-run";
  }
  return "exec";
}

// One program or procedure a step starts.
struct JclCall {
  std::string to;  // upper-cased; a value holding "&" as written
  JclVerb verb = JclVerb::kExec;
  std::uint64_t line = 0;  // the line that holds the name
  std::string step;        // the EXEC statement's label; empty when none
};

// A job (//name JOB) or a procedure (//name PROC ... PEND).
struct JclUnit {
  std::string name;  // upper-cased
  bool proc = false;
  std::uint64_t line = 0;      // of its JOB or PROC statement (or first step)
  std::vector<JclCall> calls;  // in the order of their lines
};

// One member of JCL.
struct JclMember {
  std::vector<JclUnit> units;  // in the order of their lines
  // What could not be read, each a line for standard error naming the
  // member and the line.
  std::vector<std::string> notes;
};

}  // namespace trevica

#endif  // TREVICA_JCL_JCL_MODEL_H_
