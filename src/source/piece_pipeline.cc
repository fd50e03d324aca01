#include "source/piece_pipeline.h"

#include <cstdlib>
#include <new>
#include <system_error>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "textio/file_system.h"
#include "util/worker_pool.h"

namespace trevica {

// One piece buffer with its piece and where the piece lies in the file.
struct PiecePipeline::Slot {
  char* data = nullptr;  // piece_bytes_ of buffer
  Piece piece;
  // How it was filled: in order (always kPiece), or read at its offset.
  PieceAtOffset::Fill fill = PieceAtOffset::Fill::kPiece;
  bool last = false;  // the file's end is in it
  std::uint64_t begin = 0, end = 0;
};

PiecePipeline::PiecePipeline(PieceWork* work) : work_(work) {}

PiecePipeline::~PiecePipeline() = default;

void PiecePipeline::SetThreads(int workers, std::size_t piece_bytes,
                               Reading reading, const PieceSizes& sizes,
                               PieceHere* here) {
  pool_.reset();
  slots_.reset();
  slot_count_ = 0;
  first_buffer_.reset();
  shared_buffers_.reset();
  spare_.reset();
  workers_ = workers;
  piece_bytes_ = piece_bytes;
  reading_ = reading;
  spare_slots_ = sizes.spare_slots;
  few_pieces_ = sizes.few_pieces;
  huge_pages_ = sizes.huge_pages;
  here_ = here;
}

PiecePipeline::Rest PiecePipeline::Read(FileSystem* fs, int handle) {
  went_ = Went::kRest;
  pieces_at_offsets_ = 0;
  Rest whole;
  whole.from = Rest::From::kStart;
  // Asked only where it decides something: a file's size takes a call.
  auto few = [&] {
    std::uint64_t size = 0;
    return few_pieces_ > 0 && fs->SizeOf(handle, &size) &&
           size <= few_pieces_ * piece_bytes_;
  };
  if (here_ == nullptr && (workers_ == 0 || few())) return whole;
  if (slot_count_ == 0) {
    // Before the first large file only one buffer is needed, and no thread.
    first_buffer_ = MakeAlignedBuffer(piece_bytes_);
    slots_ = std::make_unique<Slot[]>(1);
    slots_[0].data = first_buffer_.get();
    slot_count_ = 1;
  }
  pieces_.Start(fs, handle);
  // The pool is idle between files: everything here is the calling
  // thread's until the first Submit.
  const std::uint64_t first = pool_ ? pool_->submitted() : 0;
  Slot* slot = &slots_[first % slot_count_];
  const PieceReader::Filled filled =
      pieces_.Fill(slot->data, piece_bytes_, &slot->piece);
  if (here_ != nullptr &&
      (workers_ == 0 || filled != PieceReader::Filled::kPiece || few()))
    return ReadHere(slot->data, filled, slot->piece);
  Rest rest;
  rest.from = Rest::From::kBytes;
  rest.data = slot->piece.data;
  rest.size = slot->piece.size;
  rest.end = slot->piece.end;
  rest.error = slot->piece.error;
  // A file of one piece, or a line longer than a piece: no threads.
  if (filled != PieceReader::Filled::kPiece) return rest;
  if (!pool_ && !StartWorkers()) {
    // No threads to be had: this file and every later one are read in
    // order, this one going on from the bytes already read.
    rest.size += pieces_.carried();
    rest.end = RecordReader::SpanEnd::kFile;
    rest.error = 0;
    return rest;
  }
  slot = &slots_[first % slot_count_];
  slot->fill = PieceAtOffset::Fill::kPiece;
  slot->last = false;
  slot->begin = 0;
  slot->end = slot->piece.size;
  first_item_ = first;
  ring_.Start(first);
  // The rest of the file is read by the workers at offsets, each its own
  // piece; a file that cannot be read so (a pipe) is read on in order.
  at_offsets_ = reading_ == Reading::kAtOffsets &&
                CanReadAtOffsets(fs, handle, slot->end);
  if (!at_offsets_) return ReadInOrder();
  fs_ = fs;
  handle_ = handle;
  layout_ = PieceLayout::For(slot->piece.size, piece_bytes_);
  return ReadAtOffsets();
}

PiecePipeline::Rest PiecePipeline::ReadHere(char* buffer,
                                            PieceReader::Filled filled,
                                            Piece piece) {
  went_ = Went::kHere;
  if (!spare_) spare_ = MakeAlignedBuffer(piece_bytes_);
  // The bytes a piece carries over are in the buffer filled before.
  char* const buffers[2] = {buffer, spare_.get()};
  for (std::size_t next = 1;; ++next) {
    switch (filled) {
      case PieceReader::Filled::kPiece:
        if (here_->WorkAndTake(piece, false)) return Rest();
        break;
      case PieceReader::Filled::kLast:
        here_->WorkAndTake(piece, true);
        return Rest();
      case PieceReader::Filled::kNoLineEnd: {
        Rest rest;
        rest.from = Rest::From::kBytes;
        rest.data = piece.data;
        rest.size = piece.size;
        rest.end = piece.end;
        rest.error = piece.error;
        return rest;
      }
    }
    filled = pieces_.Fill(buffers[next % 2], piece_bytes_, &piece);
  }
}

bool PiecePipeline::StartWorkers() {
  try {
    pool_ = std::make_unique<WorkerPool>(workers_, [this](int thread,
                                                          std::uint64_t item) {
      Job(thread, item);
    });
  } catch (const std::system_error&) {
    workers_ = 0;
    return false;
  }
  const std::size_t count = static_cast<std::size_t>(workers_) + spare_slots_;
  // The buffers of all slots but the first, which comes with the first
  // piece in it, in one block: one allocation to fault in and to give
  // back. Where the reader asks for it, a block of half a huge page or
  // more is aligned for them, so that where the system grants them its
  // pages are faulted in and freed a few at a time instead of page by
  // page; a smaller one is not, as a huge page is zeroed whole.
  constexpr std::size_t kHugePage = 2 * 1024 * 1024;
  const std::size_t shared = (count - 1) * piece_bytes_;
  const bool huge = huge_pages_ && shared >= kHugePage / 2;
  const std::size_t align = huge ? kHugePage : PieceReader::kReadAlignment;
  const std::size_t rounded = (shared + align - 1) / align * align;
  void* block = std::aligned_alloc(align, rounded);
  if (block == nullptr) throw std::bad_alloc();
  shared_buffers_ = AlignedBuffer(static_cast<char*>(block));
#if defined(MADV_HUGEPAGE)
  if (huge)
    madvise(block, rounded, MADV_HUGEPAGE);  // a hint; nothing changes without
#endif
  auto slots = std::make_unique<Slot[]>(count);
  slots[0] = slots_[0];
  for (std::size_t i = 1; i < count; ++i)
    slots[i].data = shared_buffers_.get() + (i - 1) * piece_bytes_;
  slots_ = std::move(slots);
  slot_count_ = count;
  ring_.Resize(count);
  // One thread number more, for the calling thread when it helps.
  work_->MakeRoom(count, workers_ + 1);
  return true;
}

void PiecePipeline::Job(int thread, std::uint64_t item) {
  if (part_ != nullptr) {
    (*part_)(static_cast<std::size_t>(item - first_part_));
    return;
  }
  const std::size_t index = ring_.SlotOf(item);
  Slot& slot = slots_[index];
  // At offsets, every worker reads its own piece, at the same time as the
  // others; the first is the calling thread's.
  if (at_offsets_ && item != first_item_) ReadPieceAt(item, &slot);
  if (slot.fill == PieceAtOffset::Fill::kPiece ||
      slot.fill == PieceAtOffset::Fill::kLast)
    work_->Work(thread, index, slot.piece);
  ring_.MarkDone(index);
}

void PiecePipeline::ReadPieceAt(std::uint64_t item, Slot* slot) {
  const PieceAtOffset p =
      ReadPieceAtOffset(fs_, handle_, layout_, item - first_item_, slot->data);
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

bool PiecePipeline::TakeNext() {
  const std::uint64_t item = ring_.taken();
  const std::size_t index = ring_.SlotOf(item);
  const Slot& slot = slots_[index];
  ring_.TakeNext();
  const bool first = item == first_item_;
  if (at_offsets_ && !first) ++pieces_at_offsets_;
  return work_->Take(index, slot.piece, first, slot.last) || slot.last;
}

PiecePipeline::Rest PiecePipeline::ReadAtOffsets() {
  went_ = Went::kAtOffsets;
  fill_ended_.store(false);
  std::uint64_t next_offset = 0;  // where the next piece must begin
  for (;;) {
    // Items past the end of the file find nothing to read.
    if (!fill_ended_.load()) {
      if (const std::uint64_t free = ring_.ToHandOver()) {
        pool_->Submit(free);
        ring_.HandedOver(free);
      }
    }
    if (ring_.AllTaken()) break;
    if (!ring_.NextDone()) {
      // The next piece is not ready: work on a later one here rather than
      // wait, if one is left.
      if (pool_->RunOne(workers_)) continue;
      ring_.WaitNext();
    }
    const Slot& next = slots_[ring_.SlotOf(ring_.taken())];
    if (next.fill == PieceAtOffset::Fill::kNothing ||
        next.fill == PieceAtOffset::Fill::kInOrder || next.begin != next_offset)
      break;  // the rest is read in order from the end of the last piece taken
    next_offset = next.end;
    if (TakeNext()) {
      // Workers may still be on pieces after the end; their buffers serve
      // the next file.
      pool_->WaitIdle();
      return Rest();
    }
  }
  pool_->WaitIdle();
  // A line longer than the overhang, a read error, or the end of the file
  // just after a piece: the rest is read in order from where the pieces
  // taken end.
  Rest rest;
  rest.from = Rest::From::kOffset;
  rest.offset = next_offset;
  return rest;
}

PiecePipeline::Rest PiecePipeline::ReadInOrder() {
  went_ = Went::kInOrder;
  pool_->Submit();
  ring_.HandedOver(1);
  // Filling stops after the last piece, or before a piece without a line
  // end, which is left to the reader once the pieces before it are taken.
  bool all_read = false;
  const Slot* long_line = nullptr;
  bool ended = false;
  for (;;) {
    if (!ring_.AllTaken() && ring_.NextDone()) {
      if (TakeNext()) {
        ended = true;
        break;
      }
      continue;
    }
    if (all_read && ring_.AllTaken()) break;
    if (!all_read && !ring_.Full()) {
      Slot& slot = slots_[ring_.SlotOf(ring_.submitted())];
      const PieceReader::Filled filled =
          pieces_.Fill(slot.data, piece_bytes_, &slot.piece);
      all_read = filled != PieceReader::Filled::kPiece;
      if (filled == PieceReader::Filled::kNoLineEnd) {
        long_line = &slot;
        continue;
      }
      slot.fill = PieceAtOffset::Fill::kPiece;
      slot.last = all_read;
      pool_->Submit();
      ring_.HandedOver(1);
      continue;
    }
    // No room to read into, or nothing more to read: work on a piece here
    // rather than wait, if one is left.
    if (pool_->RunOne(workers_)) continue;
    ring_.WaitNext();
  }
  // The workers may still be on pieces after the end.
  pool_->WaitIdle();
  Rest rest;
  if (ended || long_line == nullptr) return rest;
  rest.from = Rest::From::kBytes;
  rest.data = long_line->piece.data;
  rest.size = long_line->piece.size;
  rest.end = long_line->piece.end;
  rest.error = long_line->piece.error;
  return rest;
}

void PiecePipeline::RunParts(std::size_t parts,
                             const std::function<void(std::size_t)>& part) {
  if (!pool_ || parts < 2) {
    for (std::size_t i = 0; i < parts; ++i) part(i);
    return;
  }
  // The pool is idle: its next items are the parts, and the calling
  // thread takes some of them too.
  part_ = &part;
  first_part_ = pool_->submitted();
  pool_->Submit(parts);
  while (pool_->RunOne(workers_)) {
  }
  pool_->WaitIdle();
  part_ = nullptr;
}

}  // namespace trevica
