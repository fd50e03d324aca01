// The scan of one source file's lines, handed to the recognition rules in
// file order. A file larger than one piece is read in pieces that worker
// threads scan at the same time, keeping only the lines that may matter to
// the rules; the pieces' lines then go to the rules in file order, so the
// rules see exactly what a scan by the calling thread alone shows them.
#ifndef TREVICA_SCAN_PARALLEL_SCAN_H_
#define TREVICA_SCAN_PARALLEL_SCAN_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "scan/piece_at_offset.h"
#include "scan/piece_scan.h"
#include "scan/source_reader.h"
#include "textio/aligned_buffer.h"

namespace trevica {

class FileSystem;
class LineRules;
class PieceReader;
class WorkerPool;

class ParallelScan {
 public:
  // kStopped: the rules ended the scan.
  enum class Outcome { kComplete, kStopped, kReadError };

  // Pieces read by the workers at their offsets, and by the calling
  // thread in order.
  static constexpr std::size_t kPieceBytes = 64 * 1024;
  static constexpr std::size_t kInOrderPieceBytes = 256 * 1024;
  // Workers besides the calling thread, at most; from kOffsetWorkers on
  // they read their pieces at offsets.
  static constexpr unsigned kMostWorkers = 8;
  static constexpr unsigned kOffsetWorkers = 4;
  // A file of no more pieces read at offsets than this is read by the
  // calling thread alone.
  static constexpr std::size_t kFewPieces = 4;

  // How the pieces after a file's first are read: each by its worker at
  // its offset, where the file allows it (not a pipe), or in order by the
  // calling thread.
  enum class Reading { kAtOffsets, kInOrder };

  // A worker for each processor this process may run on, up to eight.
  ParallelScan();
  ~ParallelScan();

  // Reads the open file |handle| to its end, or until |rules| end the scan,
  // and gives |rules| its lines.
  Outcome Scan(FileSystem* fs, int handle, LineRules* rules);

  // A file larger than one piece of |piece_bytes| (a multiple of 64, at
  // least 128) is scanned by |workers| threads besides the calling one, a
  // piece each, read as |reading| says; with 0 workers the calling thread
  // reads the whole file itself. The rules see the same lines either way.
  // Not to be changed during a Scan.
  void SetThreads(int workers, std::size_t piece_bytes = kPieceBytes,
                  Reading reading = Reading::kAtOffsets);

  // Of the last file: the pieces after the first that the workers read at
  // their offsets and whose lines went to the rules.
  std::uint64_t pieces_at_offsets() const { return pieces_at_offsets_; }

 private:
  struct Slot;

  // The whole file in the calling thread.
  Outcome ScanInOrder(FileSystem* fs, int handle);
  // Pieces of the file by the workers, their results taken in file order.
  Outcome ScanInPieces(FileSystem* fs, int handle);
  // The pieces after the first, item |submitted| on, read by the workers
  // at their offsets.
  Outcome ScanAtOffsets(FileSystem* fs, int handle, std::uint64_t submitted);
  // A worker's reading of piece |item| at its offset into |slot|.
  void ReadPieceAt(std::uint64_t item, Slot* slot);
  // Scans what reader_ was started on, its lines counted on from |base|.
  Outcome ScanRest(std::uint64_t base);
  // Gives the lines of reader_ to the rules; false when they end the scan.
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

  LineRules* rules_ = nullptr;  // of the file being scanned
  SourceReader reader_;

  int workers_ = 0;
  std::size_t piece_bytes_ = kPieceBytes;
  Reading reading_ = Reading::kAtOffsets;
  std::unique_ptr<PieceReader> pieces_;
  std::vector<Slot> slots_;
  AlignedBuffer shared_buffers_;  // of the slots after the first
  std::unique_ptr<Candidate[]> candidates_;
  std::vector<std::unique_ptr<SourceReader>> worker_readers_;
  // Taking pieces in file order. Pieces are numbered over the run, as the
  // pool's items; piece n lives in slot n % slots_.size(). One worker at a
  // time takes pieces, the one that set taking_, and with them the rules
  // and reader_; the calling thread looks at them again once the pool is
  // idle.
  std::unique_ptr<std::atomic<bool>[]> scanned_;  // by slot
  std::atomic<bool> taking_{false};
  std::atomic<std::uint64_t> taken_{0};  // the next piece to take
  std::atomic<bool> ended_{false};       // end_outcome_ is set
  // The pieces stop being taken where the last one taken ends
  // (next_offset_): the rest is for the calling thread to read in order.
  std::atomic<bool> rest_in_order_{false};
  // Counts every change of the above, for the calling thread to wait on.
  std::atomic<std::uint32_t> changes_{0};
  // Reading at offsets: the file, the first item (the piece the calling
  // thread read), where the pieces lie, where the next piece to take must
  // begin, and whether a piece met the end of the file, a line longer
  // than the overhang or a read error.
  bool reads_at_ = false;
  FileSystem* fs_ = nullptr;
  int handle_ = -1;
  std::uint64_t first_item_ = 0;
  PieceLayout layout_;
  std::uint64_t next_offset_ = 0;
  std::atomic<bool> fill_ended_{false};
  std::uint64_t pieces_at_offsets_ = 0;
  Outcome end_outcome_ = Outcome::kComplete;
  std::uint64_t base_ = 0;  // line ends before the next piece to take
  // Last, so that its threads are joined before what they use goes away.
  std::unique_ptr<WorkerPool> pool_;
};

}  // namespace trevica

#endif  // TREVICA_SCAN_PARALLEL_SCAN_H_
