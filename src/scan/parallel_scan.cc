#include "scan/parallel_scan.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "scan/line_rules.h"
#include "scan/piece_at_offset.h"
#include "scan/piece_reader.h"
#include "scan/piece_scan.h"
#include "scan/word_finder.h"
#include "textio/aligned_buffer.h"
#include "textio/file_system.h"
#include "util/processors.h"
#include "util/worker_pool.h"

namespace trevica {

// One piece buffer with its piece and the room for its result.
struct ParallelScan::Slot {
  char* data = nullptr;  // piece_bytes_ of buffer
  AlignedBuffer own;     // the buffer, when it is not part of the shared one
  Piece piece;
  PieceResult result;
  bool last = false;
  // Read at its offset: how, and where the piece lies in the file.
  PieceAtOffset::Fill fill = PieceAtOffset::Fill::kPiece;
  std::uint64_t begin = 0, end = 0;
};

ParallelScan::ParallelScan() {
  // A worker for each processor, up to eight; more only share the memory
  // bandwidth. Four workers or more read their pieces at the same time
  // faster than one thread reads them in order, in small pieces: less
  // fresh memory to fault in. With fewer, the calling thread reads far
  // faster than a worker scans, and when it has no room to read into it
  // scans a piece itself instead of waiting.
  const int workers = ScanWorkers(kMostWorkers);
  if (workers >= static_cast<int>(kOffsetWorkers))
    SetThreads(workers, kPieceBytes, Reading::kAtOffsets);
  else
    SetThreads(workers, kInOrderPieceBytes, Reading::kInOrder);
}

ParallelScan::~ParallelScan() = default;

void ParallelScan::SetThreads(int workers, std::size_t piece_bytes, Reading reading) {
  reading_ = reading;
  pool_.reset();
  worker_readers_.clear();
  slots_.clear();
  shared_buffers_.reset();
  candidates_.reset();
  workers_ = workers;
  piece_bytes_ = piece_bytes;
}

ParallelScan::Outcome ParallelScan::Scan(FileSystem* fs, int handle,
                                         LineRules* rules) {
  rules_ = rules;
  pieces_at_offsets_ = 0;
  return workers_ > 0 ? ScanInPieces(fs, handle) : ScanInOrder(fs, handle);
}

ParallelScan::Outcome ParallelScan::ScanInOrder(FileSystem* fs,
                                                        int handle) {
  reader_.Start(fs, handle);
  return ScanRest(0);
}

bool ParallelScan::ScanLines(std::uint64_t base) {
  const LineSieve sieve(rules_->Heads());
  SourceRecord spare;
  for (;;) {
    WordViews words;
    std::size_t length;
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

ParallelScan::Outcome ParallelScan::ScanRest(std::uint64_t base) {
  if (!ScanLines(base)) return Outcome::kStopped;
  return reader_.read_failed() ? Outcome::kReadError : Outcome::kComplete;
}

bool ParallelScan::StartWorkers() {
  // Enough pieces that every worker has one while the calling thread
  // fills the next ones and the one taking pieces is behind.
  const std::size_t slots = static_cast<std::size_t>(workers_) + 4;
  const std::size_t capacity = std::max<std::size_t>(16, piece_bytes_ / 64);
  // The buffers of all slots but the first, which comes with the first
  // piece in it, in one block, and the room for all results in another:
  // one allocation each to fault in and to give back. A block of half a
  // huge page or more is aligned for them, so that where the system grants
  // them its pages are faulted in and freed a few at a time instead of
  // page by page; a smaller one is not, as a huge page is zeroed whole.
  constexpr std::size_t kHugePage = 2 * 1024 * 1024;
  const std::size_t shared = (slots - 1) * piece_bytes_;
  const bool huge = shared >= kHugePage / 2;
  const std::size_t align = huge ? kHugePage : PieceReader::kReadAlignment;
  const std::size_t rounded = (shared + align - 1) / align * align;
  void* block = std::aligned_alloc(align, rounded);
  if (block == nullptr) throw std::bad_alloc();
  shared_buffers_ = AlignedBuffer(static_cast<char*>(block));
#if defined(MADV_HUGEPAGE)
  if (huge) madvise(block, rounded, MADV_HUGEPAGE);  // a hint; nothing changes without
#endif
  candidates_ = std::make_unique_for_overwrite<Candidate[]>(capacity * slots);
  for (std::size_t i = 0; i < slots; ++i) {
    Slot slot;
    if (i > 0) slot.data = shared_buffers_.get() + (i - 1) * piece_bytes_;
    slot.result.candidates = candidates_.get() + i * capacity;
    slot.result.capacity = capacity;
    slots_.push_back(std::move(slot));
  }
  scanned_ = std::make_unique<std::atomic<bool>[]>(slots);
  // One reader more, for the calling thread when it scans a piece.
  for (int t = 0; t <= workers_; ++t)
    worker_readers_.push_back(std::make_unique<SourceReader>());
  try {
    pool_ = std::make_unique<WorkerPool>(
        workers_, [this](int thread, std::uint64_t item) { ScanAndTake(thread, item); });
  } catch (const std::system_error&) {
    SetThreads(0, piece_bytes_, reading_);
    return false;
  }
  return true;
}

void ParallelScan::ScanAndTake(int thread, std::uint64_t item) {
  const std::size_t index = static_cast<std::size_t>(item % slots_.size());
  Slot& slot = slots_[index];
  // At offsets, every worker reads its own piece, at the same time as the
  // others; the first is the calling thread's.
  if (reads_at_ && item != first_item_) ReadPieceAt(item, &slot);
  if (slot.fill == PieceAtOffset::Fill::kPiece || slot.fill == PieceAtOffset::Fill::kLast)
    ScanPiece(slot.piece, *rules_, worker_readers_[static_cast<std::size_t>(thread)].get(),
              &slot.result);
  scanned_[index].store(true);
  TakeInOrder();
}

void ParallelScan::ReadPieceAt(std::uint64_t item, Slot* slot) {
  const PieceAtOffset p = ReadPieceAtOffset(fs_, handle_, layout_, item - first_item_, slot->data);
  slot->fill = p.fill;
  slot->piece.data = p.data;
  slot->piece.size = p.size;
  slot->piece.end = RecordReader::SpanEnd::kEnd;
  slot->piece.error = 0;
  slot->last = p.fill == PieceAtOffset::Fill::kLast;
  slot->begin = p.begin;
  slot->end = p.end;
  if (p.fill != PieceAtOffset::Fill::kPiece) fill_ended_.store(true);
}

void ParallelScan::TakeInOrder() {
  const std::size_t count = slots_.size();
  for (;;) {
    bool idle = false;
    if (!taking_.compare_exchange_strong(idle, true)) return;
    while (!ended_.load() && !rest_in_order_.load()) {
      const std::uint64_t next = taken_.load();
      const std::size_t index = static_cast<std::size_t>(next % count);
      if (!scanned_[index].load()) break;
      Slot& slot = slots_[index];
      if (reads_at_ && (slot.fill == PieceAtOffset::Fill::kNothing ||
                        slot.fill == PieceAtOffset::Fill::kInOrder ||
                        slot.begin != next_offset_)) {
        // The rest, from the end of the last piece taken, is read in
        // order by the calling thread; this piece stays where it is.
        rest_in_order_.store(true);
        changes_.fetch_add(1);
        changes_.notify_one();
        break;
      }
      scanned_[index].store(false);
      if (std::optional<Outcome> end = TakePiece(&slot, &base_)) {
        end_outcome_ = *end;
        ended_.store(true);
      }
      next_offset_ = slot.end;
      if (reads_at_ && next != first_item_) ++pieces_at_offsets_;
      taken_.store(next + 1);
      changes_.fetch_add(1);
      changes_.notify_one();
    }
    taking_.store(false);
    // A piece scanned while this thread was taking, by a worker that found
    // taking_ set, is taken by going round again.
    if (ended_.load() || rest_in_order_.load() || !scanned_[taken_.load() % count].load())
      return;
  }
}

std::optional<ParallelScan::Outcome> ParallelScan::TakePiece(
    Slot* slot, std::uint64_t* base) {
  const PieceResult& result = slot->result;
  std::uint64_t line_ends;
  bool ended_by_mark, read_failed;
  bool full = false;
  if (result.overflow) {
    // Too many lines that may matter for the worker's room: the piece is
    // read again here.
    const Piece& piece = slot->piece;
    reader_.StartSpan(piece.data, piece.size, piece.end, piece.error);
    full = !ScanLines(*base);
    line_ends = reader_.next_line() - 1;
    ended_by_mark = reader_.ended_by_mark();
    read_failed = reader_.read_failed();
  } else {
    for (std::size_t i = 0; i < result.count && !full; ++i) {
      const Candidate& c = result.candidates[i];
      full = !rules_->Recognise(c.Words(), *base + c.line);
    }
    line_ends = result.line_ends;
    ended_by_mark = result.ended_by_mark;
    read_failed = result.read_failed;
  }
  if (full) return Outcome::kStopped;
  if (read_failed) return Outcome::kReadError;
  if (ended_by_mark || slot->last) return Outcome::kComplete;
  *base += line_ends;
  return std::nullopt;
}

ParallelScan::Outcome ParallelScan::ScanInPieces(FileSystem* fs,
                                                         int handle) {
  // A file of a few pieces to be read at offsets is read by the calling
  // thread alone: waking the workers for them costs more than it saves.
  std::uint64_t size = 0;
  if (reading_ == Reading::kAtOffsets && fs->SizeOf(handle, &size) &&
      size <= kFewPieces * piece_bytes_)
    return ScanInOrder(fs, handle);
  if (!pieces_) pieces_ = std::make_unique<PieceReader>();
  if (slots_.empty()) {
    // Before the first large file only one buffer is needed, and no thread.
    Slot slot;
    slot.own = MakeAlignedBuffer(piece_bytes_);
    slot.data = slot.own.get();
    slots_.push_back(std::move(slot));
  }
  pieces_->Start(fs, handle);
  // The pool is idle between files: everything here is the calling
  // thread's until the first Submit.
  std::uint64_t submitted = pool_ ? pool_->submitted() : 0;
  const std::size_t first = static_cast<std::size_t>(submitted % slots_.size());
  Piece& piece = slots_[first].piece;
  PieceReader::Filled filled =
      pieces_->Fill(slots_[first].data, piece_bytes_, &piece);
  if (filled != PieceReader::Filled::kPiece) {
    // A file of one piece, or a line longer than a piece: no threads.
    reader_.StartSpan(piece.data, piece.size, piece.end, piece.error, fs, handle);
    return ScanRest(0);
  }
  if (!pool_) {
    // The first buffer, with the piece in it, joins the full set.
    Slot kept = std::move(slots_[0]);
    slots_.clear();
    if (!StartWorkers()) {
      // No threads to be had: this file and every later one are read in
      // order, this one going on from the bytes already read.
      slots_.push_back(std::move(kept));
      const Piece& read = slots_[0].piece;
      reader_.StartSpan(read.data, read.size + pieces_->carried(),
                        RecordReader::SpanEnd::kFile, 0, fs, handle);
      return ScanRest(0);
    }
    slots_[0].own = std::move(kept.own);
    slots_[0].data = kept.data;
    slots_[0].piece = kept.piece;
  }
  const std::size_t count = slots_.size();
  for (std::size_t i = 0; i < count; ++i) scanned_[i].store(false);
  taken_.store(submitted);
  ended_.store(false);
  rest_in_order_.store(false);
  base_ = 0;
  slots_[first].last = false;
  slots_[first].fill = PieceAtOffset::Fill::kPiece;
  slots_[first].begin = 0;
  slots_[first].end = slots_[first].piece.size;
  next_offset_ = 0;
  first_item_ = submitted;
  // The rest of the file is read by the workers at offsets, each its own
  // piece; a file that cannot be read so (a pipe) is read on here.
  reads_at_ = reading_ == Reading::kAtOffsets && CanReadAtOffsets(fs, handle, slots_[first].end);
  if (reads_at_) return ScanAtOffsets(fs, handle, submitted);
  pool_->Submit();
  ++submitted;
  // Filling stops after the last piece, or before a piece without a line
  // end, which is read here once the pieces before it are taken.
  bool all_read = false;
  Slot* long_line = nullptr;
  for (;;) {
    // Wait for a free slot, or for every piece to be taken.
    bool go_on = true;
    for (;;) {
      const std::uint32_t seen = changes_.load();
      if (ended_.load()) {
        go_on = false;
        break;
      }
      const std::uint64_t taken = taken_.load();
      if (all_read ? taken == submitted : submitted - taken < count) {
        go_on = !all_read;
        break;
      }
      // No room to read into: scan a piece here rather than wait.
      if (pool_->RunOne(workers_)) continue;
      changes_.wait(seen);
    }
    if (!go_on) break;
    Slot& slot = slots_[static_cast<std::size_t>(submitted % count)];
    filled = pieces_->Fill(slot.data, piece_bytes_, &slot.piece);
    all_read = filled != PieceReader::Filled::kPiece;
    if (filled == PieceReader::Filled::kNoLineEnd) {
      long_line = &slot;
      continue;
    }
    slot.last = all_read;
    slot.fill = PieceAtOffset::Fill::kPiece;
    pool_->Submit();
    ++submitted;
  }
  // The workers may still be scanning pieces after the end; their buffers
  // are used again for the next file.
  pool_->WaitIdle();
  if (ended_.load()) return end_outcome_;
  // Not reached without a line longer than a piece: the last piece ends
  // the scan.
  if (long_line == nullptr) return Outcome::kComplete;
  const Piece& rest = long_line->piece;
  reader_.StartSpan(rest.data, rest.size, rest.end, 0, fs, handle);
  return ScanRest(base_);
}

ParallelScan::Outcome ParallelScan::ScanAtOffsets(FileSystem* fs, int handle,
                                                  std::uint64_t submitted) {
  fs_ = fs;
  handle_ = handle;
  layout_ = PieceLayout::For(slots_[static_cast<std::size_t>(submitted % slots_.size())].piece.size,
                             piece_bytes_);
  fill_ended_.store(false);
  const std::size_t count = slots_.size();
  // Free slots are handed over a few at a time, with one wake-up call.
  const std::uint64_t batch = count / 4 > 0 ? count / 4 : 1;
  for (;;) {
    const std::uint32_t seen = changes_.load();
    if (ended_.load() || rest_in_order_.load()) break;
    const std::uint64_t taken = taken_.load();
    if (fill_ended_.load() && taken == submitted) break;
    const std::uint64_t free = count - (submitted - taken);
    if (!fill_ended_.load() && (free >= batch || submitted == taken)) {
      pool_->Submit(free);
      submitted += free;
      continue;
    }
    // Nothing to hand over: scan a piece here rather than wait.
    if (pool_->RunOne(workers_)) continue;
    changes_.wait(seen);
  }
  // Workers may still be on pieces after the end; their buffers serve
  // the next file.
  pool_->WaitIdle();
  if (ended_.load()) return end_outcome_;
  // A line longer than the overhang, a read error, or the end of the file
  // just after a piece: the rest is read in order from where the pieces
  // taken end.
  reader_.StartAt(fs, handle, next_offset_);
  return ScanRest(base_);
}

}  // namespace trevica
