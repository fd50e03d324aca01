#include "run/hide_option.h"

#include "textio/field.h"

namespace trevica {

HideFilter ParseHideOption(std::string_view option_text) {
  // Phase 1: the list text is the option from its fourth character on, 125
  // characters, split on spaces and commas into at most five items.
  Field<kHideOptionSize> option(option_text);
  constexpr std::size_t kListSize = kHideOptionSize - 3;
  const char* list = option.data() + 3;
  Name slots[HideFilter::kEntries];
  std::size_t pos = 0;
  int items = 0;
  while (pos < kListSize && items < HideFilter::kEntries) {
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
  HideFilter filter;
  for (int k = 0; k < HideFilter::kEntries; ++k) {
    const char* slot = slots[k].data();
    constexpr std::size_t kSlotSize = Name::kSize;
    std::size_t p = 0;
    int pieces = 0;
    std::string_view name;
    char flag = ' ';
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
        name = std::string_view(slot + start, length);
      } else {
        flag = length > 0 ? slot[start] : ' ';
        break;
      }
    }
    filter.SetEntry(k, name, flag);
  }
  return filter;
}

}  // namespace trevica
