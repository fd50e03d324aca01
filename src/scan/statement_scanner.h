// The scanning pass over one source file: finds the PROCEDURE DIVISION
// header, SECTION headers, CALL and PERFORM statements by the first two
// words after the indicator column, and offers every link to the link table.
#ifndef TREVICA_SCAN_STATEMENT_SCANNER_H_
#define TREVICA_SCAN_STATEMENT_SCANNER_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "scan/source_reader.h"
#include "textio/field.h"

namespace trevica {

class Console;
class HideFilter;
class LinkTable;
class PieceReader;
class WorkerPool;
struct Candidate;
struct Piece;
struct PieceResult;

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

class StatementScanner {
 public:
  enum class Outcome { kComplete, kTableFull, kReadError };

  static constexpr std::size_t kPieceBytes = 256 * 1024;

  StatementScanner(const HideFilter& hide, LinkTable* table, Console* console);
  ~StatementScanner();

  // Scan source file: reads the open file |handle| to its end (or until the
  // link table is full) and records its links.
  Outcome Scan(FileSystem* fs, int handle);

  // A file larger than one piece of |piece_bytes| (a multiple of 64, at
  // least 128) is scanned by |workers| threads besides the calling one, a
  // piece each; with 0 workers the calling thread reads the whole file
  // itself. The links and messages are the same either way. The default
  // follows the number of processors. Not to be changed during a Scan.
  void SetThreads(int workers, std::size_t piece_bytes = kPieceBytes);

 private:
  struct Slot;

  // The whole file in the calling thread.
  Outcome ScanInOrder(FileSystem* fs, int handle);
  // Pieces of the file by the workers, their results taken in file order.
  Outcome ScanInPieces(FileSystem* fs, int handle);
  // Scans what reader_ was started on, its lines counted on from |base|.
  Outcome ScanRest(std::uint64_t base);
  // Shows the message of the end of a scan and returns |outcome|.
  Outcome Report(Outcome outcome);
  // Recognises the lines of reader_; false when the table is full.
  bool ScanLines(std::uint64_t base);
  // Takes the result of a scanned piece whose first line follows line
  // |*base|: the outcome when the scan ends with it.
  std::optional<Outcome> TakePiece(Slot* slot, std::uint64_t* base);
  // A worker's job: scans piece |item|, then takes in file order every
  // scanned piece that is next, unless another worker is doing so.
  void ScanAndTake(int thread, std::uint64_t item);
  void TakeInOrder();
  // False, with the scan set to go in order, when no threads can be made.
  bool StartWorkers();
  // Applies the recognition rules to one line; false when the table is full.
  bool Recognise(const WordViews& words, std::uint64_t line);

  const HideFilter& hide_;
  LinkTable* table_;
  Console* console_;
  SourceReader reader_;
  bool in_procedure_ = false;
  Name section_;

  int workers_ = 0;
  std::size_t piece_bytes_ = kPieceBytes;
  std::unique_ptr<PieceReader> pieces_;
  std::vector<Slot> slots_;
  std::vector<std::unique_ptr<SourceReader>> worker_readers_;
  // Taking pieces in file order. Pieces are numbered over the run, as the
  // pool's items; piece n lives in slot n % slots_.size(). One worker at a
  // time takes pieces, the one that set taking_, and with them the state of
  // the scan, the link table and reader_; the calling thread looks at them
  // again once the pool is idle.
  std::unique_ptr<std::atomic<bool>[]> scanned_;  // by slot
  std::atomic<bool> taking_{false};
  std::atomic<std::uint64_t> taken_{0};  // the next piece to take
  std::atomic<bool> ended_{false};       // end_outcome_ is set
  Outcome end_outcome_ = Outcome::kComplete;
  std::uint64_t base_ = 0;  // line ends before the next piece to take
  // Last, so that its threads are joined before what they use goes away.
  std::unique_ptr<WorkerPool> pool_;
};

}  // namespace trevica

#endif  // TREVICA_SCAN_STATEMENT_SCANNER_H_
