#include "core/program_expansion.h"

#include <algorithm>

namespace trevica {

namespace {

bool IsCp932Lead(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

char FoldAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Every unit of a section: the section and the paragraphs that follow it.
void AddSection(const Program& program, int section, std::vector<int>* units) {
  units->push_back(section);
  for (int u = section + 1; u < static_cast<int>(program.units.size()) &&
                            program.units[static_cast<std::size_t>(u)].section == section;
       ++u)
    units->push_back(u);
}

}  // namespace

bool SameName(std::string_view a, std::string_view b, TextEncoding encoding) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(a[i]);
    if (encoding == TextEncoding::kCp932 && IsCp932Lead(c) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

NodeShape ShapeOfNode(const Program& program, int from, int thru) {
  const auto& all = program.units;
  if (from < 0 || from >= static_cast<int>(all.size())) return NodeShape::kNone;
  if (thru < from || thru >= static_cast<int>(all.size())) return NodeShape::kOne;
  const Unit& a = all[static_cast<std::size_t>(from)];
  const Unit& b = all[static_cast<std::size_t>(thru)];
  if (a.kind == UnitKind::kSection && b.kind == UnitKind::kSection)
    return NodeShape::kSections;
  if (a.kind == UnitKind::kParagraph && b.kind == UnitKind::kParagraph &&
      a.section == b.section)
    return NodeShape::kParagraphs;
  return NodeShape::kOne;
}

void UnitsOfNode(const Program& program, int from, int thru,
                 std::vector<int>* units) {
  units->clear();
  const auto& all = program.units;
  switch (ShapeOfNode(program, from, thru)) {
    case NodeShape::kNone:
      return;
    case NodeShape::kSections:
      for (int u = from; u <= thru; ++u)
        if (all[static_cast<std::size_t>(u)].kind == UnitKind::kSection)
          AddSection(program, u, units);
      return;
    case NodeShape::kParagraphs: {
      const int section = all[static_cast<std::size_t>(from)].section;
      for (int u = from; u <= thru; ++u) {
        const Unit& p = all[static_cast<std::size_t>(u)];
        if (p.kind == UnitKind::kParagraph && p.section == section)
          units->push_back(u);
      }
      return;
    }
    case NodeShape::kOne:
      if (all[static_cast<std::size_t>(from)].kind == UnitKind::kSection)
        AddSection(program, from, units);
      else
        units->push_back(from);
      return;
  }
}

NodeExpander::NodeExpander(const Program& program)
    : program_(program), links_of_unit_(program.units.size()) {
  for (std::size_t i = 0; i < program.links.size(); ++i) {
    int from = program.links[i].from;
    if (from >= 0 && from < static_cast<int>(links_of_unit_.size()))
      links_of_unit_[static_cast<std::size_t>(from)].push_back(static_cast<int>(i));
  }
}

void NodeExpander::Expand(int from, int thru, std::vector<Child>* children) {
  children->clear();
  UnitsOfNode(program_, from, thru, &units_);
  links_.clear();
  for (int u : units_) {
    const auto& own = links_of_unit_[static_cast<std::size_t>(u)];
    links_.insert(links_.end(), own.begin(), own.end());
  }
  // Statement order over all the units of the node.
  if (units_.size() > 1) std::sort(links_.begin(), links_.end());
  for (int i : links_) {
    const Link& link = program_.links[static_cast<std::size_t>(i)];
    bool merged = false;
    for (Child& c : *children) {
      const Link& first = *c.link;
      // Every link to one name spells it the same way, so names compare
      // as bytes here.
      if (first.verb == link.verb && first.to == link.to &&
          first.thru == link.thru) {
        c.count += link.count;
        merged = true;
        break;
      }
    }
    if (!merged) children->push_back({&link, link.count});
  }
}

}  // namespace trevica
