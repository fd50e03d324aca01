#include "run/hide_option.h"

#include "textio/field.h"
#include "textio/word_split.h"

namespace trevica {

HideFilter ParseHideOption(std::string_view option_text) {
  // Phase 1: the list text is the option from its fourth character on, 125
  // characters, split on spaces and commas into at most five items.
  Field<kHideOptionSize> option(option_text);
  constexpr std::size_t kListSize = kHideOptionSize - 3;
  const char* list = option.data() + 3;
  // Two commas in a row make an empty item.
  Name slots[HideFilter::kEntries];
  WordSplit items(list, kListSize, ',');
  for (int k = 0; k < HideFilter::kEntries && !items.done(); ++k)
    slots[k].Assign(items.Next());

  // Phase 2: each slot splits on spaces and periods; piece 1 is the name,
  // the first character of piece 2 the mark: none hides the name outright,
  // "L" or "l" its lower ranks, any other makes the entry hide nothing.
  HideFilter filter;
  for (int k = 0; k < HideFilter::kEntries; ++k) {
    WordSplit pieces(slots[k].data(), Name::kSize, '.');
    std::string_view name = pieces.Next();
    HideMark mark = HideMark::kOutright;
    if (!pieces.done()) {
      std::string_view second = pieces.Next();
      if (!second.empty())
        mark = second[0] == 'L' || second[0] == 'l' ? HideMark::kLowerRanks
                                                    : HideMark::kNothing;
    }
    filter.SetEntry(k, name, mark);
  }
  return filter;
}

}  // namespace trevica
