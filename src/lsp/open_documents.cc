/*
 * Keeps the editor's texts as immutable snapshots and lets source reading go through them. Open
 * and Change build a new document and put it in the map under the lock; Find hands out a shared
 * pointer, so its holder keeps the text it took after a later change or close. The overlay ties
 * such a snapshot to a handle when a path is opened for reading, and later calls tell its own
 * handles from those of the file system below by comparing with kFirstHandle.
 */
#include "lsp/open_documents.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "lsp/file_uri.h"

namespace trevica {

void OpenDocuments::Open(const std::string& path, std::int64_t version,
                         std::string text) {
  auto doc = std::make_shared<OpenDocument>();
  doc->path = path;
  doc->version = version;
  doc->lines = std::make_shared<const TextLines>(std::move(text));
  // The text is split into lines before the lock is taken, so Find and Paths don't wait for that
  // work.
  std::lock_guard<std::mutex> hold(lock_);
  docs_[path] = std::move(doc);
}

bool OpenDocuments::Change(const std::string& path, std::int64_t version,
                           const std::vector<TextChange>& changes,
                           PositionEncoding encoding) {
  std::shared_ptr<const OpenDocument> old = Find(path);
  if (!old) return false;
  std::shared_ptr<const TextLines> lines = old->lines;
  // The changes apply in order, and the positions of one refer to the text its predecessors left.
  for (const TextChange& change : changes) {
    if (change.whole) {
      lines = std::make_shared<const TextLines>(change.text);
      continue;
    }
    // |lines| is captured by reference, so positions are measured against the text as it stands in
    // this round. A line past the last gives the end of the text, which makes such a change an
    // append.
    const auto offset = [&](std::size_t line, std::size_t character) {
      if (line >= lines->line_count()) return lines->text().size();
      return lines->Offset(line, ByteOfCodeUnits(lines->Line(line), character,
                                                 encoding));
    };
    std::size_t begin = offset(change.start_line, change.start_character);
    std::size_t end = offset(change.end_line, change.end_character);
    // A reversed range is taken as the same range; without the swap, end - begin would wrap to a
    // huge count.
    if (end < begin) std::swap(begin, end);
    std::string text = lines->text();
    text.replace(begin, end - begin, change.text);
    lines = std::make_shared<const TextLines>(std::move(text));
  }
  auto doc = std::make_shared<OpenDocument>();
  doc->path = path;
  doc->version = version;
  doc->lines = std::move(lines);
  std::lock_guard<std::mutex> hold(lock_);
  docs_[path] = std::move(doc);
  return true;
}

void OpenDocuments::Close(const std::string& path) {
  std::lock_guard<std::mutex> hold(lock_);
  docs_.erase(path);
}

std::shared_ptr<const OpenDocument> OpenDocuments::Find(
    const std::string& path) const {
  std::lock_guard<std::mutex> hold(lock_);
  auto it = docs_.find(path);
  return it == docs_.end() ? nullptr : it->second;
}

std::vector<std::string> OpenDocuments::Paths() const {
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<std::string> out;
  for (const auto& [path, doc] : docs_) out.push_back(path);
  return out;
}

std::shared_ptr<const OpenDocument> OverlayFileSystem::DocOf(
    const std::string& path) const {
  // Relative and empty paths go to the file system below; absolute ones are tidied first, so
  // /w/./A.cbl finds /w/A.cbl.
  if (path.empty() || path[0] != '/') return nullptr;
  return docs_->Find(TidyPath(path));
}

bool OverlayFileSystem::IsFile(const std::string& path) {
  return DocOf(path) != nullptr || below_->IsFile(path);
}

FileSystem::Kind OverlayFileSystem::KindOf(const std::string& path) {
  if (DocOf(path)) return Kind::kFile;
  return below_->KindOf(path);
}

int OverlayFileSystem::OpenRead(const std::string& path, int* err) {
  std::shared_ptr<const OpenDocument> doc = DocOf(path);
  if (!doc) return below_->OpenRead(path, err);
  std::lock_guard<std::mutex> hold(lock_);
  const int handle = next_handle_++;
  if (next_handle_ < kFirstHandle) next_handle_ = kFirstHandle;
  readings_[handle] = Reading{std::move(doc), 0};
  return handle;
}

long OverlayFileSystem::Read(int handle, char* buf, std::size_t size,
                             int* err) {
  if (handle < kFirstHandle) return below_->Read(handle, buf, size, err);
  std::lock_guard<std::mutex> hold(lock_);
  Reading& r = readings_.at(handle);
  const std::string& text = r.doc->lines->text();
  // |at| never passes the text's size, so the difference can't wrap. With 13 bytes and a buffer of
  // 4, successive calls give 4, 4, 4, 1 and then 0 for the end.
  const std::size_t n = std::min(size, text.size() - r.at);
  std::memcpy(buf, text.data() + r.at, n);
  r.at += n;
  return static_cast<long>(n);
}

long OverlayFileSystem::ReadAt(int handle, std::uint64_t offset, char* buf,
                               std::size_t size, int* err) {
  if (handle < kFirstHandle)
    return below_->ReadAt(handle, offset, buf, size, err);
  std::shared_ptr<const OpenDocument> doc;
  {
    // The lock covers just the copy of the pointer, which keeps the text alive if the handle is
    // closed during the memcpy. The position used by Read is left alone.
    std::lock_guard<std::mutex> hold(lock_);
    doc = readings_.at(handle).doc;
  }
  const std::string& text = doc->lines->text();
  if (offset >= text.size()) return 0;
  const std::size_t n =
      std::min<std::size_t>(size,
                            text.size() - static_cast<std::size_t>(offset));
  std::memcpy(buf, text.data() + offset, n);
  return static_cast<long>(n);
}

bool OverlayFileSystem::SizeOf(int handle, std::uint64_t* size) {
  if (handle < kFirstHandle) return below_->SizeOf(handle, size);
  std::lock_guard<std::mutex> hold(lock_);
  *size = readings_.at(handle).doc->lines->text().size();
  return true;
}

bool OverlayFileSystem::Close(int handle, int* err) {
  if (handle < kFirstHandle) return below_->Close(handle, err);
  std::lock_guard<std::mutex> hold(lock_);
  readings_.erase(handle);
  return true;
}

bool OverlayFileSystem::IsSameFile(int handle, const std::string& path) {
  if (handle < kFirstHandle) return below_->IsSameFile(handle, path);
  std::lock_guard<std::mutex> hold(lock_);
  // An unknown handle gives false here, where Read, ReadAt and SizeOf throw from at().
  auto it = readings_.find(handle);
  return it != readings_.end() && path.size() && path[0] == '/' &&
         TidyPath(path) == it->second.doc->path;
}

}  // namespace trevica
