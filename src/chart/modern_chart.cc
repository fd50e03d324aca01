#include "chart/modern_chart.h"

#include <cstdint>

#include "chart/chart_lines.h"
#include "chart/subtree_filter.h"
#include "core/names.h"
#include "core/program_expansion.h"
#include "textio/console.h"
#include "textio/sjis_text.h"
#include "textio/utf8_to_cp932.h"

namespace trevica {

namespace {

// A link that jumps is drawn with its verb before the target's name.
std::string_view JumpPrefix(LinkVerb verb) {
  switch (verb) {
    case LinkVerb::kGoto:
      return "GO TO ";
    case LinkVerb::kAlter:
      return "ALTERED TO ";
    case LinkVerb::kCicsHandle:
      return "HANDLE ";
    default:
      return {};
  }
}

// What the chart knows of a node key (a unit, or a THRU range of units).
constexpr std::uint32_t kNotExpanded = 0;
constexpr std::uint32_t kNoChildren = UINT32_MAX;  // expands to nothing
// Otherwise: the chart line on which it was expanded.

// One level's column of the indentation: the bar under a node drawn with
// "├", blank under one drawn with "└", then the gap.
const std::string kBarColumn = std::string(sjis::kVertical) + "   ";
constexpr std::string_view kBlankColumn = "     ";

class ModernChart {
 public:
  ModernChart(const FileModel& file, std::string_view source_name,
              const ModernChartOptions& options, Console* console,
              ChartTextWriter* writer)
      : file_(file),
        options_(options),
        console_(console),
        shows_lines_(console != nullptr && console->ShowsLines()),
        writer_(writer) {
    tag_head_.assign(source_name);
    tag_head_.push_back(' ');
    heading_head_.assign(source_name);
    heading_head_.append(" ====== ");
  }

  bool ChartProgram(const Program& program);

 private:
  struct Frame {
    std::vector<Child> children;  // of the node this level draws below
    std::size_t next = 0;
    int key = -1;
  };

  void PrepareNames(const Program& program);
  // No node of |program| expanded yet; the keys of its units only.
  void PrepareKeys(const Program& program);
  bool HidesLowerRanks(std::string_view name) const;
  // /H:"A THRU B.L" names the node of |link|.
  bool HidesRangeBelow(const Link& link) const;
  bool ChartRoot(const Program& program, int root, NodeExpander* expander);

  // |file| as Unit::file: a node from a copybook names the copybook.
  void StartLine(std::uint64_t source_line, std::uint32_t file) {
    line_.clear();
    if (options_.tag_jump) {
      if (file == 0 || file > file_.copybook_files.size()) {
        line_.append(tag_head_);
      } else {
        line_.append(file_.copybook_files[file - 1]);
        line_.push_back(' ');
      }
      AppendNumber(source_line, 5, &line_);
      line_.append("  ");
    }
  }
  bool Emit() {
    if (shows_lines_) console_->Line(line_);
    return writer_->WriteLine(line_);
  }
  // A node line: after its other suffixes, the mark of a node that
  // --depth cut below.
  bool EmitNode(const Program& program, int from, int thru) {
    if (NodeCut(program, from, thru)) line_.append(kCutSuffix);
    return Emit();
  }
  // Whether --depth left out children of the node |from| [THRU |thru|].
  bool NodeCut(const Program& program, int from, int thru) {
    if (!any_cut_) return false;
    UnitsOfNode(program, from, thru, &node_units_);
    for (int u : node_units_)
      if (program.units[static_cast<std::size_t>(u)].cut) return true;
    return false;
  }
  Frame& FrameAt(int depth) {
    if (static_cast<std::size_t>(depth) == frames_.size())
      frames_.emplace_back();
    return frames_[static_cast<std::size_t>(depth)];
  }

  const FileModel& file_;
  const ModernChartOptions& options_;
  Console* console_;
  bool shows_lines_;
  ChartTextWriter* writer_;
  std::string tag_head_;      // "PROG.CBL "
  std::string heading_head_;  // "PROG.CBL ====== "

  // The names of the current program as the chart file holds them.
  std::string converted_;
  // The names in Shift-JIS; of the links only when converted from UTF-8.
  std::vector<std::string_view> unit_names_, link_to_, link_thru_;
  std::string_view program_name_;

  // The node key of a link: its unit, or a key of its own for a THRU
  // range, given when the range is first met; -1 for a leaf.
  int KeyOf(const Link& link);
  int RangeKey(std::uint64_t range);
  int units_ = 0;
  int keys_ = 0;
  // The THRU ranges met, open addressing: the range (from << 32 | thru)
  // plus one, or 0 for a free slot; with the node key of each.
  std::vector<std::uint64_t> range_slots_;
  std::vector<int> range_keys_;
  std::size_t ranges_ = 0;
  // Per node key.
  std::vector<std::uint32_t> expanded_;
  std::vector<char> on_path_;

  std::vector<Frame> frames_;
  bool any_cut_ = false;  // some unit of the program is Unit::cut
  std::vector<int> node_units_;
  std::string indent_;
  std::string line_;
};

void ModernChart::PrepareNames(const Program& program) {
  const std::size_t units = program.units.size();
  const std::size_t links = program.links.size();
  unit_names_.resize(units);
  if (file_.encoding != TextEncoding::kUtf8) {
    // The names as they are; the links' own are read where they stand.
    program_name_ = program.name;
    for (std::size_t u = 0; u < units; ++u)
      unit_names_[u] = program.units[u].name;
    link_to_.clear();
    link_thru_.clear();
    return;
  }
  link_to_.resize(links);
  link_thru_.resize(links);
  // Every name converted into one buffer, then viewed where it landed.
  converted_.clear();
  std::vector<std::size_t> ends;
  ends.reserve(1 + units + 2 * links);
  auto add = [&](std::string_view name) {
    Utf8ToCp932(name, &converted_);
    ends.push_back(converted_.size());
  };
  add(program.name);
  for (const Unit& u : program.units) add(u.name);
  for (const Link& l : program.links) {
    add(l.to);
    add(l.thru);
  }
  std::size_t k = 0, start = 0;
  auto view = [&]() {
    std::string_view v(converted_.data() + start, ends[k] - start);
    start = ends[k++];
    return v;
  };
  program_name_ = view();
  for (std::size_t u = 0; u < units; ++u) unit_names_[u] = view();
  for (std::size_t i = 0; i < links; ++i) {
    link_to_[i] = view();
    link_thru_[i] = view();
  }
}

bool ModernChart::HidesRangeBelow(const Link& link) const {
  if (link.thru.empty()) return false;
  for (const HiddenNames::Range& r : options_.lower_ranges)
    if (SameName(link.to, r.from, file_.encoding) &&
        SameName(link.thru, r.thru, file_.encoding))
      return true;
  return false;
}

bool ModernChart::HidesLowerRanks(std::string_view name) const {
  for (const std::string& hidden : options_.lower_ranks)
    if (SameName(name, hidden, file_.encoding)) return true;
  return false;
}

void ModernChart::PrepareKeys(const Program& program) {
  units_ = static_cast<int>(program.units.size());
  keys_ = units_;
  range_slots_.assign(64, 0);
  range_keys_.assign(64, 0);
  ranges_ = 0;
  expanded_.assign(static_cast<std::size_t>(keys_), kNotExpanded);
  on_path_.assign(static_cast<std::size_t>(keys_), 0);
}

int ModernChart::KeyOf(const Link& l) {
  // A CALL or CICS link reaches another program: always a leaf.
  if (CallsProgram(l.verb) || l.to_unit < 0 || l.to_unit >= units_) return -1;
  if (l.thru_unit < 0 || l.thru_unit == l.to_unit || l.thru_unit >= units_)
    return l.to_unit;
  return RangeKey(static_cast<std::uint64_t>(l.to_unit) << 32 |
                  static_cast<std::uint32_t>(l.thru_unit));
}

int ModernChart::RangeKey(std::uint64_t range) {
  auto slot_of = [this](std::uint64_t r) {
    const std::size_t mask = range_slots_.size() - 1;
    std::size_t at =
        static_cast<std::size_t>((r * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    while (range_slots_[at] != 0 && range_slots_[at] != r + 1)
      at = (at + 1) & mask;
    return at;
  };
  std::size_t at = slot_of(range);
  if (range_slots_[at] != 0) return range_keys_[at];
  if ((ranges_ + 1) * 2 > range_slots_.size()) {
    std::vector<std::uint64_t> slots(range_slots_.size() * 2, 0);
    std::vector<int> keys_of(slots.size(), 0);
    slots.swap(range_slots_);
    keys_of.swap(range_keys_);
    for (std::size_t k = 0; k < slots.size(); ++k) {
      if (slots[k] == 0) continue;
      const std::size_t to = slot_of(slots[k] - 1);
      range_slots_[to] = slots[k];
      range_keys_[to] = keys_of[k];
    }
    at = slot_of(range);
  }
  range_slots_[at] = range + 1;
  range_keys_[at] = keys_++;
  ++ranges_;
  expanded_.push_back(kNotExpanded);
  on_path_.push_back(0);
  return range_keys_[at];
}

bool ModernChart::ChartProgram(const Program& program) {
  PrepareNames(program);
  PrepareKeys(program);
  any_cut_ = false;
  for (const Unit& unit : program.units) any_cut_ = any_cut_ || unit.cut;

  line_.assign(heading_head_);
  line_.append(program_name_);
  line_.push_back(' ');
  AppendNumber(program.links.size(), 1, &line_);
  line_.append(" links");
  if (!Emit()) return false;

  NodeExpander expander(program);
  for (int root : program.roots) {
    if (root < 0 || root >= static_cast<int>(program.units.size())) continue;
    if (!ChartRoot(program, root, &expander)) return false;
  }
  return true;
}

bool ModernChart::ChartRoot(const Program& program, int root,
                            NodeExpander* expander) {
  const std::size_t r = static_cast<std::size_t>(root);
  StartLine(program.units[r].line, program.units[r].file);
  line_.append(unit_names_[r]);
  if (std::uint32_t first = expanded_[r];
      first != kNotExpanded && first != kNoChildren) {
    // Drawn with its tree already, under an earlier root.
    AppendSeeReference(first, &line_);
    return EmitNode(program, root, -1);
  }
  if (!EmitNode(program, root, -1)) return false;

  Frame& top = FrameAt(0);
  expander->Expand(root, -1, &top.children);
  if (top.children.empty()) {
    expanded_[r] = kNoChildren;
    // A root cut by --depth has children, left out.
    if (console_ != nullptr && !NodeCut(program, root, -1))
      console_->Line(sjis::kMainOnly);
    return true;
  }
  if (HidesLowerRanks(program.units[r].name)) return true;
  expanded_[r] = writer_->line_count();
  on_path_[r] = 1;
  top.next = 0;
  top.key = root;
  indent_.clear();

  // Depth first over an explicit stack: frames_[0 .. depth-1] are the
  // nodes on the path whose children are being drawn.
  int depth = 1;
  while (depth > 0) {
    Frame& f = frames_[static_cast<std::size_t>(depth - 1)];
    if (f.next == f.children.size()) {
      on_path_[static_cast<std::size_t>(f.key)] = 0;
      if (--depth > 0)
        indent_.resize(IndentColumns(static_cast<std::size_t>(depth)) *
                       kBlankColumn.size());
      continue;
    }
    const Child child = f.children[f.next++];
    const bool last = f.next == f.children.size();
    const std::size_t i =
        static_cast<std::size_t>(child.link - program.links.data());
    const Link& link = *child.link;
    const int key = KeyOf(link);

    if (key >= 0) {
      const Unit& to = program.units[static_cast<std::size_t>(link.to_unit)];
      StartLine(to.line, to.file);
    } else {
      StartLine(link.line, link.file);
    }
    line_.append(indent_);
    line_.append(last ? sjis::kLastBranch : sjis::kBranch);
    line_.append(sjis::kBar);
    line_.append(JumpPrefix(link.verb));
    line_.append(link_to_.empty() ? std::string_view(link.to) : link_to_[i]);
    if (!link.thru.empty()) {
      line_.append(" THRU ");
      line_.append(link_thru_.empty() ? std::string_view(link.thru)
                                      : link_thru_[i]);
    }
    if (child.count > 1) line_.append(MakeRepeatSuffix(child.count - 1).view());

    // The line of the node at level |depth|, its suffixes ended: a leaf's,
    // or a unit's (or range's), which --depth may have cut.
    const auto emit = [&]() {
      AppendDeepLevel(static_cast<std::size_t>(depth), &line_);
      return Emit();
    };
    const auto emit_node = [&]() {
      if (NodeCut(program, link.to_unit, link.thru_unit))
        line_.append(kCutSuffix);
      return emit();
    };
    if (key < 0 || HidesLowerRanks(link.to) || HidesRangeBelow(link)) {
      if (!emit()) return false;
      continue;
    }
    const std::size_t k = static_cast<std::size_t>(key);
    if (on_path_[k]) {
      line_.append("(R)");
      if (!emit_node()) return false;
      continue;
    }
    if (expanded_[k] == kNoChildren) {
      if (!emit_node()) return false;
      continue;
    }
    if (expanded_[k] != kNotExpanded) {
      AppendSeeReference(expanded_[k], &line_);
      if (!emit_node()) return false;
      continue;
    }
    // |f| is not used past here: FrameAt may move the frames.
    Frame& below = FrameAt(depth);
    expander->Expand(link.to_unit, link.thru_unit, &below.children);
    if (!emit_node()) return false;
    if (below.children.empty()) {
      expanded_[k] = kNoChildren;
      continue;
    }
    expanded_[k] = writer_->line_count();
    on_path_[k] = 1;
    below.next = 0;
    below.key = key;
    // The nodes below stand at level depth + 1; past the deepest indented
    // level they keep its indentation.
    if (static_cast<std::size_t>(depth) < kDeepestIndentedLevel)
      indent_.append(last ? kBlankColumn : std::string_view(kBarColumn));
    ++depth;
  }
  return true;
}

}  // namespace

bool WriteModernChart(const FileModel& file, std::string_view source_name,
                      const ModernChartOptions& options, Console* console,
                      ChartTextWriter* writer) {
  ModernChart chart(file, source_name, options, console, writer);
  for (const Program& program : file.programs)
    if (!chart.ChartProgram(program)) return false;
  return true;
}

}  // namespace trevica
