// The recognition rules of the legacy reading: after the PROCEDURE DIVISION
// header, a SECTION header starts a section, and every CALL and PERFORM
// (but an in-line PERFORM) is offered to the link table as a link of the
// section it stands in. Only the first two words of a line count.
#ifndef TREVICA_LEGACY_LEGACY_RULES_H_
#define TREVICA_LEGACY_LEGACY_RULES_H_

#include <cstdint>

#include "legacy/line_rules.h"
#include "textio/field.h"

namespace trevica {

class HideFilter;
class LinkTable;

class LegacyRules final : public LineRules {
 public:
  LegacyRules(const HideFilter& hide, LinkTable* table)
      : hide_(hide), table_(table) {}

  // Forgets the state of the file before.
  void StartFile() {
    in_procedure_ = false;
    section_.Blank();
  }

  // A line whose first word is not PROCEDURE, CALL or PERFORM and whose
  // second is not SECTION.
  bool MayMatter(const WordViews& words) const override {
    return words.word2 == "PERFORM" || words.word3 == "SECTION" ||
           words.word2 == "CALL" || words.word2 == "PROCEDURE";
  }

  WordHeads Heads() const override {
    return {{{'P', 'E', 'R', 'F'}, {'C', 'A', 'L', 'L'}, {'P', 'R', 'O', 'C'}},
            {'S', 'E', 'C', 'T'}};
  }

  // False when the link table is full.
  bool Recognise(const WordViews& words, std::uint64_t line) override;

 private:
  const HideFilter& hide_;
  LinkTable* table_;
  bool in_procedure_ = false;
  Name section_;
};

}  // namespace trevica

#endif  // TREVICA_LEGACY_LEGACY_RULES_H_
