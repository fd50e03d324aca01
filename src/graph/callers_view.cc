#include "graph/callers_view.h"

#include <string>
#include <vector>

#include "chart/chart_lines.h"
#include "chart/chart_record.h"
#include "core/names.h"
#include "core/program_expansion.h"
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
// After a line whose callers --depth leaves out.
constexpr const char* kCut = " ...";
constexpr std::size_t kColumnBytes =
    kBlankColumn.size();  // as "│" and three spaces

// One line below a node: the unit that reaches it and how.
struct Caller {
  int unit = -1;
  std::uint64_t line = 0;   // the tag line
  std::uint32_t count = 1;  // statements; the repeat suffix shows count - 1
};

class ReverseTree {
 public:
  ReverseTree(const FileModel& file, const Program& program,
              const CallersOptions& options, Console* console)
      : file_(file),
        program_(program),
        options_(options),
        console_(console),
        callers_of_(program.units.size()),
        on_path_(program.units.size(), false),
        first_listed_(program.units.size(), 0) {
    tag_head_ = MakeTagHead(file.source, tag_buffer_);
    // The links that reach each unit, in program order.
    std::vector<int> range;
    const int units = static_cast<int>(program.units.size());
    for (std::size_t l = 0; l < program.links.size(); ++l) {
      const Link& link = program.links[l];
      if (link.from < 0 || link.from >= units || link.to_unit < 0 ||
          link.to_unit >= units)
        continue;
      if (link.thru_unit < 0) {
        callers_of_[static_cast<std::size_t>(link.to_unit)].push_back(
            static_cast<int>(l));
        continue;
      }
      UnitsOfNode(program, link.to_unit, link.thru_unit, &range);
      const UnitKind head =
          program.units[static_cast<std::size_t>(link.to_unit)].kind;
      for (int u : range)
        if (program.units[static_cast<std::size_t>(u)].kind == head)
          callers_of_[static_cast<std::size_t>(u)].push_back(
              static_cast<int>(l));
    }
  }

  // The tree of the unit |unit|.
  void ShowUnit(int unit) {
    const Unit& u = program_.units[static_cast<std::size_t>(unit)];
    std::vector<Caller> callers = CallersOf(unit);
    if (options_.depth == 0 && !callers.empty() && !HidesBelow(u.name)) {
      Emit(u.line, u.name + kCut, 0, false);
      return;
    }
    Emit(u.line, u.name, 0, false);
    first_listed_[static_cast<std::size_t>(unit)] = *line_number_;
    on_path_[static_cast<std::size_t>(unit)] = true;
    if (!HidesBelow(u.name)) Below(std::move(callers));
    on_path_[static_cast<std::size_t>(unit)] = false;
  }

  // The tree of a callee without a unit, named |name| as the program
  // spells it.
  void ShowCallee(std::string_view name) {
    std::vector<Caller> callers;
    for (const Link& link : program_.links) {
      if (link.to_unit >= 0 || link.from < 0 || !Same(link.to, name)) continue;
      callers.push_back({link.from, link.line, link.count});
    }
    if (options_.depth == 0 && !callers.empty() && !HidesBelow(name)) {
      Emit(callers.front().line, std::string(name) + kCut, 0, false);
      return;
    }
    Emit(callers.empty() ? 0 : callers.front().line, name, 0, false);
    if (!HidesBelow(name)) Below(callers);
  }

  bool Same(std::string_view a, std::string_view b) const {
    return mode_modern_ ? SameName(a, b, file_.encoding) : a == b;
  }
  void set_modern(bool modern) { mode_modern_ = modern; }
  // Numbers the lines of the whole view, from 1 for its first heading.
  void set_line_counter(std::uint64_t* counter) { line_number_ = counter; }

 private:
  std::vector<Caller> CallersOf(int unit) const {
    std::vector<Caller> callers;
    for (int l : callers_of_[static_cast<std::size_t>(unit)]) {
      const Link& link = program_.links[static_cast<std::size_t>(l)];
      callers.push_back({link.from, link.line, link.count});
    }
    const Unit& u = program_.units[static_cast<std::size_t>(unit)];
    if (u.kind == UnitKind::kParagraph && u.section >= 0 &&
        u.section < static_cast<int>(program_.units.size()))
      callers.push_back(
          {u.section, program_.units[static_cast<std::size_t>(u.section)].line,
           1});
    return callers;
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
    };
    std::vector<Level> path;
    path.push_back({std::move(callers), 0, -1});
    while (!path.empty()) {
      Level& level = path.back();
      if (level.next == level.callers.size()) {
        const int unit = level.unit;
        path.pop_back();
        if (unit >= 0) {
          on_path_[static_cast<std::size_t>(unit)] = false;
          indent_.resize(indent_.size() - kColumnBytes);
        }
        continue;
      }
      const Caller c = level.callers[level.next++];
      const bool last = level.next == level.callers.size();
      const auto k = static_cast<std::size_t>(c.unit);
      const Unit& u = program_.units[k];
      const bool again = on_path_[k];
      std::string name = u.name;
      if (c.count > 1) name += MakeRepeatSuffix(c.count - 1).view();
      std::vector<Caller> above;
      bool expand = !again && !HidesBelow(u.name);
      if (again) {
        name += "(R)";
      } else if (expand) {
        above = CallersOf(c.unit);
        const std::size_t level = indent_.size() / kColumnBytes + 1;
        if (above.empty()) {
          expand = false;
        } else if (options_.depth >= 0 &&
                   level >= static_cast<std::size_t>(options_.depth)) {
          // --depth: the callers above this line are left out.
          if (first_listed_[k] != 0)
            AppendSeeReference(first_listed_[k], &name);
          name += kCut;
          expand = false;
        } else if (first_listed_[k] != 0) {
          // Listed once already in this view: a line that refers to it
          // keeps the view as large as the program, not exponentially so.
          AppendSeeReference(first_listed_[k], &name);
          expand = false;
        }
      }
      Emit(c.line, name, indent_.size() / kColumnBytes + 1, last);
      if (!expand) continue;
      first_listed_[k] = *line_number_;
      indent_ += last ? kBlankColumn : kVerticalColumn();
      on_path_[k] = true;
      path.push_back({std::move(above), 0, c.unit});
    }
  }

  static std::string_view kVerticalColumn() {
    static const std::string column = std::string(sjis::kVertical) + "   ";
    return column;
  }

  // One line: the tag prefix, the indentation, the connector of a node at
  // |level| (none for the root) and |text|.
  void Emit(std::uint64_t line, std::string_view text, std::size_t level,
            bool last) {
    record_.Reset();
    if (options_.tag_jump) AppendTagPrefix(tag_head_, line, &record_);
    if (level > 0) {
      record_.Append(indent_);  // cut where the line ends
      record_.Append(last ? sjis::kLastBranch : sjis::kBranch);
      record_.Append(sjis::kBar);
    }
    record_.Append(ConsoleText(text, file_.encoding, &converted_));
    console_->Line(record_.Trimmed());
    ++*line_number_;
  }

  const FileModel& file_;
  const Program& program_;
  const CallersOptions& options_;
  Console* console_;
  bool mode_modern_ = false;
  std::vector<std::vector<int>> callers_of_;  // link indices, by unit
  std::vector<bool> on_path_;
  // The view's line on which each unit's callers were first listed; 0
  // while they were not.
  std::vector<std::uint64_t> first_listed_;
  std::uint64_t* line_number_ = nullptr;
  std::string indent_;  // one column of kColumnBytes per level above
  char tag_buffer_[ChartRecord::kSize];
  std::string_view tag_head_;
  ChartRecord record_;
  std::string converted_;
};

}  // namespace

bool ShowCallers(const RunModel& run, std::string_view name,
                 const CallersOptions& options, Console* console) {
  const bool modern = run.mode == ReadingMode::kModern;
  bool found = false;
  std::uint64_t line_number = 0;  // of the view's lines, from 1
  for (const FileModel& file : run.files) {
    for (const Program& program : file.programs) {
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
      const Link* callee = nullptr;
      if (unit < 0) {
        for (const Link& link : program.links)
          if (link.to_unit < 0 && same(link.to)) {
            callee = &link;
            break;
          }
        if (!callee) continue;
      }
      found = true;
      std::string heading = file.source;
      if (modern && program.has_name) heading += " " + program.name;
      heading += " ====== callers of ";
      heading += unit >= 0
                     ? std::string_view(
                           program.units[static_cast<std::size_t>(unit)].name)
                     : std::string_view(callee->to);
      std::string converted;
      // The source's path stays as given; the names after it are converted.
      std::string_view names =
          std::string_view(heading).substr(file.source.size());
      console->Line(file.source +
                    std::string(ConsoleText(names, file.encoding, &converted)));
      ++line_number;
      ReverseTree tree(file, program, options, console);
      tree.set_modern(modern);
      tree.set_line_counter(&line_number);
      if (unit >= 0) {
        tree.ShowUnit(unit);
      } else {
        tree.ShowCallee(callee->to);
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
