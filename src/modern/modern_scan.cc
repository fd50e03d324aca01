#include "modern/modern_scan.h"

#include <cstring>
#include <string_view>

#include "modern/copy_expander.h"
#include "modern/modern_pass.h"
#include "modern/modern_piece.h"
#include "util/processors.h"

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

// |p| at |i| spells |word| (lower case) without regard to ASCII case.
bool SpellsAt(const char* p, std::size_t size, std::size_t i,
              std::string_view word) {
  if (i > size || size - i < word.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k)
    if ((static_cast<unsigned char>(p[i + k]) | 0x20) !=
        static_cast<unsigned char>(word[k]))
      return false;
  return true;
}

// Whether COPY or REPLACE, in any case, stands anywhere in |p|, comments
// and literals included: looked for at each P, eight bytes at a time.
bool MayCopy(const char* p, std::size_t size) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  const auto at = [&](std::size_t i) {
    return (i >= 2 && SpellsAt(p, size, i - 2, "copy")) ||
           (i >= 2 && SpellsAt(p, size, i - 2, "replace"));
  };
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    // A byte of 0x00 in |x| where |w| holds P or p; bytes of 0x80 and
    // above may show as candidates too, which the look at them settles.
    const std::uint64_t x = (w | 0x2020202020202020ull) ^ (kOnes * 'p');
    if (((x - kOnes) & ~x & kHighs) == 0) continue;
    for (std::size_t k = 0; k < 8; ++k)
      if ((static_cast<unsigned char>(p[i + k]) | 0x20) == 'p' && at(i + k))
        return true;
  }
  for (; i < size; ++i)
    if ((static_cast<unsigned char>(p[i]) | 0x20) == 'p' && at(i)) return true;
  return false;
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

// The room for one slot's piece: its tokens and the events recorded of it.
struct ModernScanner::Room {
  PieceTokens tokens;
  PieceEvents events;
};

ModernScanner::ModernScanner()
    : block_(new char[kModernBlockBytes]),
      utf8_(std::make_unique<ModernPass>()),
      cp932_(std::make_unique<ModernPass>()) {
  // A worker for each processor: they read, tokenise and recognise the
  // middle of their pieces; the calling thread puts the pieces together
  // in file order.
  SetThreads(ScanWorkers(kModernPieces.most_workers));
}

ModernScanner::~ModernScanner() = default;

void ModernScanner::SetThreads(int workers, std::size_t piece_bytes) {
  // With workers, a file of a few pieces is still read in pieces, by the
  // calling thread alone; with none, every file is read in order.
  pipeline_.SetThreads(workers, piece_bytes, PiecePipeline::Reading::kAtOffsets,
                       kModernPieces, workers > 0 ? this : nullptr);
  rooms_.clear();
  worker_tokenizers_.clear();
  worker_passes_.clear();
}

void ModernScanner::ReadAlone(std::size_t piece_bytes) {
  pipeline_.SetThreads(0, piece_bytes, PiecePipeline::Reading::kAtOffsets,
                       kModernPieces, this);
  rooms_.clear();
  worker_tokenizers_.clear();
  worker_passes_.clear();
}

void ModernScanner::MakeRoom(std::size_t slots, int threads) {
  rooms_.clear();
  for (std::size_t i = 0; i < slots; ++i)
    rooms_.push_back(std::make_unique<Room>());
  worker_tokenizers_.clear();
  worker_passes_.clear();
  for (int t = 0; t < threads; ++t) {
    worker_tokenizers_.push_back(std::make_unique<ModernTokenizer>());
    worker_passes_.push_back(std::make_unique<ModernPass>());
  }
}

bool ModernScanner::FeedBytes(const char* p, std::size_t size) {
  const void* mark = std::memchr(p, 0x1A, size);
  bool ended = mark != nullptr;
  if (ended)
    size = static_cast<std::size_t>(static_cast<const char*>(mark) - p);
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
      utf8_alive_ =
          check_.Feed(reinterpret_cast<const unsigned char*>(p), size);
      if (utf8_alive_) utf8_->Feed(p, size);
    }
    cp932_->Feed(p, size);
  }
  return ended;
}

bool ModernScanner::ReadInOrder(FileSystem* fs, int handle,
                                const std::uint64_t* offset) {
  for (std::uint64_t at = offset != nullptr ? *offset : 0;;) {
    int err = 0;
    long n = offset != nullptr
                 ? fs->ReadAt(handle, at, block_.get(), kModernBlockBytes, &err)
                 : fs->Read(handle, block_.get(), kModernBlockBytes, &err);
    if (n < 0) return false;
    if (n == 0) return true;
    if (FeedBytes(block_.get(), static_cast<std::size_t>(n))) return true;
    at += static_cast<std::uint64_t>(n);
  }
}

void ModernScanner::Work(int thread, std::size_t slot, const Piece& piece) {
  Room& room = *rooms_[slot];
  const auto t = static_cast<std::size_t>(thread);
  room.events.Clear();
  TokenizePiece(piece.data, piece.size, guess_free_.load(),
                worker_tokenizers_[t].get(), &room.tokens);
  // The recognition of the piece's middle, for the calling thread to take
  // when the piece starts as it assumes.
  if (!room.tokens.in_order)
    worker_passes_[t]->Record(room.tokens, &room.events);
}

bool ModernScanner::Take(std::size_t slot, const Piece& piece, bool first,
                         bool last) {
  const Room& room = *rooms_[slot];
  bool ended = false;
  const Taken taken = TakeTokens(piece, room.tokens, &room.events, &ended);
  if (!first) {
    switch (taken) {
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
  }
  // A piece read in order that holds the file's end may end at a read
  // error.
  if (last && !ended && piece.error != 0) read_failed_ = true;
  return ended;
}

bool ModernScanner::WorkAndTake(const Piece& piece, bool last) {
  if (first_piece_) {
    first_piece_ = false;
    char probe;
    int err = 0;
    // A file that cannot be read at offsets (a pipe) is not read through
    // its copybooks.
    if (last && copybooks_on_ && piece.error == 0 &&
        piece.end == RecordReader::SpanEnd::kEnd &&
        MayCopy(piece.data, piece.size) &&
        at_once_fs_->ReadAt(at_once_handle_, 0, &probe, 1, &err) >= 0) {
      // The whole file is here and may COPY: read through its copybooks
      // at once rather than in a piece first. Only the rule is settled
      // from its bytes, as a reading of them would settle it.
      std::size_t size = piece.size;
      if (const void* mark = std::memchr(piece.data, 0x1A, size))
        size = static_cast<std::size_t>(static_cast<const char*>(mark) -
                                        piece.data);
      const std::size_t high = FirstHighByte(piece.data, size);
      if (high < size) {
        forked_ = true;
        utf8_alive_ = check_.Feed(reinterpret_cast<const unsigned char*>(
                                      piece.data + high),
                                  size - high);
      }
      through_at_once_ = true;
      return true;
    }
  }
  if (!piece_tokenizer_) {
    piece_tokenizer_ = std::make_unique<ModernTokenizer>();
    piece_tokens_ = std::make_unique<PieceTokens>();
  }
  // Tokenised as a worker does (most lines are only counted), from the
  // state the file is in.
  TokenizePiece(piece.data, piece.size, cp932_->tokenizer().free_format_next(),
                piece_tokenizer_.get(), piece_tokens_.get());
  bool ended = false;
  TakeTokens(piece, *piece_tokens_, nullptr, &ended);
  if (last && !ended && piece.error != 0) read_failed_ = true;
  return ended;
}

auto ModernScanner::TakeTokens(const Piece& piece, const PieceTokens& t,
                               const PieceEvents* events, bool* ended)
    -> Taken {
  if (!t.in_order && !t.first_line_continues) {
    // The word the file's last piece ended with is not continued.
    cp932_->EndHeldWord();
    if (forked_ && utf8_alive_) utf8_->EndHeldWord();
  }
  const bool replay = !t.in_order &&
                      cp932_->tokenizer().AtPlainLineStart(t.free_format) &&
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

bool ModernScanner::ReadRest(FileSystem* fs, int handle,
                             const PiecePipeline::Rest& rest) {
  using From = PiecePipeline::Rest::From;
  switch (rest.from) {
    case From::kNothing:
      return !read_failed_;
    case From::kStart:
      return ReadInOrder(fs, handle);
    case From::kBytes:
      if (FeedBytes(rest.data, rest.size)) return true;
      if (rest.end == RecordReader::SpanEnd::kFile)
        return ReadInOrder(fs, handle);
      return rest.end != RecordReader::SpanEnd::kReadError;
    case From::kOffset:
      read_on_in_order_ = true;
      return ReadInOrder(fs, handle, &rest.offset);
  }
  return true;
}

bool ModernScanner::ReadThroughCopybooks(FileSystem* fs, int handle,
                                         std::string_view base_name,
                                         std::string_view path, bool utf8,
                                         const ModernOptions& options,
                                         ModernPass* pass, FileModel* file) {
  char probe;
  int err = 0;
  if (fs->ReadAt(handle, 0, &probe, 1, &err) < 0) return true;
  const ColumnRule rule = utf8 ? ColumnRule::kUtf8 : ColumnRule::kCp932;
  pass->Reset(base_name, options.free_format, rule,
              utf8 ? TextEncoding::kUtf8 : TextEncoding::kCp932,
              options.hidden);
  if (!expander_) expander_ = std::make_unique<CopyExpander>();
  return expander_->Read(fs, handle, path.empty() ? base_name : path,
                         options.copybooks, rule, pass, file);
}

ModernScanEnd ModernScanner::Scan(FileSystem* fs, int handle,
                                  std::string_view base_name,
                                  const ModernOptions& options, FileModel* file,
                                  std::string_view path) {
  cp932_->Reset(base_name, options.free_format, ColumnRule::kCp932,
                TextEncoding::kCp932, options.hidden);
  forked_ = false;
  utf8_alive_ = false;
  pieces_replayed_ = pieces_reread_ = pieces_recognised_ = 0;
  read_on_in_order_ = false;
  read_failed_ = false;
  check_.Reset();
  guess_free_.store(cp932_->tokenizer().free_format_next());
  first_piece_ = true;
  copybooks_on_ = options.copybooks != nullptr;
  through_at_once_ = false;
  at_once_fs_ = fs;
  at_once_handle_ = handle;
  const PiecePipeline::Rest rest = pipeline_.Read(fs, handle);
  if (pipeline_.went() == PiecePipeline::Went::kInOrder)
    read_on_in_order_ = true;
  if (!ReadRest(fs, handle, rest)) {
    file->programs.clear();
    file->status = FileStatus::kReadError;
    return ModernScanEnd::kReadError;
  }
  bool utf8 = forked_ && utf8_alive_ && check_.Complete();
  ModernPass* pass = utf8 ? utf8_.get() : cp932_.get();
  file->copybook_files.clear();
  file->copybooks.clear();
  file->notes.clear();
  const bool through_copybooks =
      options.copybooks != nullptr && (through_at_once_ || pass->saw_copy());
  if (through_copybooks && !ReadThroughCopybooks(fs, handle, base_name, path,
                                                 utf8, options, pass, file)) {
    file->programs.clear();
    file->status = FileStatus::kReadError;
    return ModernScanEnd::kReadError;
  }
  pass->Finish(file, [this](std::size_t parts,
                            const std::function<void(std::size_t)>& part) {
    pipeline_.RunParts(parts, part);
  });
  if (through_copybooks) CopyExpander::Locate(file);
  return ModernScanEnd::kComplete;
}

}  // namespace trevica
