#include "scan/modern_scan.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "scan/modern_pass.h"
#include "scan/modern_piece.h"
#include "scan/piece_at_offset.h"
#include "scan/piece_reader.h"
#include "textio/aligned_buffer.h"
#include "util/processors.h"
#include "util/worker_pool.h"

namespace trevica {

namespace {

// The offset of the first byte of 0x80 or above in |p|, or |size|.
std::size_t FirstHighByte(const char* p, std::size_t size) {
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (w & 0x8080808080808080ull) break;
  }
  for (; i < size; ++i)
    if (static_cast<unsigned char>(p[i]) >= 0x80) return i;
  return size;
}

}  // namespace

bool Utf8Check::Feed(const unsigned char* p, std::size_t size) {
  std::size_t i = 0;
  while (valid_ && i < size) {
    if (need_ == 0) {
      // A run of ASCII, eight bytes at a time.
      while (i + 8 <= size) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (w & 0x8080808080808080ull) break;
        i += 8;
      }
      if (i == size) break;
      unsigned char c = p[i++];
      if (c < 0x80) continue;
      low_ = 0x80;
      high_ = 0xBF;
      if (c >= 0xC2 && c <= 0xDF) {
        need_ = 1;
      } else if (c >= 0xE0 && c <= 0xEF) {
        need_ = 2;
        if (c == 0xE0) low_ = 0xA0;
        if (c == 0xED) high_ = 0x9F;  // no surrogates
      } else if (c >= 0xF0 && c <= 0xF4) {
        need_ = 3;
        if (c == 0xF0) low_ = 0x90;
        if (c == 0xF4) high_ = 0x8F;
      } else {
        valid_ = false;
      }
    } else {
      unsigned char c = p[i++];
      if (c < low_ || c > high_) {
        valid_ = false;
        break;
      }
      low_ = 0x80;
      high_ = 0xBF;
      --need_;
    }
  }
  return valid_;
}

// One piece buffer, its piece and its tokens.
struct ModernScanner::Slot {
  AlignedBuffer buffer;
  Piece piece;
  // How the piece was filled.
  using Fill = PieceAtOffset::Fill;
  Fill fill = Fill::kPiece;
  PieceTokens tokens;
  PieceEvents events;
  std::atomic<bool> tokenized{false};
  // Where the piece lies in the file.
  std::uint64_t begin = 0, end = 0;
};

ModernScanner::ModernScanner()
    : block_(new char[kBlockBytes]),
      utf8_(std::make_unique<ModernPass>()),
      cp932_(std::make_unique<ModernPass>()) {
  // A worker for each processor, up to sixteen: they read, tokenise and
  // recognise the middle of their pieces; the calling thread puts the
  // pieces together in file order.
  SetThreads(ScanWorkers(kMostWorkers));
}

ModernScanner::~ModernScanner() = default;

void ModernScanner::SetThreads(int workers, std::size_t piece_bytes) {
  pool_.reset();
  worker_tokenizers_.clear();
  worker_passes_.clear();
  slots_.clear();
  workers_ = workers;
  piece_bytes_ = piece_bytes;
  alone_ = false;
}

void ModernScanner::ReadAlone(std::size_t piece_bytes) {
  SetThreads(0, piece_bytes);
  alone_ = true;
}

bool ModernScanner::FeedBytes(const char* p, std::size_t size) {
  const void* mark = std::memchr(p, 0x1A, size);
  bool ended = mark != nullptr;
  if (ended) size = static_cast<std::size_t>(static_cast<const char*>(mark) - p);
  if (!forked_) {
    std::size_t high = FirstHighByte(p, size);
    cp932_->Feed(p, high);
    if (high == size) return ended;
    // Until the first byte of 0x80 or above both rules read alike: one
    // pass reads, and is copied here.
    forked_ = true;
    utf8_alive_ = true;
    *utf8_ = *cp932_;
    utf8_->SetRule(ColumnRule::kUtf8, TextEncoding::kUtf8);
    p += high;
    size -= high;
  }
  if (size > 0) {
    if (utf8_alive_) {
      utf8_alive_ = check_.Feed(reinterpret_cast<const unsigned char*>(p), size);
      if (utf8_alive_) utf8_->Feed(p, size);
    }
    cp932_->Feed(p, size);
  }
  return ended;
}

bool ModernScanner::ReadInOrder(FileSystem* fs, int handle, const std::uint64_t* offset) {
  for (std::uint64_t at = offset != nullptr ? *offset : 0;;) {
    int err = 0;
    long n = offset != nullptr ? fs->ReadAt(handle, at, block_.get(), kBlockBytes, &err)
                               : fs->Read(handle, block_.get(), kBlockBytes, &err);
    if (n < 0) return false;
    if (n == 0) return true;
    if (FeedBytes(block_.get(), static_cast<std::size_t>(n))) return true;
    at += static_cast<std::uint64_t>(n);
  }
}

bool ModernScanner::StartWorkers() {
  // Enough pieces that every worker has one while the calling thread
  // takes those before, and some more: a worker that is late with the
  // next piece (put off by the scheduler) then holds up less often.
  const std::size_t slots = static_cast<std::size_t>(workers_) + 8;
  for (std::size_t i = 0; i < slots; ++i) {
    auto slot = std::make_unique<Slot>();
    slot->buffer = MakeAlignedBuffer(piece_bytes_);
    slots_.push_back(std::move(slot));
  }
  for (int t = 0; t < workers_; ++t) {
    worker_tokenizers_.push_back(std::make_unique<ModernTokenizer>());
    worker_passes_.push_back(std::make_unique<ModernPass>());
  }
  try {
    pool_ = std::make_unique<WorkerPool>(
        workers_, [this](int thread, std::uint64_t item) { TokenizeJob(thread, item); });
  } catch (const std::system_error&) {
    SetThreads(0, piece_bytes_);
    return false;
  }
  return true;
}

void ModernScanner::ReadPieceAt(std::uint64_t item, Slot* slot) {
  const PieceAtOffset p =
      ReadPieceAtOffset(fs_, handle_, layout_, item - first_item_, slot->buffer.get());
  slot->fill = p.fill;
  slot->piece.data = p.data;
  slot->piece.size = p.size;
  slot->begin = p.begin;
  slot->end = p.end;
  if (p.fill != Slot::Fill::kPiece) fill_ended_.store(true);
}

void ModernScanner::RunPartsOnWorkers(std::size_t parts,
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

void ModernScanner::TokenizeJob(int thread, std::uint64_t item) {
  if (part_ != nullptr) {
    (*part_)(static_cast<std::size_t>(item - first_part_));
    return;
  }
  // The first piece is the calling thread's, read and tokenised there
  // while the workers start on the others.
  if (item == first_item_) return;
  Slot& slot = *slots_[static_cast<std::size_t>(item % slots_.size())];
  // Every worker reads its own piece, at the same time as the others.
  ReadPieceAt(item, &slot);
  slot.events.Clear();
  if (slot.fill == Slot::Fill::kPiece || slot.fill == Slot::Fill::kLast) {
    TokenizePiece(slot.piece.data, slot.piece.size, guess_free_.load(),
                  worker_tokenizers_[static_cast<std::size_t>(thread)].get(),
                  &slot.tokens);
    // The recognition of the piece's middle, for the calling thread to
    // take when the piece starts as it assumes.
    if (!slot.tokens.in_order)
      worker_passes_[static_cast<std::size_t>(thread)]->Record(slot.tokens, &slot.events);
  }
  slot.tokenized.store(true);
  slot.tokenized.notify_one();
}

bool ModernScanner::TakePiece(const Slot& slot) {
  bool ended = false;
  switch (TakeTokens(slot.piece, slot.tokens, &slot.events, &ended)) {
    case Taken::kRecognised:
      ++pieces_recognised_;
      [[fallthrough]];
    case Taken::kReplayed:
      ++pieces_replayed_;
      break;
    case Taken::kReread:
      ++pieces_reread_;
      break;
  }
  return ended;
}

bool ModernScanner::FeedPiece(const Piece& piece) {
  if (!piece_tokenizer_) {
    piece_tokenizer_ = std::make_unique<ModernTokenizer>();
    piece_tokens_ = std::make_unique<PieceTokens>();
  }
  TokenizePiece(piece.data, piece.size, cp932_->tokenizer().free_format_next(),
                piece_tokenizer_.get(), piece_tokens_.get());
  bool ended = false;
  TakeTokens(piece, *piece_tokens_, nullptr, &ended);
  return ended;
}

auto ModernScanner::TakeTokens(const Piece& piece, const PieceTokens& t,
                               const PieceEvents* events, bool* ended) -> Taken {
  const bool replay = !t.in_order && cp932_->tokenizer().AtPlainLineStart(t.free_format) &&
                      (!forked_ || !utf8_alive_ ||
                       utf8_->tokenizer().AtPlainLineStart(t.free_format));
  Taken taken = Taken::kReread;
  if (replay) {
    // Plain ASCII: the same tokens under either rule, and valid UTF-8.
    taken = cp932_->Replay(t, events) ? Taken::kRecognised : Taken::kReplayed;
    if (forked_ && utf8_alive_) utf8_->Replay(t, events);
    *ended = false;
  } else {
    *ended = FeedBytes(piece.data, piece.size);
  }
  guess_free_.store(cp932_->tokenizer().free_format_next());
  return taken;
}

bool ModernScanner::ReadHere(FileSystem* fs, int handle, char* buffer,
                             PieceReader::Filled filled, Piece piece) {
  if (!spare_) spare_ = MakeAlignedBuffer(piece_bytes_);
  // The bytes a piece carries over are in the buffer filled before.
  char* const buffers[2] = {buffer, spare_.get()};
  for (std::size_t next = 1;; ++next) {
    switch (filled) {
      case PieceReader::Filled::kPiece:
        if (FeedPiece(piece)) return true;
        break;
      case PieceReader::Filled::kLast:
        return FeedPiece(piece) || piece.error == 0;
      case PieceReader::Filled::kNoLineEnd:
        if (FeedBytes(piece.data, piece.size)) return true;
        return ReadInOrder(fs, handle);
    }
    filled = pieces_->Fill(buffers[next % 2], piece_bytes_, &piece);
  }
}

bool ModernScanner::ReadInPieces(FileSystem* fs, int handle) {
  if (!pieces_) pieces_ = std::make_unique<PieceReader>();
  if (slots_.empty()) {
    auto slot = std::make_unique<Slot>();
    slot->buffer = MakeAlignedBuffer(piece_bytes_);
    slots_.push_back(std::move(slot));
  }
  pieces_->Start(fs, handle);
  // The pool is idle between files: everything here is the calling
  // thread's until the first Submit.
  std::uint64_t submitted = pool_ ? pool_->submitted() : 0;
  Slot* slot = slots_[static_cast<std::size_t>(submitted % slots_.size())].get();
  PieceReader::Filled filled =
      pieces_->Fill(slot->buffer.get(), piece_bytes_, &slot->piece);
  // A file of one piece or a few, or a line longer than a piece: no
  // threads (waking them would cost more than they save).
  std::uint64_t size = 0;
  if (alone_ || filled != PieceReader::Filled::kPiece ||
      (fs->SizeOf(handle, &size) && size <= kFewPieces * piece_bytes_))
    return ReadHere(fs, handle, slot->buffer.get(), filled, slot->piece);
  // The first piece and the bytes read after its cut, then the rest of
  // the file, all in order.
  auto read_on = [&](const Piece& first) {
    if (FeedBytes(first.data, first.size + pieces_->carried())) return true;
    return ReadInOrder(fs, handle);
  };
  if (!pool_) {
    std::unique_ptr<Slot> kept = std::move(slots_[0]);
    slots_.clear();
    // No threads: this file and every later one are read in order.
    if (!StartWorkers()) return read_on(kept->piece);
    slots_[0]->buffer = std::move(kept->buffer);
    slots_[0]->piece = kept->piece;
    slot = slots_[0].get();
  }
  // The rest of the file is read by the workers at offsets; a file that
  // cannot be read so (a pipe) is read on in order.
  if (!CanReadAtOffsets(fs, handle, slot->piece.size)) {
    read_on_in_order_ = true;
    return read_on(slot->piece);
  }
  const std::size_t count = slots_.size();
  for (auto& s : slots_) s->tokenized.store(false);
  guess_free_.store(cp932_->tokenizer().free_format_next());
  fs_ = fs;
  handle_ = handle;
  layout_ = PieceLayout::For(slot->piece.size, piece_bytes_);
  // The first piece is read; the workers read the others.
  slot->fill = Slot::Fill::kPiece;
  slot->begin = 0;
  slot->end = layout_.base;
  first_item_ = submitted;
  fill_ended_.store(false);
  std::uint64_t taken = submitted;
  const std::uint64_t batch = count / 4 > 0 ? count / 4 : 1;
  std::uint64_t next_offset = 0;  // where the next piece must begin
  bool ended = false;
  bool in_order = false;  // the rest is to be read in order from next_offset
  while (!ended) {
    // Items past the end of the file find nothing to read. The free
    // slots are handed over a quarter of them at a time, with one wake-up
    // call for the threads they need: one call per piece was a tenth of
    // the calling thread's time.
    const std::uint64_t free = count - (submitted - taken);
    if (!fill_ended_.load() && (free >= batch || submitted == taken)) {
      pool_->Submit(free);
      submitted += free;
    }
    if (taken == submitted) break;
    Slot& next = *slots_[static_cast<std::size_t>(taken % count)];
    if (taken == first_item_) {
      // The first piece, read here (no worker had it).
      ended = FeedPiece(next.piece);
      next_offset = next.end;
      ++taken;
      continue;
    }
    next.tokenized.wait(false);
    next.tokenized.store(false);
    if (next.fill == Slot::Fill::kNothing || next.fill == Slot::Fill::kInOrder ||
        next.begin != next_offset) {
      in_order = true;
      break;
    }
    ended = TakePiece(next);
    next_offset = next.end;
    ++taken;
    if (next.fill == Slot::Fill::kLast) break;
  }
  // Workers may still be on pieces after a 0x1A or the end; their buffers
  // serve the next file.
  pool_->WaitIdle();
  for (auto& s : slots_) s->tokenized.store(false);
  if (ended) return true;
  if (in_order) {
    read_on_in_order_ = true;
    return ReadInOrder(fs, handle, &next_offset);
  }
  // The workers' pieces reached the end of the file; a read error in one
  // of them sent the rest to the reading in order.
  return true;
}

ModernScanEnd ModernScanner::Scan(FileSystem* fs, int handle,
                                  std::string_view base_name,
                                  const ModernOptions& options,
                                  FileModel* file) {
  cp932_->Reset(base_name, options.free_format, ColumnRule::kCp932,
                TextEncoding::kCp932, options.hidden);
  forked_ = false;
  utf8_alive_ = false;
  pieces_replayed_ = pieces_reread_ = pieces_recognised_ = 0;
  read_on_in_order_ = false;
  check_.Reset();
  bool read = workers_ > 0 || alone_ ? ReadInPieces(fs, handle) : ReadInOrder(fs, handle);
  if (!read) {
    file->programs.clear();
    file->status = FileStatus::kReadError;
    return ModernScanEnd::kReadError;
  }
  bool utf8 = forked_ && utf8_alive_ && check_.Complete();
  (utf8 ? utf8_ : cp932_)->Finish(
      file,
      [this](std::size_t parts, const std::function<void(std::size_t)>& part) {
        RunPartsOnWorkers(parts, part);
      });
  return ModernScanEnd::kComplete;
}

ModernScanEnd ScanModern(FileSystem* fs, int handle, std::string_view base_name,
                         const ModernOptions& options, FileModel* file) {
  // One scanner per thread, reused from file to file.
  thread_local ModernScanner scanner;
  return scanner.Scan(fs, handle, base_name, options, file);
}

}  // namespace trevica
