/*
 * Builds the model of one program from its units and links, and finds its roots. From Reset on,
 * AddUnit and AddLink gather what the source says, with targets kept as names, because a paragraph
 * can be performed before its header is read. Finish then indexes the unit names, resolves the
 * links, gives each name one spelling, drops what the hide list names, renumbers the rest and
 * calls FindRoots. Units are referred to by their index in the program's list, -1 standing for
 * none.
 */
#include "scan/modern_model_builder.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <set>
#include <utility>

#include "core/program_expansion.h"

namespace trevica {

namespace {

// The gap between the two ranges holds the one-byte half-width katakana, which must not draw the
// byte after them into a pair.
bool IsCp932Lead(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool IsHidden(std::string_view name, const std::vector<std::string>& hidden,
              TextEncoding encoding) {
  // A link without THRU passes an empty name, which must not match an empty entry of the list.
  if (name.empty()) return false;
  for (const std::string& h : hidden)
    if (SameName(name, h, encoding)) return true;
  return false;
}

// The node a unit's statements belong to for finding roots: a paragraph's
// section, or the unit itself.
int OwnerNode(const Program& program, int unit) {
  const Unit& u = program.units[static_cast<std::size_t>(unit)];
  return u.kind == UnitKind::kParagraph && u.section >= 0 ? u.section : unit;
}

// A paragraph within a section is no candidate, since its section stands for it; one that comes
// before any section is.
bool CanBeRoot(const Unit& u) {
  return u.kind != UnitKind::kParagraph || u.section < 0;
}

}  // namespace

// Appends |name| with "a" to "z" in upper case, for use as a lookup key. In CP932 the second byte
// of a pair is copied untouched, because it can look like a letter: 0x83 0x61 and 0x83 0x41 are
// different characters. A lead byte at the very end has no partner and is copied alone.
void AppendNameKey(std::string_view name, TextEncoding encoding,
                   std::string* key) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    key->push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    if (encoding == TextEncoding::kCp932 &&
        IsCp932Lead(static_cast<unsigned char>(c)) && i + 1 < name.size())
      key->push_back(name[++i]);
  }
}

void ProgramBuilder::Reset(std::string_view name, TextEncoding encoding) {
  encoding_ = encoding;
  program_ = Program();
  program_.name = std::string(name);
  program_.has_name = true;
  qualifiers_.clear();
  merged_.clear();
  units_by_name_.clear();
}

void ProgramBuilder::Key(std::string_view name) {
  AppendNameKey(name, encoding_, &key_);
  // The zero byte keeps neighbouring names apart: without it "AB" with "C" and "A" with "BC" would
  // give the same key.
  key_.push_back('\0');
}

int ProgramBuilder::AddUnit(UnitKind kind, std::string_view name,
                            std::uint64_t line, int section) {
  Unit unit;
  unit.kind = kind;
  unit.name = std::string(name);
  unit.line = line;
  // A section passed for a unit that is no paragraph is dropped, so |section| >= 0 marks a
  // paragraph within a section.
  unit.section = kind == UnitKind::kParagraph ? section : -1;
  program_.units.push_back(std::move(unit));
  return unit_count() - 1;
}

// Equal statements of one unit share a link. The key is made of the bytes of |from|, the verb and
// the four names in folded case; a repeat only raises the count, so the line and the spelling stay
// those of the first.
void ProgramBuilder::AddLink(int from, const WrittenTarget& target) {
  key_.clear();
  key_.append(reinterpret_cast<const char*>(&from), sizeof from);
  key_.push_back(static_cast<char>(target.verb));
  Key(target.to);
  Key(target.to_of);
  Key(target.thru);
  Key(target.thru_of);
  auto it = merged_.find(key_);
  if (it != merged_.end()) {
    ++program_.links[static_cast<std::size_t>(it->second)].count;
    return;
  }
  merged_.emplace(key_, static_cast<int>(program_.links.size()));
  Link link;
  link.from = from;
  link.verb = target.verb;
  link.to = std::string(target.to);
  link.thru = std::string(target.thru);
  link.line = target.line;
  program_.links.push_back(std::move(link));
  // Runs parallel to the program's links: Finish reads entry i for link i, so the two lists must
  // grow together.
  qualifiers_.push_back({std::string(target.to_of), std::string(target.thru_of)});
}

// Finds the unit a name refers to, or -1. A qualified name fits only a paragraph in a section of
// the name |of|. Otherwise a paragraph of the statement's own section comes first, then the first
// unit of that name in the source. If sections A and B both hold X, a plain X written in B is B's,
// and X OF A is A's. It needs the index that Finish fills.
int ProgramBuilder::Resolve(std::string_view name, std::string_view of,
                            int section) const {
  std::string key;
  AppendNameKey(name, encoding_, &key);
  auto it = units_by_name_.find(key);
  if (it == units_by_name_.end()) return -1;
  const std::vector<int>& named = it->second;
  if (!of.empty()) {
    key.clear();
    AppendNameKey(of, encoding_, &key);
    auto sec = units_by_name_.find(key);
    if (sec == units_by_name_.end()) return -1;
    for (int s : sec->second) {
      if (unit(s).kind != UnitKind::kSection) continue;
      for (int u : named)
        if (unit(u).kind == UnitKind::kParagraph && unit(u).section == s) return u;
    }
    return -1;
  }
  if (section >= 0)
    for (int u : named)
      if (unit(u).kind == UnitKind::kParagraph && unit(u).section == section)
        return u;
  return named.front();
}

void ProgramBuilder::Finish(const std::vector<std::string>& hidden,
                            Program* out) {
  std::string key;
  for (int u = 0; u < unit_count(); ++u) {
    key.clear();
    AppendNameKey(unit(u).name, encoding_, &key);
    // Units go in by rising number, so each list is in source order, as the front() in Resolve
    // expects.
    units_by_name_[key].push_back(u);
  }
  // Every link to one name spells it the same way: as at its header, or
  // else as first written.
  std::unordered_map<std::string, std::string> spelling;
  for (const Unit& u : program_.units) {
    key.clear();
    AppendNameKey(u.name, encoding_, &key);
    // emplace leaves an entry that is already there alone, so the earliest of several headers sets
    // the spelling.
    spelling.emplace(key, u.name);
  }
  for (std::size_t i = 0; i < program_.links.size(); ++i) {
    Link& link = program_.links[i];
    if (!CallsProgram(link.verb)) {
      // A name is looked up first in the section its statement stands in; the entry and a
      // paragraph outside sections have none.
      int section = OwnerNode(program_, link.from);
      if (unit(section).kind != UnitKind::kSection) section = -1;
      link.to_unit = Resolve(link.to, qualifiers_[i].to_of, section);
      if (!link.thru.empty())
        link.thru_unit = Resolve(link.thru, qualifiers_[i].thru_of, section);
    }
    for (std::string* name : {&link.to, &link.thru}) {
      if (name->empty()) continue;
      key.clear();
      AppendNameKey(*name, encoding_, &key);
      auto [it, added] = spelling.emplace(key, *name);
      if (!added) *name = it->second;
    }
  }

  // The hide list: a unit it names (a section with its paragraphs, never
  // the entry of the program), the links written in it and the links to
  // it or to any name it holds are left out.
  std::vector<int> new_index(program_.units.size(), -1);
  std::vector<char> gone(program_.units.size(), 0);
  // A section has a lower number than its paragraphs, so its mark is already set when they look at
  // it.
  for (int u = 0; u < unit_count(); ++u) {
    const Unit& x = unit(u);
    gone[static_cast<std::size_t>(u)] =
        (x.kind != UnitKind::kEntry && IsHidden(x.name, hidden, encoding_)) ||
        (x.kind == UnitKind::kParagraph && x.section >= 0 &&
         gone[static_cast<std::size_t>(x.section)]);
  }
  Program result;
  result.name = std::move(program_.name);
  result.has_name = true;
  for (int u = 0; u < unit_count(); ++u) {
    if (gone[static_cast<std::size_t>(u)]) continue;
    // With unit 1 of units 0 to 3 hidden, units 2 and 3 become 1 and 2. The section's new number
    // is known by the time its paragraphs need it, and is not -1, since hiding a section hides
    // them too.
    new_index[static_cast<std::size_t>(u)] = static_cast<int>(result.units.size());
    Unit x = std::move(program_.units[static_cast<std::size_t>(u)]);
    if (x.section >= 0) x.section = new_index[static_cast<std::size_t>(x.section)];
    result.units.push_back(std::move(x));
  }
  auto is_gone = [&](int u) { return u >= 0 && gone[static_cast<std::size_t>(u)]; };
  // The names are tested besides the units, because a link that resolved to no unit can be caught
  // only by its name.
  for (Link& link : program_.links) {
    if (is_gone(link.from) || is_gone(link.to_unit) || is_gone(link.thru_unit) ||
        IsHidden(link.to, hidden, encoding_) ||
        IsHidden(link.thru, hidden, encoding_))
      continue;
    link.from = new_index[static_cast<std::size_t>(link.from)];
    if (link.to_unit >= 0) link.to_unit = new_index[static_cast<std::size_t>(link.to_unit)];
    if (link.thru_unit >= 0)
      link.thru_unit = new_index[static_cast<std::size_t>(link.thru_unit)];
    result.links.push_back(std::move(link));
  }
  // Runs on the reduced program, so a unit performed from hidden code alone becomes a root.
  FindRoots(&result);
  *out = std::move(result);
}

// Takes as roots the entry and each candidate no other node performs, then whatever these leave
// unreached. Two sections that perform only each other are passed over at first; the second pass
// takes the earlier one, which reaches the other.
void ProgramBuilder::FindRoots(Program* program) const {
  const std::size_t n = program->units.size();
  std::vector<char> performed(n, 0);
  std::vector<int> units;
  for (const Link& link : program->links) {
    if (CallsProgram(link.verb) || link.to_unit < 0) continue;
    UnitsOfNode(*program, link.to_unit, link.thru_unit, &units);
    int owner = OwnerNode(*program, link.from);
    // Performing a paragraph of a section (PERFORM S010-10 THRU S010-EX)
    // runs the section's code: the section is performed too.
    for (int u : units) {
      // A perform within the same node does not count, or a section that performs one of its own
      // paragraphs would no longer be a root.
      int node = OwnerNode(*program, u);
      if (node != owner) {
        performed[static_cast<std::size_t>(u)] = 1;
        performed[static_cast<std::size_t>(node)] = 1;
      }
    }
  }
  std::vector<int> roots;
  for (std::size_t u = 0; u < n; ++u) {
    const Unit& x = program->units[u];
    if (x.kind == UnitKind::kEntry || (CanBeRoot(x) && !performed[u]))
      roots.push_back(static_cast<int>(u));
  }

  // Whatever the roots do not reach (a cycle nothing else performs)
  // becomes a root in its turn, in source order.
  NodeExpander expander(*program);
  std::vector<char> reached(n, 0);
  // Holds pairs of first and last unit, since PERFORM A and PERFORM A THRU C run different ranges.
  // The set is shared by all calls of |reach|, which ends cycles and saves expanding a pair twice.
  std::set<std::pair<int, int>> seen;
  std::deque<std::pair<int, int>> queue;
  std::vector<Child> children;
  auto reach = [&](int from, int thru) {
    if (!seen.insert({from, thru}).second) return;
    queue.push_back({from, thru});
    while (!queue.empty()) {
      auto [f, t] = queue.front();
      queue.pop_front();
      UnitsOfNode(*program, f, t, &units);
      for (int u : units) reached[static_cast<std::size_t>(u)] = 1;
      expander.Expand(f, t, &children);
      for (const Child& c : children) {
        const Link& link = *c.link;
        if (CallsProgram(link.verb) || link.to_unit < 0) continue;
        if (seen.insert({link.to_unit, link.thru_unit}).second)
          queue.push_back({link.to_unit, link.thru_unit});
      }
    }
  };
  for (int r : roots) reach(r, -1);
  // A section counts as reached when every one of its units that performs
  // or calls anything was reached, through the section or its paragraphs.
  std::vector<char> has_links(n, 0);
  for (const Link& link : program->links)
    if (link.from >= 0) has_links[static_cast<std::size_t>(link.from)] = 1;
  auto covered = [&](std::size_t section) {
    UnitsOfNode(*program, static_cast<int>(section), -1, &units);
    // Stays false when no unit of the section was reached, so a section without any links is not
    // taken for covered.
    bool any = false;
    for (int v : units) {
      auto k = static_cast<std::size_t>(v);
      if (has_links[k] && !reached[k]) return false;
      any = any || reached[k];
    }
    return any;
  };
  for (std::size_t u = 0; u < n; ++u) {
    if (reached[u] || !CanBeRoot(program->units[u])) continue;
    if (program->units[u].kind == UnitKind::kSection && covered(u)) continue;
    roots.push_back(static_cast<int>(u));
    // Marks what this root reaches before the loop goes on, so that later units reached from it do
    // not become roots as well.
    reach(static_cast<int>(u), -1);
  }
  // The second pass may add a root that comes before those of the first.
  std::sort(roots.begin(), roots.end());
  program->roots = std::move(roots);
}

}  // namespace trevica
