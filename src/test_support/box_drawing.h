// The box-drawing characters of the chart as Shift-JIS strings, to build
// the chart lines a test expects.
#ifndef TREVICA_TEST_SUPPORT_BOX_DRAWING_H_
#define TREVICA_TEST_SUPPORT_BOX_DRAWING_H_

#include <string>

#include "textio/sjis_text.h"

namespace trevica {

inline const std::string kBranch(sjis::kBranch);          // ├
inline const std::string kLastBranch(sjis::kLastBranch);  // └
inline const std::string kVertical(sjis::kVertical);      // │
inline const std::string kBar(sjis::kBar);                // ─

}  // namespace trevica

#endif  // TREVICA_TEST_SUPPORT_BOX_DRAWING_H_
