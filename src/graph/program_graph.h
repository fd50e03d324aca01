// The programs of a run, and the jobs and procedures of its JCL, as one
// graph of who starts whom: the common ground of the program-level JSON,
// DOT, Mermaid and SVG and of the program-level callers view. Every text
// is UTF-8.
#ifndef TREVICA_GRAPH_PROGRAM_GRAPH_H_
#define TREVICA_GRAPH_PROGRAM_GRAPH_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/program_model.h"
#include "jcl/jcl_model.h"

namespace trevica {

// A member of JCL of the run, at its place among the run's files.
struct JclFile {
  std::size_t file = 0;  // its index among RunModel::files (a placeholder)
  std::string source;    // as shown
  JclMember member;
};

enum class ProgramNodeKind { kProgram, kExternal, kJob, kProc };

constexpr std::string_view ProgramNodeKindName(ProgramNodeKind kind) {
  switch (kind) {
    case ProgramNodeKind::kProgram:
      return "program";
    case ProgramNodeKind::kExternal:
      return "external";
    case ProgramNodeKind::kJob:
      return "job";
    case ProgramNodeKind::kProc:
      return "proc";
  }
  return "program";
}

struct ProgramNode {
  std::string name;  // upper case, no quotes
  ProgramNodeKind kind = ProgramNodeKind::kProgram;
  std::string source;      // of its first definition; empty for an external
  std::uint64_t line = 0;  // likewise
};

struct ProgramSite {
  // The file and the JCL step, as indices of ProgramGraph::texts (the step
  // 0 when there is none, null), so that a graph of many sites keeps each
  // path once.
  std::uint32_t file = 0;
  std::uint32_t step = 0;
  std::uint64_t line = 0;
  std::uint32_t order = 0;  // the file's place in the run's walk order
};

// How a call through a data name was resolved: empty (null) for a call
// that names its target itself, "value" or "move".
struct ProgramEdge {
  int from = -1;
  int to = -1;
  std::string verb;
  std::string via;
  std::vector<ProgramSite> sites;  // in walk order, then line
};

struct UnresolvedCall {
  std::string from;
  std::string name;
  ProgramSite site;
};

struct ProgramGraph {
  // Programs, jobs and procedures in walk order, then line; then the
  // externals in the byte order of their names.
  std::vector<ProgramNode> nodes;
  std::vector<ProgramEdge> calls;  // by their first site
  std::vector<UnresolvedCall> unresolved;
  // The paths and steps the sites name; texts[0] is empty.
  std::vector<std::string> texts{std::string()};
};

// Lets go of what the program graph does not read of |file|: the units,
// the roots, every link but CALL and CICS LINK and XCTL and the COPY
// statements. A run that draws only the program graph keeps
// its files so, and its memory grows with programs and calls, not with
// the sizes of the files.
void KeepOnlyProgramCalls(FileModel* file);

// The graph of |run| and its JCL |jcl| (in the order of their files).
// Nodes are one per (name, kind): programs of one name in several files
// are one node, with the source and line of the first; their calls are
// the union.
ProgramGraph BuildProgramGraph(const RunModel& run,
                               const std::vector<JclFile>& jcl);

}  // namespace trevica

#endif  // TREVICA_GRAPH_PROGRAM_GRAPH_H_
