#include "legacy/legacy_model.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "legacy/link_table.h"

namespace trevica {

namespace {

bool IsEndMarker(const LinkEntry& e) {
  for (std::size_t i = 0; i < Name::kSize; ++i)
    if (static_cast<unsigned char>(e.caller[i]) != 0xFF) return false;
  return true;
}

}  // namespace

void LegacyProgramFromTable(const LinkTable& table, Program* out) {
  *out = Program{};
  out->has_name = false;

  // The used entries, without the end marker when the chart pass has
  // stored it.
  int used = table.link_count();
  if (used > 0 && IsEndMarker(table.entry(used))) --used;

  // Names are compared over the whole field, as the table compares them;
  // a name holds no space before its padding, so the part up to the first
  // space stands for the field.
  std::unordered_map<std::string_view, int> unit_of;
  for (int i = 1; i <= used; ++i) {
    const LinkEntry& e = table.entry(i);
    if (!e.callee.IsBlank()) continue;
    std::string_view name = e.caller.UpToSpace();
    if (unit_of.count(name))
      continue;  // a repeated header merges into the first
    unit_of.emplace(name, static_cast<int>(out->units.size()));
    Unit unit;
    unit.name = std::string(name);
    unit.kind = UnitKind::kSection;
    unit.line = e.line;
    out->units.push_back(std::move(unit));
  }

  std::unordered_set<std::string_view> callees;
  // Each callee's name kept once, for all the links to it.
  std::unordered_map<std::string_view, NameView> kept;
  out->names_kept_once = true;
  for (int i = 1; i <= used; ++i) {
    const LinkEntry& e = table.entry(i);
    if (e.callee.IsBlank()) continue;
    std::string_view to = e.callee.UpToSpace();
    callees.insert(to);
    Link link;
    auto from = unit_of.find(e.caller.UpToSpace());
    link.from = from == unit_of.end() ? -1 : from->second;
    auto [name, added] = kept.try_emplace(to);
    if (added) name->second = out->names->Keep(to);
    link.to = name->second;
    link.verb = e.verb;
    link.line = e.line;
    link.count = static_cast<std::uint32_t>(e.repeat) + 1;
    auto target = unit_of.find(to);
    link.to_unit = target == unit_of.end() ? -1 : target->second;
    out->links.push_back(std::move(link));
  }

  // The root loop of the chart: an entry whose caller is no entry's callee
  // starts a root when its caller differs from the previous root's. A
  // section whose entries are split (a header repeated later in the file)
  // can so be a root twice, as the chart draws it.
  std::string_view previous;
  bool have_previous = false;
  for (int i = 1; i <= used; ++i) {
    std::string_view caller = table.entry(i).caller.UpToSpace();
    if (callees.count(caller)) continue;
    if (have_previous && caller == previous) continue;
    previous = caller;
    have_previous = true;
    auto unit = unit_of.find(caller);
    if (unit != unit_of.end()) out->roots.push_back(unit->second);
  }
}

}  // namespace trevica
