#include "core/hide_filter.h"

#include <cstring>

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
  any_low_rank_ = any_plain_ = false;
  for (const Entry& e : entries_) {
    if (e.mark == HideMark::kLowerRanks) any_low_rank_ = true;
    if (e.mark == HideMark::kOutright && !e.name.IsBlank()) any_plain_ = true;
  }
}

bool HideFilter::Equal(const Field<50>& hide_name, const Name& name) {
  if (std::memcmp(hide_name.data(), name.data(), Name::kSize) != 0)
    return false;
  for (std::size_t i = Name::kSize; i < hide_name.kSize; ++i)
    if (hide_name[i] != ' ') return false;
  return true;
}

bool HideFilter::IsHidden(const Name& name) const {
  // Without a named plain entry only a blank name can match.
  if (!any_plain_ && !name.IsBlank()) return false;
  for (const Entry& e : entries_)
    if (e.mark == HideMark::kOutright && Equal(e.name, name)) return true;
  return false;
}

bool HideFilter::HidesLowerRanks(const Name& name) const {
  if (!any_low_rank_) return false;
  for (const Entry& e : entries_)
    if (e.mark == HideMark::kLowerRanks && Equal(e.name, name)) return true;
  return false;
}

}  // namespace trevica
