/*
 * Feeds one file's lines to the rules, with line numbers that run on across pieces. Scan hands the
 * file to the pipeline, whose callbacks filter a piece into its slot (Work) and then pass the
 * slot's candidates to the rules (Take). What the pipeline leaves over goes through reader_ in
 * ScanRest. Both paths number lines from base_, which Take advances after each piece that does not
 * end the scan.
 */
#include "legacy/parallel_scan.h"

#include <algorithm>

#include "legacy/line_rules.h"
#include "legacy/word_finder.h"
#include "util/processors.h"

namespace trevica {

ParallelScan::ParallelScan() {
  const int workers = ScanWorkers(kLegacyPieces.most_workers);
  if (workers >= static_cast<int>(kLegacyOffsetWorkers))
    SetThreads(workers, kLegacyPieces.piece_bytes, Reading::kAtOffsets);
  else
    SetThreads(workers, kLegacyInOrderPieces.piece_bytes, Reading::kInOrder);
}

ParallelScan::~ParallelScan() = default;

void ParallelScan::SetThreads(int workers, std::size_t piece_bytes,
                              Reading reading) {
  const PieceSizes& sizes =
      reading == Reading::kAtOffsets ? kLegacyPieces : kLegacyInOrderPieces;
  pipeline_.SetThreads(workers, piece_bytes, reading, sizes, nullptr);
  piece_bytes_ = piece_bytes;
  // These were sized for the previous piece size and thread count; only MakeRoom builds them
  // again.
  results_.clear();
  candidates_.reset();
  worker_readers_.clear();
}

void ParallelScan::MakeRoom(std::size_t slots, int threads) {
  const std::size_t capacity =
      std::max<std::size_t>(16, piece_bytes_ / kLegacyPieceBytesPerKeptLine);
  candidates_ = std::make_unique_for_overwrite<Candidate[]>(capacity * slots);
  results_.assign(slots, PieceResult());
  for (std::size_t i = 0; i < slots; ++i) {
    // The slots share one array in separate stretches: with a capacity of 16, slot 2 starts at
    // candidate 32.
    results_[i].candidates = candidates_.get() + i * capacity;
    results_[i].capacity = capacity;
  }
  worker_readers_.clear();
  for (int t = 0; t < threads; ++t)
    worker_readers_.push_back(std::make_unique<SourceReader>());
}

ParallelScan::Outcome ParallelScan::Scan(FileSystem* fs, int handle,
                                         LineRules* rules) {
  // Set before Read, because Work and Take use them while it runs.
  rules_ = rules;
  base_ = 0;
  end_outcome_ = Outcome::kComplete;
  const PiecePipeline::Rest rest = pipeline_.Read(fs, handle);
  using From = PiecePipeline::Rest::From;
  switch (rest.from) {
    case From::kNothing:
      // Holds what Take recorded, or still the initial kComplete if no piece ended the scan
      // otherwise.
      return end_outcome_;
    case From::kStart:
      reader_.Start(fs, handle);
      break;
    case From::kBytes:
      reader_.StartSpan(rest.data, rest.size, rest.end, rest.error, fs, handle);
      break;
    case From::kOffset:
      reader_.StartAt(fs, handle, rest.offset);
      break;
  }
  return ScanRest();
}

bool ParallelScan::ScanLines(std::uint64_t base) {
  const LineSieve sieve(rules_->Heads());
  SourceRecord spare;
  for (;;) {
    WordViews words;
    std::size_t length;
    // A null here is not yet the end: the reader may still have a record that needs the full word
    // search, and only Next returning false ends the loop.
    if (const char* line = reader_.NextPlainLine(&length)) {
      if (!sieve.MayPass(line, length)) continue;
      words = FindLineWords(line, length, &spare);
    } else if (reader_.Next())
      words = FindWords(reader_.record());
    else
      break;
    // The rules pass over such a line in any state of the scan.
    if (!rules_->MayMatter(words)) continue;
    if (!rules_->Recognise(words, base + reader_.line_number())) {
      reader_.set_end_of_source();
      return false;
    }
  }
  return true;
}

ParallelScan::Outcome ParallelScan::ScanRest() {
  if (!ScanLines(base_)) return Outcome::kStopped;
  return reader_.read_failed() ? Outcome::kReadError : Outcome::kComplete;
}

void ParallelScan::Work(int thread, std::size_t slot, const Piece& piece) {
  ScanPiece(piece, *rules_,
            worker_readers_[static_cast<std::size_t>(thread)].get(),
            &results_[slot]);
}

bool ParallelScan::Take(std::size_t slot, const Piece& piece, bool /*first*/,
                        bool last) {
  const PieceResult& result = results_[slot];
  std::uint64_t line_ends;
  bool ended_by_mark, read_failed;
  bool full = false;
  if (result.overflow) {
    // Too many lines that may matter for the worker's room: the piece is
    // read again here.
    reader_.StartSpan(piece.data, piece.size, piece.end, piece.error);
    // An overflowing piece has given the rules nothing yet, so rereading it from its start with
    // the same base_ shows them no line twice.
    full = !ScanLines(base_);
    line_ends = reader_.next_line() - 1;
    ended_by_mark = reader_.ended_by_mark();
    read_failed = reader_.read_failed();
  } else {
    for (std::size_t i = 0; i < result.count && !full; ++i) {
      const Candidate& c = result.candidates[i];
      full = !rules_->Recognise(c.Words(), base_ + c.line);
    }
    line_ends = result.line_ends;
    ended_by_mark = result.ended_by_mark;
    read_failed = result.read_failed;
  }
  // A stop by the rules outranks a read error, since a line read before the failure has already
  // ended the scan.
  if (full) {
    end_outcome_ = Outcome::kStopped;
  } else if (read_failed) {
    end_outcome_ = Outcome::kReadError;
  } else if (!ended_by_mark && !last) {
    base_ += line_ends;
    return false;
  }
  return true;
}

}  // namespace trevica
