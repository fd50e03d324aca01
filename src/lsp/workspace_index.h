// The models of the workspace's sources, each read with the --modern
// rules through its copybooks, by path; the places of their names, found
// when first asked; which files copy a copybook; and the programs by the
// names a CALL may give them.
#ifndef TREVICA_LSP_WORKSPACE_INDEX_H_
#define TREVICA_LSP_WORKSPACE_INDEX_H_

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/program_model.h"
#include "lsp/name_sites.h"
#include "modern/copybook_finder.h"
#include "modern/modern_scan.h"
#include "textio/file_system.h"

namespace trevica {

struct IndexedFile {
  std::string path;  // tidied, absolute
  FileModel model;
  std::shared_ptr<const FileSites> sites;  // null until asked
  // Program |i|'s PROGRAM-ID name key (core/names' NameKey).
  std::vector<std::string> keys;
};

// A program of the index.
struct ProgramAt {
  const IndexedFile* file = nullptr;
  int program = -1;
};

// Reads the source |path| through |fs| with |scanner| and |copybooks|
// into a model whose source is |path|; false when it cannot be opened.
bool ReadSource(ModernScanner* scanner, FileSystem* fs,
                CopybookFinder* copybooks, const std::string& path,
                FileModel* model);

class WorkspaceIndex {
 public:
  explicit WorkspaceIndex(TextOf text_of) : text_of_(std::move(text_of)) {}

  void Put(FileModel model);
  void Remove(const std::string& path);
  IndexedFile* Find(const std::string& path);
  std::size_t size() const { return files_.size(); }
  // Every file, in path order.
  std::vector<IndexedFile*> All();
  // The files whose text |path| is, itself or a copybook; in path order.
  std::vector<IndexedFile*> Holding(const std::string& path);
  // Every file that copies |path|.
  std::vector<std::string> CopiersOf(const std::string& path) const;

  const FileSites& SitesOf(IndexedFile* file);
  // The text of |path| changed: the places found in it are forgotten.
  void TextChanged(const std::string& path);

  // The programs a call literal's text |name| (without quotes) names:
  // by PROGRAM-ID, or by the base name of a file without PROGRAM-ID.
  std::vector<ProgramAt> ProgramsNamed(std::string_view name,
                                       TextEncoding encoding);
  // The programs that link |link| (an element of the program's links) of
  // |program| in |file| reaches: by its literal, or through a data name
  // by each literal the program gives the name.
  std::vector<ProgramAt> Callees(const IndexedFile& file, int program,
                                 const Link& link);

  const TextOf& text_of() const { return text_of_; }

 private:
  void IndexPrograms();

  TextOf text_of_;
  std::map<std::string, std::unique_ptr<IndexedFile>> files_;
  std::map<std::string, std::set<std::string>> copied_by_;
  bool programs_dirty_ = true;
  std::unordered_multimap<std::string, ProgramAt> programs_;
};

}  // namespace trevica

#endif  // TREVICA_LSP_WORKSPACE_INDEX_H_
