#include "legacy/legacy_rules.h"

#include "legacy/link_table.h"

namespace trevica {

bool LegacyRules::Recognise(const WordViews& words, std::uint64_t line) {
  // A word equals a keyword only when it is the whole keyword: the view is
  // exactly as long.
  if (words.word2 == "PROCEDURE" && words.word3 == "DIVISION") {
    in_procedure_ = true;
    return true;
  }
  if (!in_procedure_) return true;
  Name callee;
  LinkVerb verb = LinkVerb::kPerform;
  // EXIT SECTION is a statement of later COBOL, not the header of a
  // section named EXIT.
  if (words.word2 == "EXIT" && words.word3 == "SECTION") return true;
  if (words.word3 == "SECTION") {
    section_.Assign(words.word2);
  } else if (words.word2 == "CALL") {
    callee.Assign(words.word3);
    verb = LinkVerb::kCall;
  } else if (words.word2 == "PERFORM") {
    // An in-line PERFORM; TEST stands for WITH TEST, whose WITH is
    // optional.
    if (words.word3 == "WITH" || words.word3 == "VARYING" ||
        words.word3 == "UNTIL" || words.word3 == "TEST")
      return true;
    callee.Assign(words.word3);
  } else {
    return true;
  }
  return table_->Record(section_, callee, line, hide_, verb) !=
         LinkTable::Recorded::kFull;
}

}  // namespace trevica
