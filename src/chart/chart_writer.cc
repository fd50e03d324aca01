/*
 * Carries a chart from Create through its lines to Close, with error_ as the shared state: once
 * nonzero, it makes later writes return false and Close fail. Create and Discard reset it with the
 * line count, so one writer serves successive charts.
 */
#include "chart/chart_writer.h"

#include <cerrno>

#include "textio/file_system.h"

namespace trevica {

std::string_view FatalErrorNumber(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return "028";
    case EACCES:
    case EPERM:
    case EROFS:
      return "037";
    case ENOENT:
    case ENOTDIR:
      return "035";
    default:
      return "030";
  }
}

void ChartWriter::Discard() {
  error_ = 0;
  line_count_ = 0;
  discard_ = true;
}

bool ChartWriter::Create(FileSystem* fs, const std::string& path) {
  if (no_files_) {
    Discard();
    return true;
  }
  discard_ = false;
  fs_ = fs;
  error_ = 0;
  line_count_ = 0;
  int err = 0;
  handle_ = fs->Create(path, &err);
  if (handle_ < 0) {
    // Zero in error_ means no failure, so a failure without an errno is stored as -1.
    error_ = err != 0 ? err : -1;
    return false;
  }
  out_.Start(fs, handle_);
  return true;
}

bool ChartWriter::WriteLine(std::string_view text) {
  if (error_ != 0) return false;
  ++line_count_;
  // The line that brings the count to 999,999,999 is itself dropped.
  if (line_count_ >= kLineLimit) {
    line_count_ = kLineLimit;
    return true;
  }
  if (discard_) return true;
  // "AB  " gives n = 1 and keeps 2 bytes; a blank line becomes empty.
  std::size_t n = text.find_last_not_of(' ');
  text = text.substr(0, n == std::string_view::npos ? 0 : n + 1);
  if (!out_.WriteLine(text)) {
    error_ = out_.error();
    return false;
  }
  return true;
}

bool ChartWriter::Close() {
  discard_ = false;
  if (handle_ < 0) return error_ == 0;
  // After an earlier error the flush is skipped, but the handle is still closed and the first
  // error kept.
  bool ok = error_ == 0 && out_.Flush();
  if (!ok && error_ == 0) error_ = out_.error();
  int err = 0;
  if (!fs_->Close(handle_, &err) && error_ == 0) {
    error_ = err != 0 ? err : -1;
    ok = false;
  }
  handle_ = -1;
  return ok;
}

}  // namespace trevica
