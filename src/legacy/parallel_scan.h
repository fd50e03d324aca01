// The scan of one source file's lines in the default mode, handed to the
// recognition rules in file order. A file larger than one piece is read
// through the piece pipeline (source/piece_pipeline.h): worker threads scan
// its pieces at the same time, keeping only the lines that may matter to
// the rules, and the pieces' lines then go to the rules in file order, so
// the rules see exactly what a scan by the calling thread alone shows them.
#ifndef TREVICA_LEGACY_PARALLEL_SCAN_H_
#define TREVICA_LEGACY_PARALLEL_SCAN_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "legacy/piece_scan.h"
#include "legacy/source_reader.h"
#include "source/piece_pipeline.h"
#include "source/piece_sizes.h"

namespace trevica {

class FileSystem;
class LineRules;

class ParallelScan final : private PieceWork {
 public:
  // kStopped: the rules ended the scan.
  enum class Outcome { kComplete, kStopped, kReadError };
  using Reading = PiecePipeline::Reading;
  static constexpr std::size_t kPieceBytes = kLegacyPieces.piece_bytes;

  // A worker for each processor this process may run on, up to
  // kLegacyPieces.most_workers.
  ParallelScan();
  ~ParallelScan();

  // Reads the open file |handle| to its end, or until |rules| end the scan,
  // and gives |rules| its lines.
  Outcome Scan(FileSystem* fs, int handle, LineRules* rules);

  // A file larger than one piece of |piece_bytes| (a multiple of 64, at
  // least 128) is scanned by |workers| threads besides the calling one, a
  // piece each, read as |reading| says (with the other sizes of
  // kLegacyPieces or kLegacyInOrderPieces); with 0 workers the calling
  // thread reads the whole file itself. The rules see the same lines
  // either way. Not to be changed during a Scan.
  void SetThreads(int workers, std::size_t piece_bytes = kPieceBytes,
                  Reading reading = Reading::kAtOffsets);

  // Of the last file: the pieces after the first that the workers read at
  // their offsets and whose lines went to the rules.
  std::uint64_t pieces_at_offsets() const {
    return pipeline_.pieces_at_offsets();
  }

 private:
  // PieceWork.
  void MakeRoom(std::size_t slots, int threads) override;
  void Work(int thread, std::size_t slot, const Piece& piece) override;
  bool Take(std::size_t slot, const Piece& piece, bool first,
            bool last) override;

  // Scans what reader_ was started on, its lines counted on from base_.
  Outcome ScanRest();
  // Gives the lines of reader_ to the rules; false when they end the scan.
  bool ScanLines(std::uint64_t base);

  LineRules* rules_ = nullptr;  // of the file being scanned
  SourceReader reader_;
  // The line ends before the next piece to take, and how the scan ended
  // when a piece ended it.
  std::uint64_t base_ = 0;
  Outcome end_outcome_ = Outcome::kComplete;
  // The rooms of the slots' results and the threads' readers (one more
  // for the calling thread when it scans a piece).
  std::vector<PieceResult> results_;
  std::unique_ptr<Candidate[]> candidates_;
  std::vector<std::unique_ptr<SourceReader>> worker_readers_;
  std::size_t piece_bytes_ = kPieceBytes;
  // Last, so that its threads are joined before what they use goes away.
  PiecePipeline pipeline_{this};
};

}  // namespace trevica

#endif  // TREVICA_LEGACY_PARALLEL_SCAN_H_
