#include "scan/legacy_rules.h"

#include "scan/link_table.h"

namespace trevica {

bool LegacyRules::Recognise(const WordViews& words, std::uint64_t line) {
  // A word equals a keyword only when it is the whole keyword: the view is
  // exactly as long.
  if (words.first == "PROCEDURE" && words.second == "DIVISION") {
    in_procedure_ = true;
    return true;
  }
  if (!in_procedure_) return true;
  Name callee;
  if (words.second == "SECTION") {
    section_.Assign(words.first);
  } else if (words.first == "CALL") {
    callee.Assign(words.second);
  } else if (words.first == "PERFORM") {
    if (words.second == "WITH" || words.second == "VARYING" ||
        words.second == "UNTIL")
      return true;  // an in-line PERFORM
    callee.Assign(words.second);
  } else {
    return true;
  }
  return table_->Record(section_, callee, line, hide_) !=
         LinkTable::Recorded::kFull;
}

}  // namespace trevica
