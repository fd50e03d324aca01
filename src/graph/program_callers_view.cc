/*
 * Prints who starts a program, as a tree that grows from the program towards its callers.
 * ShowProgramCallers finds the nodes with the wanted name and gives each a heading and a
 * ProgramTree of its own. The tree turns the graph's calls round into a list of callers per node
 * and walks it depth first, one console line per call. The line counter, the path marks and the
 * lines of first listing belong to one tree, so references never point into another.
 */
#include "graph/program_callers_view.h"

#include <string>
#include <vector>

#include "chart/chart_lines.h"
#include "textio/console.h"
#include "textio/sjis_text.h"
#include "textio/utf8_to_cp932.h"

namespace trevica {

namespace {

constexpr std::string_view kBlankColumn = "     ";

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

class ProgramTree {
 public:
  ProgramTree(const ProgramGraph& graph, Console* console)
      : graph_(graph),
        console_(console),
        callers_(graph.nodes.size()),
        on_path_(graph.nodes.size(), false),
        first_listed_(graph.nodes.size(), 0) {
    // Files each call under the node it reaches, which is what lets the walk go backwards. The
    // index of the call is kept rather than the caller, as the line also shows the verb and the
    // sites.
    for (std::size_t c = 0; c < graph.calls.size(); ++c)
      callers_[static_cast<std::size_t>(graph.calls[c].to)].push_back(
          static_cast<int>(c));
    // Must have the same length in bytes as kBlankColumn, since Show takes either column off the
    // indent by that one length.
    vertical_ = std::string(sjis::kVertical) + "   ";
  }

  // Meant to run once per object, as it starts from a fresh line counter and empty marks.
  void Show(int root) {
    Emit(Label(root), 0, false);
    first_listed_[static_cast<std::size_t>(root)] = line_number_;
    on_path_[static_cast<std::size_t>(root)] = true;
    struct Level {
      int node;
      std::size_t next = 0;
    };
    // The path is kept on a stack of its own: a chain of callers may be as
    // long as the run has programs.
    std::vector<Level> path;
    path.push_back({root});
    while (!path.empty()) {
      Level& level = path.back();
      const std::vector<int>& calls =
          callers_[static_cast<std::size_t>(level.node)];
      // All callers of this node are done. It leaves the path, so that it may be met again
      // elsewhere without counting as a cycle. The root added no column to the indent, so none is
      // removed when it goes.
      if (level.next == calls.size()) {
        on_path_[static_cast<std::size_t>(level.node)] = false;
        path.pop_back();
        if (!path.empty()) indent_.resize(indent_.size() - kBlankColumn.size());
        continue;
      }
      const ProgramEdge& call =
          graph_.calls[static_cast<std::size_t>(calls[level.next++])];
      const bool last = level.next == calls.size();
      const auto from = static_cast<std::size_t>(call.from);
      // Gives for example "PAY (call 2, via X)" for two sites through X, and "PAY (call)" for a
      // single direct one.
      std::string text = Label(call.from) + " (" + call.verb;
      if (call.sites.size() > 1) {
        text += ' ';
        text += std::to_string(call.sites.size());
      }
      if (!call.via.empty()) text += ", via " + call.via;
      text += ")";
      bool expand = !callers_[from].empty();
      // The path is tested first because a node on it has a first line too, and would otherwise
      // get a reference instead of "(R)".
      if (on_path_[from]) {
        text += "(R)";
        expand = false;
      } else if (expand && first_listed_[from] != 0) {
        AppendSeeReference(first_listed_[from], &text);
        expand = false;
      }
      Emit(text, path.size(), last);
      if (!expand) continue;
      first_listed_[from] = line_number_;
      indent_ += last ? std::string(kBlankColumn) : vertical_;
      on_path_[from] = true;
      // May move the stack's elements, so the reference level must not be used after this.
      path.push_back({call.from});
    }
  }

  std::uint64_t line_number_ = 1;  // the heading is line 1

 private:
  std::string Label(int node) const {
    const ProgramNode& n = graph_.nodes[static_cast<std::size_t>(node)];
    std::string label = n.name;
    if (n.kind != ProgramNodeKind::kProgram) {
      label += " [";
      label += ProgramNodeKindName(n.kind);
      label += "]";
    }
    return label;
  }

  void Emit(std::string_view text, std::size_t level, bool last) {
    std::string line;
    if (level > 0) {
      line = indent_;
      line += last ? sjis::kLastBranch : sjis::kBranch;
      line += sjis::kBar;
    }
    // Names are UTF-8; the console takes the program's own Shift-JIS.
    Utf8ToCp932(text, &line);
    console_->Line(line);
    ++line_number_;
  }

  const ProgramGraph& graph_;
  Console* console_;
  std::vector<std::vector<int>> callers_;  // call indices, by node
  std::vector<bool> on_path_;
  std::vector<std::uint64_t> first_listed_;
  std::string indent_;
  std::string vertical_;
};

}  // namespace

bool ShowProgramCallers(const ProgramGraph& graph, std::string_view name,
                        Console* console) {
  const std::string wanted = Upper(name);
  bool found = false;
  for (std::size_t n = 0; n < graph.nodes.size(); ++n) {
    // Jobs are passed over because nothing starts them. A program and a procedure of the same name
    // both match, and each gets its tree.
    if (graph.nodes[n].name != wanted ||
        graph.nodes[n].kind == ProgramNodeKind::kJob)
      continue;
    found = true;
    std::string heading = "====== callers of ";
    Utf8ToCp932(graph.nodes[n].name, &heading);
    heading += " [";
    heading += ProgramNodeKindName(graph.nodes[n].kind);
    heading += "]";
    console->Line(heading);
    ProgramTree tree(graph, console);
    tree.Show(static_cast<int>(n));
  }
  if (!found) {
    std::string message = "trevica: ";
    message += name;
    message += " is started by nothing in the run's programs and jobs";
    console->Hint(message);
  }
  return found;
}

}  // namespace trevica
