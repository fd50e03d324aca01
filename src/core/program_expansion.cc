#include "core/program_expansion.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace trevica {

namespace {

// Every unit of a section: the section and the paragraphs that follow it.
void AddSection(const Program& program, int section, std::vector<int>* units) {
  units->push_back(section);
  for (int u = section + 1;
       u < static_cast<int>(program.units.size()) &&
       program.units[static_cast<std::size_t>(u)].section == section;
       ++u)
    units->push_back(u);
}

}  // namespace

NodeShape ShapeOfNode(const Program& program, int from, int thru) {
  const auto& all = program.units;
  if (from < 0 || from >= static_cast<int>(all.size())) return NodeShape::kNone;
  if (thru < from || thru >= static_cast<int>(all.size()))
    return NodeShape::kOne;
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
    : program_(program),
      by_place_(program.names_kept_once),
      first_link_(program.units.size() + 1, 0) {
  const int units = static_cast<int>(program.units.size());
  auto owner = [units](const Link& link) {
    return link.from >= 0 && link.from < units ? link.from : -1;
  };
  // The readers write a unit's links after those of the units before it:
  // then a unit's links are a run of the program's, and the run's ends
  // are all there is to find.
  const auto& links = program.links;
  int known = 0;  // first_link_[0, known] are known
  std::size_t read = 0;
  for (; read < links.size(); ++read) {
    const int from = owner(links[read]);
    if (from < known) break;
    while (known < from)
      first_link_[static_cast<std::size_t>(++known)] = static_cast<int>(read);
  }
  if (read == links.size()) {
    while (known < units)
      first_link_[static_cast<std::size_t>(++known)] = static_cast<int>(read);
    return;
  }
  // Out of order: the links of each unit are gathered.
  std::fill(first_link_.begin(), first_link_.end(), 0);
  for (const Link& link : program.links)
    if (int u = owner(link); u >= 0)
      ++first_link_[static_cast<std::size_t>(u) + 1];
  for (std::size_t u = 1; u < first_link_.size(); ++u)
    first_link_[u] += first_link_[u - 1];
  own_links_.resize(static_cast<std::size_t>(first_link_.back()));
  std::vector<int> next(first_link_.begin(), first_link_.end() - 1);
  for (std::size_t i = 0; i < program.links.size(); ++i)
    if (int u = owner(program.links[i]); u >= 0)
      own_links_[static_cast<std::size_t>(
          next[static_cast<std::size_t>(u)]++)] = static_cast<int>(i);
}

namespace {

// Every link to one name spells it the same way, so names compare as
// bytes here; the links of one reading mostly view the same bytes.
bool SameBytes(NameView a, NameView b) {
  return a.size() == b.size() && (a.data() == b.data() || a == b);
}
bool SameChild(const Link& a, const Link& b) {
  return a.verb == b.verb && SameBytes(a.to, b.to) && SameBytes(a.thru, b.thru);
}

// Eight bytes at a time.
std::uint64_t HashBytes(std::string_view s, std::uint64_t h) {
  const char* p = s.data();
  std::size_t n = s.size();
  h ^= n;
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 32;
  }
  if (n > 0) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, n);
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 32;
  }
  return h;
}
// Where names are kept once, the same bytes lie in one place, and a
// link's names are told apart without reading them.
bool SamePlace(const Link& a, const Link& b) {
  return a.verb == b.verb && a.to.data() == b.to.data() &&
         a.to.size() == b.to.size() && a.thru.data() == b.thru.data() &&
         a.thru.size() == b.thru.size();
}

std::size_t ChildHash(const Link& link, bool by_place) {
  std::uint64_t h =
      0xCBF29CE484222325ull ^ static_cast<std::uint64_t>(link.verb);
  if (by_place) {
    h = (h ^ reinterpret_cast<std::uintptr_t>(link.to.data()) ^
         link.to.size()) *
        0x9E3779B97F4A7C15ull;
    h = (h ^ reinterpret_cast<std::uintptr_t>(link.thru.data()) ^
         link.thru.size()) *
        0x9E3779B97F4A7C15ull;
  } else {
    h = HashBytes(link.to, h);
    h = HashBytes(link.thru, h);
  }
  // Every bit into the low ones the table uses.
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  return static_cast<std::size_t>(h);
}

}  // namespace

void NodeExpander::LinksOfNode(int from, int thru) {
  UnitsOfNode(program_, from, thru, &units_);
  links_.clear();
  for (int u : units_) ForEachLinkOf(u, [this](int i) { links_.push_back(i); });
}

void NodeExpander::Expand(int from, int thru, std::vector<Child>* children) {
  children->clear();
  LinksOfNode(from, thru);
  // Statement order over all the units of the node (most often the
  // units' links follow one another already).
  if (units_.size() > 1 && !std::is_sorted(links_.begin(), links_.end()))
    std::sort(links_.begin(), links_.end());
  constexpr std::size_t kFew = 16;
  if (links_.size() <= kFew) {
    for (int i : links_) {
      const Link& link = program_.links[static_cast<std::size_t>(i)];
      bool merged = false;
      for (Child& c : *children) {
        if (by_place_ ? SamePlace(*c.link, link) : SameChild(*c.link, link)) {
          c.count += link.count;
          merged = true;
          break;
        }
      }
      if (!merged) children->push_back({&link, link.count});
    }
    return;
  }
  // A node's links mostly merge into far fewer children: the table grows
  // with the children.
  slots_.assign(64, Slot());
  std::size_t mask = slots_.size() - 1;
  for (int i : links_) {
    if ((children->size() + 1) * 2 > slots_.size()) {
      std::vector<Slot> old(slots_.size() * 2);
      old.swap(slots_);
      mask = slots_.size() - 1;
      for (const Slot& o : old) {
        if (o.child == 0) continue;
        std::size_t to = o.hash & mask;
        while (slots_[to].child != 0) to = (to + 1) & mask;
        slots_[to] = o;
      }
    }
    const Link& link = program_.links[static_cast<std::size_t>(i)];
    const std::size_t hash = ChildHash(link, by_place_);
    std::size_t at = hash & mask;
    // The slot tells children apart without reading their links, by
    // where their names lie when names are kept once.
    for (; slots_[at].child != 0; at = (at + 1) & mask) {
      const Slot& slot = slots_[at];
      if (slot.hash != hash) continue;
      if (by_place_) {
        if (slot.verb == link.verb && slot.to == link.to.data() &&
            slot.to_size == link.to.size() && slot.thru == link.thru.data() &&
            slot.thru_size == link.thru.size())
          break;
        continue;
      }
      if (SameChild(*(*children)[static_cast<std::size_t>(slot.child - 1)].link,
                    link))
        break;
    }
    if (slots_[at].child != 0) {
      (*children)[static_cast<std::size_t>(slots_[at].child - 1)].count +=
          link.count;
    } else {
      children->push_back({&link, link.count});
      slots_[at] = {
          hash,           link.to.data(),   link.thru.data(),
          link.to.size(), link.thru.size(), static_cast<int>(children->size()),
          link.verb};
    }
  }
}

}  // namespace trevica
