// The scanning pass over one source file in the legacy reading: its lines
// go through the legacy recognition rules into the link table, and the end
// of the scan is reported on the console.
#ifndef TREVICA_LEGACY_STATEMENT_SCANNER_H_
#define TREVICA_LEGACY_STATEMENT_SCANNER_H_

#include <cstddef>

#include "legacy/legacy_rules.h"
#include "legacy/parallel_scan.h"

namespace trevica {

class Console;
class FileSystem;
class HideFilter;
class LinkTable;

class StatementScanner {
 public:
  enum class Outcome { kComplete, kTableFull, kReadError };

  StatementScanner(const HideFilter& hide, LinkTable* table, Console* console)
      : rules_(hide, table), console_(console) {}

  // Reads the open file |handle| to its end (or until the link table is
  // full) and records its links.
  Outcome Scan(FileSystem* fs, int handle);

  // How many threads scan a large file (see ParallelScan); the links and
  // messages are the same either way.
  void SetThreads(
      int workers, std::size_t piece_bytes = ParallelScan::kPieceBytes,
      ParallelScan::Reading reading = ParallelScan::Reading::kAtOffsets) {
    lines_.SetThreads(workers, piece_bytes, reading);
  }
  std::uint64_t pieces_at_offsets() const { return lines_.pieces_at_offsets(); }

 private:
  LegacyRules rules_;
  Console* console_;
  ParallelScan lines_;
};

}  // namespace trevica

#endif  // TREVICA_LEGACY_STATEMENT_SCANNER_H_
