// The reading side of --modern: one source file into the program model
// (core/program_model.h), every PERFORM, CALL, CICS LINK/XCTL and SORT
// procedure wherever it stands, in fixed or free format, without fixed
// limits and in memory that does not grow with the file's lines.
#ifndef TREVICA_SCAN_MODERN_SCAN_H_
#define TREVICA_SCAN_MODERN_SCAN_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/program_model.h"
#include "scan/piece_at_offset.h"
#include "scan/piece_reader.h"
#include "textio/aligned_buffer.h"
#include "textio/file_system.h"

namespace trevica {

class ModernPass;
class ModernTokenizer;
class WorkerPool;
struct Piece;
struct PieceEvents;
struct PieceTokens;

struct ModernOptions {
  bool free_format = false;              // --free: every file is free format
  std::vector<std::string> hidden;       // /H names without .L: left out of the model
  std::vector<std::string> lower_ranks;  // /H names with .L (kept in the model)
};

enum class ModernScanEnd { kComplete, kReadError };

// Streaming check that bytes are UTF-8.
class Utf8Check {
 public:
  void Reset() { *this = Utf8Check(); }
  // False once the bytes so far cannot begin valid UTF-8.
  bool Feed(const unsigned char* p, std::size_t size);
  // True when the bytes fed are valid UTF-8 as a whole.
  bool Complete() const { return valid_ && need_ == 0; }

 private:
  bool valid_ = true;
  unsigned need_ = 0;              // continuation bytes still to come
  unsigned char low_ = 0x80, high_ = 0xBF;  // the range of the next one
};

// Reads source files one after another with buffers allocated once. A
// file larger than one piece is read in pieces of whole lines that worker
// threads read (each at its own offset), tokenise and recognise at the
// same time, each from the common state (the format the file was last seen
// in, nothing open, amid a unit's statements); the calling thread takes
// the pieces in file order, and a piece whose state at its start turns
// out otherwise, or that holds bytes of 0x80 or above, is read again
// there from its bytes. A file that cannot be read at offsets (a pipe), or
// a line longer than a piece's overhang, is read on in order from there.
// The model is the same as that of a reading in order.
class ModernScanner {
 public:
  static constexpr std::size_t kBlockBytes = 128 * 1024;
  static constexpr std::size_t kPieceBytes = 128 * 1024;
  // A file of at most this many pieces is read by the calling thread
  // alone.
  static constexpr std::size_t kFewPieces = 2;
  // Workers besides the calling thread, at most.
  static constexpr unsigned kMostWorkers = 16;

  // A worker for each processor this process may run on, up to sixteen.
  ModernScanner();
  ~ModernScanner();
  ModernScanner(const ModernScanner&) = delete;
  ModernScanner& operator=(const ModernScanner&) = delete;

  // See ScanModern.
  ModernScanEnd Scan(FileSystem* fs, int handle, std::string_view base_name,
                     const ModernOptions& options, FileModel* file);

  // |workers| threads tokenise pieces of |piece_bytes| (a multiple of 64,
  // at least 128); with 0 the calling thread reads every file in order.
  // Not to be changed during a Scan.
  void SetThreads(int workers, std::size_t piece_bytes = kPieceBytes);
  // No workers, and the calling thread reads every file in pieces,
  // tokenised as a worker tokenises them: for a thread that reads small
  // files of its own beside others.
  void ReadAlone(std::size_t piece_bytes = kPieceBytes);

  // Of the last file: pieces whose workers' tokens were taken, those of
  // them whose middle the workers' recognition stood for, and pieces a
  // worker tokenised that were read again in order. The first piece is
  // read by the calling thread itself and counts in none of them.
  std::uint64_t pieces_replayed() const { return pieces_replayed_; }
  std::uint64_t pieces_recognised() const { return pieces_recognised_; }
  std::uint64_t pieces_reread() const { return pieces_reread_; }
  // Of the last file: the workers' pieces stopped short of its end (a
  // line longer than the overhang, a pipe), and the rest was read in order.
  bool read_on_in_order() const { return read_on_in_order_; }

 private:
  struct Slot;

  // Reads the rest of the file in blocks, in order: on from where Read
  // stands, or with ReadAt from byte |*offset| on. False on a read error.
  bool ReadInOrder(FileSystem* fs, int handle, const std::uint64_t* offset = nullptr);
  // The next |size| bytes of the file, in order; true when a 0x1A ends
  // the data in them.
  bool FeedBytes(const char* p, std::size_t size);
  // The pieces' tokens, or their bytes, in file order; true when the data
  // ended in |slot|'s piece.
  bool TakePiece(const Slot& slot);
  // How a piece's tokens were taken: replayed (the events recorded of it
  // taken in too), or its bytes read again.
  enum class Taken { kReplayed, kRecognised, kReread };
  // The tokens of |piece| (whole lines) and the events recorded of it, if
  // any; |*ended| is true when the data ended in it.
  Taken TakeTokens(const Piece& piece, const PieceTokens& tokens, const PieceEvents* events,
                   bool* ended);
  // A piece of whole lines that the calling thread read: tokenised as a
  // worker does (most lines are only counted), or read as bytes.
  bool FeedPiece(const Piece& piece);
  // The whole file, in pieces; false on a read error.
  bool ReadInPieces(FileSystem* fs, int handle);
  // The file from its first piece on (|piece| in |buffer|, as Fill
  // described it), read here alone, piece after piece; false on a read
  // error.
  bool ReadHere(FileSystem* fs, int handle, char* buffer, PieceReader::Filled filled,
                Piece piece);
  void TokenizeJob(int thread, std::uint64_t item);
  // Runs part(0) .. part(parts - 1) on the workers and the calling thread.
  void RunPartsOnWorkers(std::size_t parts, const std::function<void(std::size_t)>& part);
  // Reads the piece of |item| (after the first) into |slot| at its offset.
  void ReadPieceAt(std::uint64_t item, Slot* slot);
  bool StartWorkers();

  std::unique_ptr<char[]> block_;
  bool forked_ = false;
  bool utf8_alive_ = false;
  std::uint64_t pieces_replayed_ = 0;
  std::uint64_t pieces_reread_ = 0;
  std::uint64_t pieces_recognised_ = 0;
  bool read_on_in_order_ = false;

  int workers_ = 0;
  bool alone_ = false;  // see ReadAlone
  std::size_t piece_bytes_ = kPieceBytes;
  std::unique_ptr<PieceReader> pieces_;
  AlignedBuffer spare_;  // the second buffer of ReadHere
  std::vector<std::unique_ptr<Slot>> slots_;
  std::vector<std::unique_ptr<ModernTokenizer>> worker_tokenizers_;
  // The calling thread's own, for FeedPiece.
  std::unique_ptr<ModernTokenizer> piece_tokenizer_;
  std::unique_ptr<PieceTokens> piece_tokens_;
  std::vector<std::unique_ptr<ModernPass>> worker_passes_;
  // The reading of pieces by the workers, each at its own offset: the
  // file, the first item (whose piece, from the file's start to
  // layout_.base, the calling thread reads), where the pieces lie, and
  // whether a read found the end of the file or a line longer than the
  // overhang.
  FileSystem* fs_ = nullptr;
  int handle_ = -1;
  std::uint64_t first_item_ = 0;
  PieceLayout layout_;
  std::atomic<bool> fill_ended_{false};
  // The format a piece not yet tokenised is assumed to start in.
  std::atomic<bool> guess_free_{false};
  // The reading of the file; from its first byte of 0x80 or above on, the
  // first reads it as UTF-8 and the second as Shift-JIS, until the bytes
  // turn out not to be UTF-8.
  std::unique_ptr<ModernPass> utf8_;
  std::unique_ptr<ModernPass> cp932_;
  Utf8Check check_;
  // While RunPartsOnWorkers runs: the part to run, and the item of the
  // first.
  const std::function<void(std::size_t)>* part_ = nullptr;
  std::uint64_t first_part_ = 0;
  // Last, so that its threads are joined before what they use goes away.
  std::unique_ptr<WorkerPool> pool_;
};

// Reads the open file |handle| through |fs| to its end and fills |file|:
// encoding, status (kCharted, kInvalid when the file has no PROCEDURE
// DIVISION, kReadError) and programs. |base_name| is the file's bare name
// (a program without PROGRAM-ID is named after it, without extension).
ModernScanEnd ScanModern(FileSystem* fs, int handle, std::string_view base_name,
                         const ModernOptions& options, FileModel* file);

}  // namespace trevica

#endif  // TREVICA_SCAN_MODERN_SCAN_H_
