// The documents the editor has open: their text as the editor holds it,
// kept up to date by whole and incremental changes; and the file system
// the reading of sources goes through, which answers an open document's
// path with its text and every other path from below.
#ifndef TREVICA_LSP_OPEN_DOCUMENTS_H_
#define TREVICA_LSP_OPEN_DOCUMENTS_H_

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/text_lines.h"
#include "textio/file_system.h"

namespace trevica {

struct OpenDocument {
  std::string path;  // tidied
  std::int64_t version = 0;
  // The text and its lines; replaced, never changed, so that a reading on
  // another thread keeps the one it took.
  std::shared_ptr<const TextLines> lines;
};

// A change of a document: |text| in place of the range from |start| to
// |end| (lines from 0, characters in code units), or of the whole text.
struct TextChange {
  bool whole = true;
  std::size_t start_line = 0, start_character = 0;
  std::size_t end_line = 0, end_character = 0;
  std::string text;
};

class OpenDocuments {
 public:
  void Open(const std::string& path, std::int64_t version, std::string text);
  // False when |path| is not open.
  bool Change(const std::string& path, std::int64_t version,
              const std::vector<TextChange>& changes,
              PositionEncoding encoding);
  void Close(const std::string& path);

  // The document open under |path|; null when none.
  std::shared_ptr<const OpenDocument> Find(const std::string& path) const;
  std::vector<std::string> Paths() const;

 private:
  mutable std::mutex lock_;
  std::map<std::string, std::shared_ptr<const OpenDocument>> docs_;
};

// The reading's file system: the open documents over |below|.
class OverlayFileSystem final : public FileSystem {
 public:
  OverlayFileSystem(const OpenDocuments* docs, FileSystem* below)
      : docs_(docs), below_(below) {}

  bool ListFiles(const std::string& dir, const NameFilter& wanted,
                 std::vector<std::string>* names) override {
    return below_->ListFiles(dir, wanted, names);
  }
  bool IsFile(const std::string& path) override;
  Kind KindOf(const std::string& path) override;
  bool ListEntries(const std::string& dir,
                   std::vector<std::string>* names) override {
    return below_->ListEntries(dir, names);
  }
  int OpenRead(const std::string& path, int* err) override;
  long Read(int handle, char* buf, std::size_t size, int* err) override;
  long ReadAt(int handle, std::uint64_t offset, char* buf, std::size_t size,
              int* err) override;
  bool SizeOf(int handle, std::uint64_t* size) override;
  int Create(const std::string& path, int* err) override {
    return below_->Create(path, err);
  }
  bool Write(int handle, const char* data, std::size_t size,
             int* err) override {
    return below_->Write(handle, data, size, err);
  }
  bool Close(int handle, int* err) override;
  bool IsSameFile(int handle, const std::string& path) override;
  bool Identify(const std::string& path, FileId* id) override {
    return below_->Identify(path, id);
  }

 private:
  // Handles of open documents' texts count from here, above any
  // descriptor.
  static constexpr int kFirstHandle = 1 << 30;
  struct Reading {
    std::shared_ptr<const OpenDocument> doc;
    std::size_t at = 0;
  };
  std::shared_ptr<const OpenDocument> DocOf(const std::string& path) const;

  const OpenDocuments* docs_;
  FileSystem* below_;
  std::mutex lock_;
  std::map<int, Reading> readings_;
  int next_handle_ = kFirstHandle;
};

}  // namespace trevica

#endif  // TREVICA_LSP_OPEN_DOCUMENTS_H_
