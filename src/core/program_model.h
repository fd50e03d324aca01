// The structure of the programs of one source file, as every writer reads
// it: the units (sections, paragraphs, the entry of a program), the links
// between them (PERFORM, CALL, CICS LINK/XCTL, SORT procedures) and the
// roots of the chart. Both reading modes fill it; the chart of --modern,
// the JSON and the graph writers read it.
#ifndef TREVICA_CORE_PROGRAM_MODEL_H_
#define TREVICA_CORE_PROGRAM_MODEL_H_

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/name_store.h"

namespace trevica {

enum class UnitKind { kSection, kParagraph, kEntry };
enum class LinkVerb {
  kPerform,
  kCall,
  kCicsLink,
  kCicsXctl,
  kSort,
  kGoto,        // GO TO, and SQL WHENEVER ... GO TO
  kAlter,       // from the altered paragraph to where it now goes
  kCicsHandle,  // EXEC CICS HANDLE CONDITION, AID or ABEND LABEL
};

// The names the JSON document uses.
constexpr std::string_view UnitKindName(UnitKind kind) {
  switch (kind) {
    case UnitKind::kSection:
      return "section";
    case UnitKind::kParagraph:
      return "paragraph";
    case UnitKind::kEntry:
      return "entry";
  }
  return "section";
}
constexpr std::string_view LinkVerbName(LinkVerb verb) {
  switch (verb) {
    case LinkVerb::kPerform:
      return "perform";
    case LinkVerb::kCall:
      return "call";
    case LinkVerb::kCicsLink:
      return "cics-link";
    case LinkVerb::kCicsXctl:
      return "cics-xctl";
    case LinkVerb::kSort:
      return "sort";
    case LinkVerb::kGoto:
      return "goto";
    case LinkVerb::kAlter:
      return "alter";
    case LinkVerb::kCicsHandle:
      return "cics-handle";
  }
  return "perform";
}
// CALL and CICS links reach another program; PERFORM and SORT a unit.
constexpr bool CallsProgram(LinkVerb verb) {
  return verb == LinkVerb::kCall || verb == LinkVerb::kCicsLink ||
         verb == LinkVerb::kCicsXctl;
}

// Control goes to these links' targets and does not come back.
constexpr bool JumpsTo(LinkVerb verb) {
  return verb == LinkVerb::kGoto || verb == LinkVerb::kAlter ||
         verb == LinkVerb::kCicsHandle;
}

// What the --modern reading found of where control goes in a unit
// (Unit::flow), a bit each.
struct UnitFlow {
  enum : std::uint16_t {
    // At the unit's top level, after its last ENTRY statement: GO TO,
    // STOP RUN, GOBACK, EXIT METHOD or FUNCTION, CICS RETURN or XCTL.
    kTransfers = 1,
    kExitProgram = 2,  // EXIT PROGRAM there (a transfer in some programs)
    kExitSection = 4,  // EXIT SECTION there
    kEntry = 8,        // an ENTRY statement
    kSql = 16,         // an EXEC SQL statement other than WHENEVER
    kStart = 32,       // the first unit after a PROCEDURE DIVISION header
                       // or after the DECLARATIVES
    kDeclarative = 64,
    kStatements = 128,  // a statement other than EXIT or CONTINUE
    // A section whose header has a parameter list or RETURNING: invoked
    // as a function.
    kInvoked = 256,
  };
};

struct Unit {
  std::string name;  // as written at its header
  UnitKind kind = UnitKind::kSection;
  std::uint64_t line = 0;  // the file line of its header
  int section = -1;        // a paragraph's section (a unit index); -1 outside
  // The file that holds its header: 0 for the source itself, else the
  // copybook FileModel::copybook_files[file - 1], |line| its line there.
  std::uint32_t file = 0;
  // Its body (a section's: its own statements, before its paragraphs) is
  // the single statement EXIT (--modern; the default mode's reading cannot
  // tell).
  bool exit_only = false;
  // Kept by --depth with children left out below it.
  bool cut = false;
  std::uint16_t flow = 0;  // UnitFlow bits; --modern only
  // Control may pass from its end into the next unit; the unit is reached
  // from a start of its program (core/program_flow.h).
  bool falls_through = true;
  bool reachable = true;
};

// An EXEC SQL WHENEVER ... GO TO: its label is reached when a reached
// unit of [first, last] holds the WHENEVER (|first|) or an EXEC SQL
// statement after it (UnitFlow::kSql).
struct SqlHandler {
  int to_unit = -1;
  int first = -1;
  int last = -1;
};

struct Link {
  // The target as first written in the program (a literal keeps its
  // quotes); every link to one name spells it the same way. The names
  // are kept in the program's |names| (or are literals).
  NameView to;
  NameView thru;  // the end of a THRU range, spelt as |to|; empty when none
  std::uint64_t line = 0;   // the file line that holds the target name
  int from = -1;            // the unit the statement is written in
  std::uint32_t count = 1;  // statements merged into this link
  int to_unit = -1;         // the unit |to| names in this program; -1 when none
  int thru_unit = -1;       // the unit |thru| names; -1 when none
  LinkVerb verb = LinkVerb::kPerform;
  std::uint32_t file = 0;  // of |line|, as Unit::file
};

// Where a program gives a data name the literal that a CALL or CICS link
// through the name may reach (--modern).
enum class ValueVia : std::uint8_t { kValue, kMove };
constexpr std::string_view ValueViaName(ValueVia via) {
  return via == ValueVia::kValue ? "value" : "move";
}

// One statement of a link that calls a program: the line that holds its
// target name.
struct CallSite {
  std::uint64_t line = 0;
  std::uint32_t file = 0;  // of |line|, as Unit::file
};

// A literal the program gives the data name a call goes through.
struct NameValue {
  // As first written, quotes and all; kept in the program's |names|. Only
  // alphanumeric literals that may name a program (core/names.h,
  // ProgramNameLiteral), one per text compared as SameName compares names.
  NameView literal;
  // kValue when the VALUE clause of the name's own data description entry
  // gives it, else kMove (a MOVE of it to the name).
  ValueVia via = ValueVia::kValue;
  // Set across the programs of a run, as Program::link_programs: the
  // program of the run the literal names; empty when none.
  NameView program;
};

// A CALL, CICS LINK or CICS XCTL link of a program (--modern).
struct ProgramCall {
  int link = -1;  // its index in Program::links
  // Its target is a data name, not a literal: the call reaches what the
  // program gives the name (its first word alone; nothing through groups,
  // REDEFINES, other names, nor from another program).
  bool through_name = false;
  // When |through_name|: the literals the name is given, in the order they
  // are first given; empty when none, the call then being unresolved.
  std::vector<NameValue> values;
  // Its statements (Link::count of them), in source order: the
  // Program::call_sites [first_site, first_site + site_count).
  std::uint32_t first_site = 0;
  std::uint32_t site_count = 0;
  bool unresolved() const { return through_name && values.empty(); }
};

struct Program {
  std::string name;       // its PROGRAM-ID; empty in legacy mode
  bool has_name = false;  // false in legacy mode (JSON null)
  // --modern: the line of its PROGRAM-ID (or of its PROCEDURE DIVISION
  // when it has none), in the source file.
  std::uint64_t line = 0;
  std::vector<Unit> units;  // in source order
  std::vector<Link> links;  // in the order of their first statement
  std::vector<int> roots;   // unit indices, in chart order
  // Set across the programs of a run, one per link: the program a CALL or
  // CICS link reaches (its PROGRAM-ID or its file's base name), empty when
  // none. Empty until then.
  std::vector<NameView> link_programs;
  // What link_programs holds for link |i|; empty before it is set.
  NameView link_program(std::size_t i) const {
    return i < link_programs.size() ? link_programs[i] : NameView();
  }
  // --modern: one per link that calls a program (CallsProgram), in link
  // order; empty in legacy mode.
  std::vector<ProgramCall> calls;
  // The entry of |calls| for link |i|; null when it has none.
  const ProgramCall* call_of(std::size_t i) const;
  // The sites of every call, a run for each, in the order of |calls|.
  std::vector<CallSite> call_sites;
  std::span<const CallSite> sites_of(const ProgramCall& call) const {
    return std::span<const CallSite>(call_sites)
        .subspan(call.first_site, call.site_count);
  }
  // The bytes of the links' names; shared by the copies of the program.
  std::shared_ptr<NameStore> names = std::make_shared<NameStore>();
  // Every name the links spell is kept once: links whose |to| (or |thru|)
  // are the same bytes view the very same bytes. Both readers make their
  // programs so; the expansion of nodes then tells names apart by where
  // they lie.
  bool names_kept_once = false;
  // --modern: whether the reachability of its units is exact, or they
  // are all taken as reachable since the reading missed some procedure
  // text or the analysis was cut short (core/program_flow.h).
  bool flow_exact = true;
  // EXIT PROGRAM returns: the program has a LINKAGE SECTION, a PROCEDURE
  // DIVISION USING, or is nested.
  bool exit_program_returns = false;
  std::vector<SqlHandler> sql_handlers;
};

enum class FileStatus {
  kCharted,
  kInvalid,
  kNotOpen,
  kReadError,
  kOverflow,
  kDepthLimit,
};
constexpr std::string_view FileStatusName(FileStatus status) {
  switch (status) {
    case FileStatus::kCharted:
      return "charted";
    case FileStatus::kInvalid:
      return "invalid";
    case FileStatus::kNotOpen:
      return "not-open";
    case FileStatus::kReadError:
      return "read-error";
    case FileStatus::kOverflow:
      return "overflow";
    case FileStatus::kDepthLimit:
      return "depth-limit";
  }
  return "charted";
}

enum class ReadingMode { kLegacy, kModern };

// The bytes of the names of a file: Shift-JIS (code page 932), as every
// legacy name and every source that is not UTF-8, or UTF-8.
enum class TextEncoding { kCp932, kUtf8 };

// A COPY statement met in reading a file (--modern).
struct CopyStatement {
  std::string name;     // as written, a literal without its quotes
  std::string library;  // OF/IN library, likewise; empty when none
  bool has_library = false;
  std::uint64_t line = 0;  // of its word COPY
  std::uint32_t file = 0;  // the file holding it, as Unit::file
  bool found = false;
  std::string path;  // the copybook's path, when found
};

// A note on standard error about a file's reading, shown at the file's
// turn in the run; one whose |once| is not empty is shown once per run for
// each |once|.
struct FileNote {
  std::string text;
  std::string once;
};

struct FileModel {
  std::string source;  // the source path as shown (prefix as typed + name)
  std::string chart;   // the chart file name; empty when |has_chart| is false
  bool has_chart = false;
  FileStatus status = FileStatus::kCharted;
  TextEncoding encoding = TextEncoding::kCp932;  // of every name below
  std::vector<Program> programs;
  // The copybooks its units and links come from, as Unit::file counts
  // them (the path as found), and every COPY statement met, depth first.
  std::vector<std::string> copybook_files;
  std::vector<CopyStatement> copybooks;
  std::vector<FileNote> notes;
};

// Everything one run charted, for the writers that need the whole run.
struct RunModel {
  ReadingMode mode = ReadingMode::kLegacy;
  std::vector<FileModel> files;
};

inline const ProgramCall* Program::call_of(std::size_t i) const {
  std::size_t lo = 0, hi = calls.size();
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (static_cast<std::size_t>(calls[mid].link) < i)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo < calls.size() && static_cast<std::size_t>(calls[lo].link) == i
             ? &calls[lo]
             : nullptr;
}

}  // namespace trevica

#endif  // TREVICA_CORE_PROGRAM_MODEL_H_
