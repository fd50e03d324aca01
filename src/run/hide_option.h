// Option /H: "/H:name[.L],name,..." names up to five sections or called
// programs to leave out of the chart, or, with the suffix ".L", whose lower
// ranks are left out.
#ifndef TREVICA_RUN_HIDE_OPTION_H_
#define TREVICA_RUN_HIDE_OPTION_H_

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/hide_filter.h"

namespace trevica {

// The longest hide option text that is looked at.
inline constexpr std::size_t kHideOptionSize = 128;

// The filter of the hide option text (the whole "/H..." token, cut to 128
// characters). The first three characters are skipped unseen.
HideFilter ParseHideOption(std::string_view option_text);

// The items of the hide option text that are THRU ranges, "A THRU B" or
// "A THROUGH B" (any case), with ".L" or not; for --modern.
std::vector<HideRange> ParseHideRanges(std::string_view option_text);

}  // namespace trevica

#endif  // TREVICA_RUN_HIDE_OPTION_H_
