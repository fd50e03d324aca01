// Where the names of a file's model stand as written. The model records
// the line of each header, each statement's first target and each COPY;
// the characters are found on those lines' text, and the statements that
// the model merged into one link (the same target from the same unit) are
// found on the lines after the first, up to the next header of the file.
#ifndef TREVICA_LSP_NAME_SITES_H_
#define TREVICA_LSP_NAME_SITES_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/program_model.h"
#include "lsp/text_lines.h"

namespace trevica {

enum class SiteKind {
  kProgramName,  // after PROGRAM-ID
  kUnitName,     // at a unit's header; for the entry, PROCEDURE DIVISION
  kTarget,       // a statement's target (|to| of its link)
  kThru,         // the end of its THRU range
  kCopyName,     // a COPY statement's name
};

struct Site {
  SiteKind kind = SiteKind::kTarget;
  std::uint32_t file = 0;  // as Unit::file
  std::size_t line = 0;    // from 0
  std::size_t begin = 0;   // bytes of the line's UTF-8 text
  std::size_t end = 0;
  int program = -1;
  int unit = -1;  // the unit named; the unit holding a COPY
  int link = -1;  // the statement's link
  int copy = -1;  // in FileModel::copybooks
};

// A program's lines in the source (file 0), from 0.
struct ProgramSpan {
  std::size_t first = 0;  // its IDENTIFICATION DIVISION or PROGRAM-ID line
  std::size_t last = 0;   // its END PROGRAM line, or the line before the next
  bool has_name_site = false;
  std::size_t parent = SIZE_MAX;  // the program it is nested in
};

struct FileSites {
  std::vector<Site> sites;  // by file, line and byte
  std::vector<ProgramSpan> programs;
  std::vector<std::string> paths;  // by Unit::file: source, then copybooks
};

// The text of a file by its path; null when it cannot be read.
using TextOf =
    std::function<std::shared_ptr<const TextLines>(const std::string& path)>;

// The UTF-8 text of |name| as |model| holds it.
std::string NameText(const FileModel& model, std::string_view name);

FileSites FindSites(const FileModel& model, const TextOf& text_of);

}  // namespace trevica

#endif  // TREVICA_LSP_NAME_SITES_H_
