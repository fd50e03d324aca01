/*
 * Sends one open file through the rules and passes the result on, with one console line when the
 * table is full or a read fails.
 */
#include "legacy/statement_scanner.h"

#include "textio/console.h"
#include "textio/sjis_text.h"

namespace trevica {

StatementScanner::Outcome StatementScanner::Scan(FileSystem* fs, int handle) {
  // rules_ serves one file after another, so this has to come before the lines.
  rules_.StartFile();
  switch (lines_.Scan(fs, handle, &rules_)) {
    case ParallelScan::Outcome::kComplete:
      return Outcome::kComplete;
    case ParallelScan::Outcome::kStopped:
      console_->Line(sjis::kTableOverflow);
      return Outcome::kTableFull;
    case ParallelScan::Outcome::kReadError:
      console_->Line(" >>> Target File read error (30)-");
      return Outcome::kReadError;
  }
  return Outcome::kComplete;
}

}  // namespace trevica
