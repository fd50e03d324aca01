/*
 * Matches names against a table of five entries, each with a mark that says what it hides.
 * SetEntry fills the table and refreshes two flags that let the queries return before searching.
 * IsHidden and HidesLowerRanks search by mark and record the entry found in mutable bit masks, so
 * these const calls still change state.
 */
#include "core/hide_filter.h"

#include <cstring>

#include "core/names.h"

namespace trevica {

HideFilter::HideFilter(std::initializer_list<Hidden> hidden) {
  int i = 0;
  for (const Hidden& h : hidden) {
    if (i == kEntries) break;
    SetEntry(i++, h.name, h.mark);
  }
}

void HideFilter::SetEntry(int i, std::string_view name, HideMark mark) {
  entries_[i].name.Assign(name);
  entries_[i].mark = mark;
  // Recomputed over the whole table, because the entry just replaced may have been the only one
  // behind a flag.
  any_low_rank_ = any_plain_ = false;
  for (const Entry& e : entries_) {
    if (e.mark == HideMark::kLowerRanks) any_low_rank_ = true;
    if (e.mark == HideMark::kOutright && !e.name.IsBlank()) any_plain_ = true;
  }
}

bool HideFilter::Equal(const Field<50>& hide_name, const Name& name) {
  if (std::memcmp(hide_name.data(), name.data(), Name::kSize) != 0)
    return false;
  // The entry is wider than a Name, so its tail must be blank: 33 N's do not match a name of 32.
  for (std::size_t i = Name::kSize; i < hide_name.kSize; ++i)
    if (hide_name[i] != ' ') return false;
  return true;
}

int HideFilter::Find(HideMark mark, const Name& name) const {
  for (int i = 0; i < kEntries; ++i)
    if (entries_[i].mark == mark && Equal(entries_[i].name, name)) return i;
  return -1;
}

bool HideFilter::IsHidden(const Name& name) const {
  // Without a named plain entry only a blank name can match.
  if (!any_plain_ && !name.IsBlank()) return false;
  // With duplicate entries only the lowest index is noted.
  const int i = Find(HideMark::kOutright, name);
  if (i < 0) return false;
  NoteMatch(i);
  return true;
}

bool HideFilter::HidesLowerRanks(const Name& name) const {
  if (!any_low_rank_) return false;
  const int i = Find(HideMark::kLowerRanks, name);
  if (i < 0) return false;
  NoteMatch(i);
  return true;
}

void HideFilter::NoteQuotedCallee(const Name& callee) const {
  std::string_view text;
  if (!LiteralText(callee.UpToSpace(), &text) || text.empty()) return;
  const Name name(text);
  // No stop at the first match, so duplicate entries each get their bit: 'INQCUST' in quotes sets
  // bit 0 when entry 0 is INQCUST.
  for (int i = 0; i < kEntries; ++i)
    if (entries_[i].mark != HideMark::kNothing && !entries_[i].name.IsBlank() &&
        Equal(entries_[i].name, name))
      quoted_seen_ |= 1u << i;
}

}  // namespace trevica
