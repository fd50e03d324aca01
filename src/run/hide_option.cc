#include "run/hide_option.h"

#include <string>

#include "core/names.h"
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

std::vector<HideRange> ParseHideRanges(std::string_view option_text) {
  // The items as ParseHideOption finds them, where they stand in the text:
  // a range is three of them with nothing but spaces between.
  Field<kHideOptionSize> option(option_text);
  constexpr std::size_t kListSize = kHideOptionSize - 3;
  const char* list = option.data() + 3;
  std::string_view slots[HideFilter::kEntries];
  int count = 0;
  WordSplit items(list, kListSize, ',');
  while (count < HideFilter::kEntries && !items.done())
    slots[count++] = items.Next();
  auto spaces_between = [](std::string_view a, std::string_view b) {
    for (const char* p = a.data() + a.size(); p < b.data(); ++p)
      if (*p != ' ') return false;
    return true;
  };
  std::vector<HideRange> ranges;
  for (int k = 0; k + 2 < count; ++k) {
    const std::string_view from = slots[k], keyword = slots[k + 1];
    std::string_view thru = slots[k + 2];
    if (from.empty() || thru.empty() ||
        !(SameName(keyword, "THRU", TextEncoding::kCp932) ||
          SameName(keyword, "THROUGH", TextEncoding::kCp932)) ||
        !spaces_between(from, keyword) || !spaces_between(keyword, thru) ||
        from.find('.') != std::string_view::npos)
      continue;
    HideRange range;
    range.entry = k;
    const std::size_t dot = thru.find('.');
    if (dot != std::string_view::npos) {
      const std::string_view mark = thru.substr(dot + 1);
      range.lower_ranks = !mark.empty() && (mark[0] == 'L' || mark[0] == 'l');
      thru = thru.substr(0, dot);
    }
    if (thru.empty()) continue;
    range.from = std::string(from);
    range.thru = std::string(thru);
    range.typed = range.from + " " + std::string(keyword) + " " + range.thru;
    ranges.push_back(std::move(range));
    k += 2;
  }
  return ranges;
}

}  // namespace trevica
