// The scanning pass over one source file: finds the PROCEDURE DIVISION
// header, SECTION headers, CALL and PERFORM statements by the first two
// words after the indicator column, and offers every link to the link table.
#ifndef TREVICA_SCAN_STATEMENT_SCANNER_H_
#define TREVICA_SCAN_STATEMENT_SCANNER_H_

#include <string_view>

#include "scan/source_reader.h"
#include "textio/field.h"

namespace trevica {

class Console;
class HideList;
class LinkTable;

// Words 2 and 3 of columns 7 to 72 of a record, split on spaces and
// periods, each cut to the 32 characters of a name; an empty view for a
// missing or empty word. The views point into |record|.
struct WordViews {
  std::string_view first;
  std::string_view second;
};
WordViews FindWords(const SourceRecord& record);
// The same, one byte at a time: the reference the fast form must match.
WordViews FindWordsPlain(const SourceRecord& record);

// The same words as 32-character fields.
struct LineWords {
  Name first;
  Name second;
};
void SplitWords(const SourceRecord& record, LineWords* words);

class StatementScanner {
 public:
  enum class Outcome { kComplete, kTableFull, kReadError };

  StatementScanner(const HideList& hide, LinkTable* table, Console* console)
      : hide_(hide), table_(table), console_(console) {}

  // Scan source file: reads the open file |handle| to its end (or until the
  // link table is full) and records its links.
  Outcome Scan(FileSystem* fs, int handle);

 private:
  // Applies the recognition rules to one line; false when the table is full.
  bool Recognise(const WordViews& words);

  const HideList& hide_;
  LinkTable* table_;
  Console* console_;
  SourceReader reader_;
  bool in_procedure_ = false;
  Name section_;
};

}  // namespace trevica

#endif  // TREVICA_SCAN_STATEMENT_SCANNER_H_
