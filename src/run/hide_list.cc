#include "run/hide_list.h"

#include <cstring>

namespace trevica {

void HideList::Build(std::string_view option_text) {
  // Phase 1: the list text is the option from its fourth character on, 125
  // characters, split on spaces and commas into at most five items.
  Field<kOptionSize> option(option_text);
  constexpr std::size_t kListSize = kOptionSize - 3;
  const char* list = option.data() + 3;
  Name slots[kEntries];
  std::size_t pos = 0;
  int items = 0;
  while (pos < kListSize && items < kEntries) {
    std::size_t start = pos;
    while (pos < kListSize && list[pos] != ' ' && list[pos] != ',') ++pos;
    std::size_t length = pos - start;
    if (pos < kListSize) {
      if (list[pos] == ' ') {
        while (pos < kListSize && list[pos] == ' ') ++pos;
      } else {
        ++pos;  // one comma only: two in a row make an empty item
      }
    }
    slots[items++].Assign(std::string_view(list + start, length));
  }

  // Phase 2: each slot splits on spaces and periods; piece 1 is the name,
  // the first character of piece 2 the low-rank flag.
  for (int k = 0; k < kEntries; ++k) {
    const char* slot = slots[k].data();
    constexpr std::size_t kSlotSize = Name::kSize;
    std::size_t p = 0;
    int pieces = 0;
    while (p < kSlotSize) {
      std::size_t start = p;
      while (p < kSlotSize && slot[p] != ' ' && slot[p] != '.') ++p;
      std::size_t length = p - start;
      if (p < kSlotSize) {
        if (slot[p] == ' ') {
          while (p < kSlotSize && slot[p] == ' ') ++p;
        } else {
          ++p;
        }
      }
      ++pieces;
      if (pieces == 1) {
        entries_[k].name.Assign(std::string_view(slot + start, length));
      } else {
        entries_[k].low_rank_flag = length > 0 ? slot[start] : ' ';
        break;
      }
    }
  }
  any_low_rank_ = any_plain_ = false;
  for (const Entry& e : entries_) {
    if (e.low_rank_flag == 'L' || e.low_rank_flag == 'l') any_low_rank_ = true;
    if (e.low_rank_flag == ' ' && !e.name.IsBlank()) any_plain_ = true;
  }
}

bool HideList::Equal(const Field<50>& hide_name, const Name& name) {
  if (std::memcmp(hide_name.data(), name.data(), Name::kSize) != 0)
    return false;
  for (std::size_t i = Name::kSize; i < hide_name.kSize; ++i)
    if (hide_name[i] != ' ') return false;
  return true;
}

bool HideList::IsHidden(const Name& name) const {
  // Without a named plain entry only a blank name can match.
  if (!any_plain_ && !name.IsBlank()) return false;
  for (const Entry& e : entries_)
    if (e.low_rank_flag == ' ' && Equal(e.name, name)) return true;
  return false;
}

bool HideList::HidesLowerRanks(const Name& name) const {
  if (!any_low_rank_) return false;
  for (const Entry& e : entries_)
    if ((e.low_rank_flag == 'L' || e.low_rank_flag == 'l') &&
        Equal(e.name, name))
      return true;
  return false;
}

}  // namespace trevica
