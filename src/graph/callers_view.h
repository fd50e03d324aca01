// --callers=NAME: the reverse tree of NAME in every charted program that
// has it, on the console. NAME stands at the root; below it every unit
// whose PERFORM, CALL, CICS link or SORT reaches it; below each of those
// the units that reach them, and so on up to units that nothing reaches.
//
// How a unit is reached:
// - by a link that names it (its to_unit), or, for a THRU range, by a
//   link whose range runs through it: the sections of a range of
//   sections, the paragraphs of a range of paragraphs;
// - a paragraph inside a section also by its section, since performing a
//   section runs its paragraphs: the section is shown below the paragraph
//   (tagged with the section's header line) and the section's own callers
//   below it. So the tree of a paragraph shows both the units that perform
//   it and the way in through its section.
// - a callee without a unit (a called program, a paragraph the legacy
//   table does not know) by the links that name it; a call through a data
//   name given literals (ProgramCall::values) names each literal instead
//   of the data name;
// - a root of a program by every CALL, CICS LINK and CICS XCTL of the run
//   that reaches that program (Program::link_programs, or the literals a
//   call through a data name is given): the chain goes on
//   in the calling program, whose line says which program it is ("(in
//   PROG, FILE)"; under /T the tag prefix names the calling file, "(in
//   PROG)" in --modern). A program already on the path is marked "(R)"
//   and not followed again.
// Lines are built like the chart's: the tag prefix under /T (with the line
// of the PERFORM or CALL; the header line for the root and for a section
// shown as a paragraph's way in), the indentation and connectors, the
// repeat suffix from the link's count, and "(R)" after a unit that is
// already on the path from the root, which is not followed again. A name
// hidden with ".L" keeps its line but nothing is shown below it. The
// callers of a unit are listed once per view: a later line for it that
// would list them again ends in " [see NNNNN]", the number (at least five
// digits) of the line that did, counting the view's lines from 1 at its
// first heading; so the view grows with the program, never exponentially.
// In --modern a line is never cut (in the default mode it is cut where a
// chart line ends), and the indentation stops growing at level 100: a
// line deeper than that is drawn at its indentation and ends in
// " [level N]", so that a chain of n callers shows in lines of bounded
// length.
#ifndef TREVICA_GRAPH_CALLERS_VIEW_H_
#define TREVICA_GRAPH_CALLERS_VIEW_H_

#include <functional>
#include <string_view>

#include "core/program_model.h"

namespace trevica {

class Console;

struct CallersOptions {
  bool tag_jump = false;
  // Names whose lower ranks are hidden (".L"); null for none.
  std::function<bool(std::string_view)> hides_lower_ranks;
  // --depth: the levels above the name that are shown (the name is level
  // 0); a line at the last of them that has callers ends in " ...". -1
  // for all.
  int depth = -1;
};

// Shows the tree of |name| for every program of |run| that has a unit or a
// callee of that name (compared exactly in legacy mode, as SameName in
// modern mode), each after a line naming the file and program; a |name|
// without quotes that no unit of a program has also names a called
// program written with either quote ('NAME' or "NAME"). When no
// program has it, shows one line saying so on standard error and returns
// false, for the driver to end with exit status 1.
bool ShowCallers(const RunModel& run, std::string_view name,
                 const CallersOptions& options, Console* console);

}  // namespace trevica

#endif  // TREVICA_GRAPH_CALLERS_VIEW_H_
