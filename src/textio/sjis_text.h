// Every Shift-JIS (code page 932) text the program writes, as bytes.
#ifndef TREVICA_TEXTIO_SJIS_TEXT_H_
#define TREVICA_TEXTIO_SJIS_TEXT_H_

#include <string_view>

namespace trevica::sjis {

// Box-drawing characters of the chart, two bytes each.
inline constexpr std::string_view kBar = "\x84\x9F";         // ─
inline constexpr std::string_view kVertical = "\x84\xA0";    // │
inline constexpr std::string_view kLastBranch = "\x84\xA4";  // └
inline constexpr std::string_view kBranch = "\x84\xA5";      // ├

// 内部テーブルオーバー (internal table overflow)
inline constexpr std::string_view kTableOverflow =
    "\x93\xE0\x95\x94\x83\x65\x81\x5B\x83\x75\x83\x8B\x83\x49\x81\x5B"
    "\x83\x6F\x81\x5B";

// メインのみ（ＣＡＬＬ無し） (main only, no CALL)
inline constexpr std::string_view kMainOnly =
    "\x83\x81\x83\x43\x83\x93\x82\xCC\x82\xDD\x81\x69\x82\x62\x82\x60"
    "\x82\x6B\x82\x6B\x96\xB3\x82\xB5\x81\x6A";

// First line of the usage text; it ends in three half-width katakana
// middle dots: "Command format : TREVICA Target-file-name [/T]
// [/H:xxxxxxxxxx,･･･]"
inline constexpr std::string_view kUsageLine1 =
    "Command format : TREVICA Target-file-name [/T]   [/H:xxxxxxxxxx,"
    "\xA5\xA5\xA5]";

}  // namespace trevica::sjis

#endif  // TREVICA_TEXTIO_SJIS_TEXT_H_
