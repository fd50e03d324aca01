// The box-drawing characters of the chart as Shift-JIS strings, to build
// the chart lines a test expects.
#ifndef TREVICA_TEST_SUPPORT_BOX_DRAWING_H_
#define TREVICA_TEST_SUPPORT_BOX_DRAWING_H_

#include <string>
#include <string_view>

#include "textio/sjis_text.h"

namespace trevica {

inline const std::string kBranch(sjis::kBranch);          // ├
inline const std::string kLastBranch(sjis::kLastBranch);  // └
inline const std::string kVertical(sjis::kVertical);      // │
inline const std::string kBar(sjis::kBar);                // ─

// |drawing| with its box-drawing characters written in UTF-8 (as a test
// writes an expected chart) turned into their Shift-JIS bytes; every other
// byte stays as it is.
inline std::string BoxesToSjis(std::string_view drawing) {
  static constexpr struct {
    std::string_view utf8;
    std::string_view sjis;
  } kBoxes[] = {{"\u2500", sjis::kBar},
                {"\u2502", sjis::kVertical},
                {"\u2514", sjis::kLastBranch},
                {"\u251C", sjis::kBranch}};
  std::string out;
  for (std::size_t i = 0; i < drawing.size();) {
    bool box = false;
    for (const auto& b : kBoxes) {
      if (drawing.substr(i, b.utf8.size()) == b.utf8) {
        out += b.sjis;
        i += b.utf8.size();
        box = true;
        break;
      }
    }
    if (!box) out += drawing[i++];
  }
  return out;
}

}  // namespace trevica

#endif  // TREVICA_TEST_SUPPORT_BOX_DRAWING_H_
