// What a scan of source lines asks of the rules that give the lines their
// meaning. The scan finds the words of each line and hands the rules, in
// file order, every line that may matter to them.
#ifndef TREVICA_LEGACY_LINE_RULES_H_
#define TREVICA_LEGACY_LINE_RULES_H_

#include <cstdint>

#include "legacy/word_finder.h"

namespace trevica {

class LineRules {
 public:
  virtual ~LineRules() = default;

  // False for a line that the rules pass over whatever the state of the
  // scan. Called by worker threads at the same time, so it looks at the
  // words alone.
  virtual bool MayMatter(const WordViews& words) const = 0;

  // MayMatter is false for every line whose words begin with none of these
  // heads, so that the scan can pass over most lines before it finds their
  // words.
  virtual WordHeads Heads() const = 0;

  // Applies the rules to the line |line| of the file; false ends the scan.
  virtual bool Recognise(const WordViews& words, std::uint64_t line) = 0;
};

}  // namespace trevica

#endif  // TREVICA_LEGACY_LINE_RULES_H_
