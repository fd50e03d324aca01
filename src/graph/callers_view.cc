#include "graph/callers_view.h"

#include <string>
#include <vector>

#include "chart/chart_lines.h"
#include "chart/chart_record.h"
#include "chart/subtree_filter.h"
#include "core/names.h"
#include "core/program_expansion.h"
#include "core/program_links.h"
#include "textio/console.h"
#include "textio/sjis_text.h"
#include "textio/utf8_to_cp932.h"

namespace trevica {

namespace {

// The console's text is Shift-JIS: the names of a UTF-8 source are
// converted, as the chart converts them.
std::string_view ConsoleText(std::string_view text, TextEncoding encoding,
                             std::string* buffer) {
  if (encoding != TextEncoding::kUtf8) return text;
  buffer->clear();
  Utf8ToCp932(text, buffer);
  return *buffer;
}

constexpr std::string_view kBlankColumn = "     ";
constexpr std::size_t kColumnBytes =
    kBlankColumn.size();  // as "│" and three spaces

// One line below a node: the unit that reaches it and how. Units are
// numbered across the run: those of each program after the programs'
// before it.
struct Caller {
  int unit = -1;
  std::uint64_t line = 0;   // the tag line
  std::uint32_t count = 1;  // statements; the repeat suffix shows count - 1
  LinkVerb verb = LinkVerb::kPerform;
};

// Calls |f| with each name the link |l| of |program| names as a callee
// without a unit: its target, or, for a call through a data name given
// literals, each of those literals instead.
template <typename F>
void ForEachCallee(const Program& program, std::size_t l, F f) {
  const Link& link = program.links[l];
  if (link.to_unit >= 0) return;
  const ProgramCall* call = program.call_of(l);
  if (call && call->through_name && !call->values.empty()) {
    for (const NameValue& value : call->values) f(value.literal);
    return;
  }
  f(link.to);
}

// Calls |f| with each program of the run the link |l| of |program|
// reaches (Program::link_programs, or the NameValue::program of each
// literal a call through a data name is given).
template <typename F>
void ForEachProgramReached(const Program& program, std::size_t l, F f) {
  const ProgramCall* call = program.call_of(l);
  if (call && call->through_name && !call->values.empty()) {
    for (const NameValue& value : call->values)
      if (!value.program.empty()) f(value.program);
    return;
  }
  if (const NameView reached = program.link_program(l); !reached.empty())
    f(reached);
}

// How a caller that jumps reaches the unit, after its name.
std::string_view JumpSuffix(LinkVerb verb) {
  switch (verb) {
    case LinkVerb::kGoto:
      return " (GO TO)";
    case LinkVerb::kAlter:
      return " (ALTER)";
    case LinkVerb::kCicsHandle:
      return " (HANDLE)";
    default:
      return {};
  }
}

// Who reaches each unit of a run: the links of its own program, and, for a
// root of a program, the CALL, CICS LINK and CICS XCTL of the run that
// reach that program.
class RunCallers {
 public:
  explicit RunCallers(const RunModel& run) {
    std::vector<std::vector<int>> first(run.files.size());
    for (std::size_t f = 0; f < run.files.size(); ++f) {
      first[f].resize(run.files[f].programs.size());
      for (std::size_t p = 0; p < run.files[f].programs.size(); ++p) {
        first[f][p] = static_cast<int>(progs_.size());
        Prog prog;
        prog.file = &run.files[f];
        prog.program = &run.files[f].programs[p];
        prog.base = units_;
        char buffer[ChartRecord::kSize];
        prog.tag_head = std::string(MakeTagHead(prog.file->source, buffer));
        units_ += static_cast<int>(prog.program->units.size());
        progs_.push_back(std::move(prog));
      }
    }
    prog_of_.resize(static_cast<std::size_t>(units_));
    callers_of_.resize(static_cast<std::size_t>(units_));
    calls_of_.resize(static_cast<std::size_t>(units_));
    for (std::size_t q = 0; q < progs_.size(); ++q) {
      const Program& program = *progs_[q].program;
      for (std::size_t u = 0; u < program.units.size(); ++u)
        prog_of_[static_cast<std::size_t>(progs_[q].base) + u] =
            static_cast<int>(q);
      AddOwnLinks(progs_[q]);
    }
    // The calls that reach a program of the run reach each of its roots.
    const ProgramIndex index(run);
    for (const Prog& caller : progs_) {
      const Program& program = *caller.program;
      const int units = static_cast<int>(program.units.size());
      for (std::size_t l = 0; l < program.links.size(); ++l) {
        const Link& link = program.links[l];
        if (link.from < 0 || link.from >= units) continue;
        ForEachProgramReached(program, l, [&](NameView reached) {
          const ProgramRef* target = index.FindProgram(reached);
          if (!target) return;
          const Prog& callee =
              progs_[static_cast<std::size_t>(first[static_cast<std::size_t>(
                  target->file)][static_cast<std::size_t>(target->program)])];
          const int base = callee.base;
          const Program& called = *callee.program;
          for (int root : called.roots)
            if (root >= 0 && root < static_cast<int>(called.units.size()))
              calls_of_[static_cast<std::size_t>(base + root)].push_back(
                  {caller.base + link.from, link.line, link.count});
        });
      }
    }
  }

  struct Prog {
    const FileModel* file = nullptr;
    const Program* program = nullptr;
    int base = 0;
    std::string tag_head;
  };
  int units() const { return units_; }
  const std::vector<Prog>& progs() const { return progs_; }
  int ProgOf(int unit) const {
    return prog_of_[static_cast<std::size_t>(unit)];
  }
  const Unit& UnitAt(int unit) const {
    const Prog& p = progs_[static_cast<std::size_t>(ProgOf(unit))];
    return p.program->units[static_cast<std::size_t>(unit - p.base)];
  }
  // The callers of |unit|: its own program's, in program order, then the
  // way in through its section, then the calls of other programs.
  std::vector<Caller> CallersOf(int unit) const {
    std::vector<Caller> callers = callers_of_[static_cast<std::size_t>(unit)];
    const Unit& u = UnitAt(unit);
    const Prog& p = progs_[static_cast<std::size_t>(ProgOf(unit))];
    if (u.kind == UnitKind::kParagraph && u.section >= 0 &&
        u.section < static_cast<int>(p.program->units.size()))
      callers.push_back(
          {p.base + u.section,
           p.program->units[static_cast<std::size_t>(u.section)].line, 1});
    for (const Caller& c : calls_of_[static_cast<std::size_t>(unit)])
      callers.push_back(c);
    return callers;
  }

 private:
  void AddOwnLinks(const Prog& prog) {
    const Program& program = *prog.program;
    std::vector<int> range;
    const int units = static_cast<int>(program.units.size());
    for (std::size_t l = 0; l < program.links.size(); ++l) {
      const Link& link = program.links[l];
      if (link.from < 0 || link.from >= units || link.to_unit < 0 ||
          link.to_unit >= units)
        continue;
      const Caller caller{prog.base + link.from, link.line, link.count,
                          link.verb};
      if (link.thru_unit < 0) {
        callers_of_[static_cast<std::size_t>(prog.base + link.to_unit)]
            .push_back(caller);
        continue;
      }
      UnitsOfNode(program, link.to_unit, link.thru_unit, &range);
      const UnitKind head =
          program.units[static_cast<std::size_t>(link.to_unit)].kind;
      for (int u : range)
        if (program.units[static_cast<std::size_t>(u)].kind == head)
          callers_of_[static_cast<std::size_t>(prog.base + u)].push_back(
              caller);
    }
  }

  std::vector<Prog> progs_;
  int units_ = 0;
  std::vector<int> prog_of_;
  std::vector<std::vector<Caller>> callers_of_;  // of the unit's program
  std::vector<std::vector<Caller>> calls_of_;    // from other programs
};

class ReverseTree {
 public:
  ReverseTree(const RunCallers& callers, int prog,
              const CallersOptions& options, Console* console)
      : run_(callers),
        prog_(prog),
        options_(options),
        console_(console),
        on_path_(static_cast<std::size_t>(callers.units()), false),
        progs_on_path_(callers.progs().size(), 0),
        first_listed_(static_cast<std::size_t>(callers.units()), 0) {}

  // The tree of the unit |unit| of the program.
  void ShowUnit(int unit) {
    const int g = Prog().base + unit;
    const Unit& u = run_.UnitAt(g);
    std::vector<Caller> callers = run_.CallersOf(g);
    if (options_.depth == 0 && !callers.empty() && !HidesBelow(u.name)) {
      Emit(u.line, u.name + kCutSuffix, 0, false, prog_);
      return;
    }
    Emit(u.line, u.name, 0, false, prog_);
    first_listed_[static_cast<std::size_t>(g)] = *line_number_;
    on_path_[static_cast<std::size_t>(g)] = true;
    ++progs_on_path_[static_cast<std::size_t>(prog_)];
    if (!HidesBelow(u.name)) Below(std::move(callers));
    --progs_on_path_[static_cast<std::size_t>(prog_)];
    on_path_[static_cast<std::size_t>(g)] = false;
  }

  // The tree of a callee without a unit, named |name| as the program
  // spells it.
  void ShowCallee(std::string_view name) {
    std::vector<Caller> callers;
    const Program& program = *Prog().program;
    for (std::size_t l = 0; l < program.links.size(); ++l) {
      const Link& link = program.links[l];
      if (link.from < 0) continue;
      bool names = false;
      ForEachCallee(program, l, [&](std::string_view callee) {
        names = names || Same(callee, name);
      });
      if (names)
        callers.push_back({Prog().base + link.from, link.line, link.count});
    }
    if (options_.depth == 0 && !callers.empty() && !HidesBelow(name)) {
      Emit(callers.front().line, std::string(name) + kCutSuffix, 0, false,
           prog_);
      return;
    }
    Emit(callers.empty() ? 0 : callers.front().line, name, 0, false, prog_);
    ++progs_on_path_[static_cast<std::size_t>(prog_)];
    if (!HidesBelow(name)) Below(callers);
    --progs_on_path_[static_cast<std::size_t>(prog_)];
  }

  bool Same(std::string_view a, std::string_view b) const {
    return mode_modern_ ? SameName(a, b, Prog().file->encoding) : a == b;
  }
  void set_modern(bool modern) { mode_modern_ = modern; }
  // Numbers the lines of the whole view, from 1 for its first heading.
  void set_line_counter(std::uint64_t* counter) { line_number_ = counter; }

 private:
  const RunCallers::Prog& Prog() const {
    return run_.progs()[static_cast<std::size_t>(prog_)];
  }

  bool HidesBelow(std::string_view name) const {
    return options_.hides_lower_ranks && options_.hides_lower_ranks(name);
  }

  // The lines of |callers| one level below the current one, and theirs,
  // depth first. The path is kept on a stack of its own: a chain of
  // callers may be as long as the program has units.
  void Below(std::vector<Caller> callers) {
    struct Level {
      std::vector<Caller> callers;
      std::size_t next = 0;
      int unit = -1;  // the unit this level lies below; -1 for the first
      int prog = -1;  // that unit's program
    };
    std::vector<Level> path;
    path.push_back({std::move(callers), 0, -1, prog_});
    while (!path.empty()) {
      Level& level = path.back();
      if (level.next == level.callers.size()) {
        const int unit = level.unit;
        const int prog = level.prog;
        path.pop_back();
        if (unit >= 0) {
          on_path_[static_cast<std::size_t>(unit)] = false;
          --progs_on_path_[static_cast<std::size_t>(prog)];
          indent_.resize(IndentColumns(path.size()) * kColumnBytes);
        }
        continue;
      }
      const int below_prog = level.prog;
      const Caller c = level.callers[level.next++];
      const bool last = level.next == level.callers.size();
      // The callers of the root stand at level 1.
      const std::size_t depth = path.size();
      const auto k = static_cast<std::size_t>(c.unit);
      const int prog = run_.ProgOf(c.unit);
      const Unit& u = run_.UnitAt(c.unit);
      // A call from another program: that program already on the path is
      // not followed again.
      const bool across = prog != below_prog;
      const bool again =
          on_path_[k] ||
          (across && progs_on_path_[static_cast<std::size_t>(prog)] > 0);
      std::string name = u.name;
      name += JumpSuffix(c.verb);
      if (c.count > 1) name += MakeRepeatSuffix(c.count - 1).view();
      std::vector<Caller> above;
      bool expand = !again && !HidesBelow(u.name);
      if (again) {
        name += "(R)";
      } else if (expand) {
        above = run_.CallersOf(c.unit);
        if (above.empty()) {
          expand = false;
        } else if (options_.depth >= 0 &&
                   depth >= static_cast<std::size_t>(options_.depth)) {
          // --depth: the callers above this line are left out.
          if (first_listed_[k] != 0)
            AppendSeeReference(first_listed_[k], &name);
          name += kCutSuffix;
          expand = false;
        } else if (first_listed_[k] != 0) {
          // Listed once already in this view: a line that refers to it
          // keeps the view as large as the program, not exponentially so.
          AppendSeeReference(first_listed_[k], &name);
          expand = false;
        }
      }
      // A caller in another program says which: its name (--modern) and,
      // without the tags that name it, its file.
      if (across) {
        const RunCallers::Prog& other =
            run_.progs()[static_cast<std::size_t>(prog)];
        std::string where;
        if (mode_modern_ && other.program->has_name)
          where = other.program->name;
        if (!options_.tag_jump)
          where += (where.empty() ? "" : ", ") + other.file->source;
        if (!where.empty()) name += " (in " + where + ")";
      }
      AppendDeepLevel(depth, &name);
      Emit(c.line, name, depth, last, prog);
      if (!expand) continue;
      first_listed_[k] = *line_number_;
      if (depth < kDeepestIndentedLevel)
        indent_ += last ? kBlankColumn : kVerticalColumn();
      on_path_[k] = true;
      ++progs_on_path_[static_cast<std::size_t>(prog)];
      path.push_back({std::move(above), 0, c.unit, prog});
    }
  }

  static std::string_view kVerticalColumn() {
    static const std::string column = std::string(sjis::kVertical) + "   ";
    return column;
  }

  // One line: the tag prefix of |prog|'s file, the indentation, the
  // connector of a node at |level| (none for the root) and |text|.
  void Emit(std::uint64_t line, std::string_view text, std::size_t level,
            bool last, int prog) {
    const RunCallers::Prog& p = run_.progs()[static_cast<std::size_t>(prog)];
    ++*line_number_;
    if (mode_modern_) {
      // As the chart of --modern: lines of any length.
      line_.clear();
      if (options_.tag_jump) {
        line_.append(p.file->source);
        line_.push_back(' ');
        AppendNumber(line, 5, &line_);
        line_.append("  ");
      }
      if (level > 0) {
        line_.append(indent_);
        line_.append(last ? sjis::kLastBranch : sjis::kBranch);
        line_.append(sjis::kBar);
      }
      line_.append(ConsoleText(text, p.file->encoding, &converted_));
      const std::size_t end = line_.find_last_not_of(' ');
      line_.resize(end == std::string::npos ? 0 : end + 1);
      console_->Line(line_);
      return;
    }
    record_.Reset();
    if (options_.tag_jump) AppendTagPrefix(p.tag_head, line, &record_);
    if (level > 0) {
      record_.Append(indent_);  // cut where the line ends
      record_.Append(last ? sjis::kLastBranch : sjis::kBranch);
      record_.Append(sjis::kBar);
    }
    record_.Append(ConsoleText(text, p.file->encoding, &converted_));
    console_->Line(record_.Trimmed());
  }

  const RunCallers& run_;
  int prog_;
  const CallersOptions& options_;
  Console* console_;
  bool mode_modern_ = false;
  std::vector<bool> on_path_;
  std::vector<int> progs_on_path_;  // units of each program on the path
  // The view's line on which each unit's callers were first listed; 0
  // while they were not.
  std::vector<std::uint64_t> first_listed_;
  std::uint64_t* line_number_ = nullptr;
  std::string indent_;  // one column of kColumnBytes per level above
  ChartRecord record_;  // a line of the default mode, cut as its chart's
  std::string line_;    // a line of --modern
  std::string converted_;
};

}  // namespace

bool ShowCallers(const RunModel& run, std::string_view name,
                 const CallersOptions& options, Console* console) {
  const bool modern = run.mode == ReadingMode::kModern;
  bool found = false;
  std::uint64_t line_number = 0;  // of the view's lines, from 1
  const RunCallers callers(run);
  int prog = -1;
  for (const FileModel& file : run.files) {
    for (const Program& program : file.programs) {
      ++prog;
      // A Japanese name typed in UTF-8 also names the same name of a
      // Shift-JIS source.
      std::string typed_cp932;
      if (file.encoding == TextEncoding::kCp932)
        Utf8ToCp932(name, &typed_cp932);
      auto same = [&](std::string_view a) {
        if (modern)
          return SameName(a, name, file.encoding) ||
                 SameName(a, typed_cp932, file.encoding);
        return a == name || a == typed_cp932;
      };
      int unit = -1;
      for (std::size_t u = 0; u < program.units.size() && unit < 0; ++u)
        if (same(program.units[u].name)) unit = static_cast<int>(u);
      std::string_view callee;
      if (unit < 0) {
        for (std::size_t l = 0; l < program.links.size() && callee.empty(); ++l)
          ForEachCallee(program, l, [&](std::string_view name_of) {
            if (callee.empty() && same(name_of)) callee = name_of;
          });
        // As a user types it where a shell takes quotes away: a name
        // without quotes also names a called program written with them.
        std::string_view text;
        if (callee.empty() && !LiteralText(name, &text))
          for (std::size_t l = 0; l < program.links.size() && callee.empty();
               ++l)
            ForEachCallee(program, l, [&](std::string_view name_of) {
              if (callee.empty() && LiteralText(name_of, &text) && same(text))
                callee = name_of;
            });
        if (callee.empty()) continue;
      }
      found = true;
      std::string heading = file.source;
      if (modern && program.has_name) heading += " " + program.name;
      heading += " ====== callers of ";
      heading += unit >= 0
                     ? std::string_view(
                           program.units[static_cast<std::size_t>(unit)].name)
                     : callee;
      std::string converted;
      // The source's path stays as given; the names after it are converted.
      std::string_view names =
          std::string_view(heading).substr(file.source.size());
      console->Line(file.source +
                    std::string(ConsoleText(names, file.encoding, &converted)));
      ++line_number;
      ReverseTree tree(callers, prog, options, console);
      tree.set_modern(modern);
      tree.set_line_counter(&line_number);
      if (unit >= 0) {
        tree.ShowUnit(unit);
      } else {
        tree.ShowCallee(callee);
      }
    }
  }
  if (!found) {
    std::string message = "trevica: ";
    message += name;
    message += " is performed or called nowhere in the charted programs";
    console->Hint(message);
  }
  return found;
}

}  // namespace trevica
