/*
 * Holds the models of the source files and answers which files copy a copybook, where a file's
 * names stand and which programs a call reaches. Put and Remove keep the file map and the copybook
 * map in step and mark the program table as out of date; ProgramsNamed has it rebuilt on demand.
 * The table holds bare pointers to the indexed files, so it must not be read after a Put or Remove
 * without that rebuild.
 */
#include "lsp/workspace_index.h"

#include "core/names.h"
#include "core/program_links.h"
#include "lsp/file_uri.h"

namespace trevica {

bool ReadSource(ModernScanner* scanner, FileSystem* fs,
                CopybookFinder* copybooks, const std::string& path,
                FileModel* model) {
  int err = 0;
  const int handle = fs->OpenRead(path, &err);
  // The model is cleared after this point, so a failed open leaves the caller's model as it was.
  if (handle < 0) return false;
  ModernOptions options;
  options.copybooks = copybooks;
  const std::size_t slash = path.rfind('/');
  const std::string base =
      slash == std::string::npos ? path : path.substr(slash + 1);
  *model = FileModel();
  model->source = path;
  scanner->Scan(fs, handle, base, options, model, path);
  fs->Close(handle, &err);
  model->source = path;
  return true;
}

void WorkspaceIndex::Put(FileModel model) {
  const std::string path = TidyPath(model.source);
  // An older model of the path must go first: its copybooks may differ from the new ones, and its
  // entries in copied_by_ would otherwise stay.
  Remove(path);
  auto file = std::make_unique<IndexedFile>();
  file->path = path;
  file->model = std::move(model);
  for (const std::string& copybook : file->model.copybook_files)
    copied_by_[TidyPath(copybook)].insert(path);
  // keys[i] belongs to programs[i]; IndexPrograms relies on the two having the same order and
  // length.
  for (const Program& p : file->model.programs)
    file->keys.push_back(NameKey(p.name, file->model.encoding));
  files_[path] = std::move(file);
  programs_dirty_ = true;
}

void WorkspaceIndex::Remove(const std::string& path) {
  auto it = files_.find(path);
  if (it == files_.end()) return;
  for (const std::string& copybook : it->second->model.copybook_files) {
    auto c = copied_by_.find(TidyPath(copybook));
    if (c == copied_by_.end()) continue;
    c->second.erase(path);
    if (c->second.empty()) copied_by_.erase(c);
  }
  files_.erase(it);
  programs_dirty_ = true;
}

IndexedFile* WorkspaceIndex::Find(const std::string& path) {
  auto it = files_.find(path);
  return it == files_.end() ? nullptr : it->second.get();
}

std::vector<IndexedFile*> WorkspaceIndex::All() {
  std::vector<IndexedFile*> out;
  out.reserve(files_.size());
  for (auto& [path, file] : files_) out.push_back(file.get());
  return out;
}

std::vector<std::string> WorkspaceIndex::CopiersOf(
    const std::string& path) const {
  auto it = copied_by_.find(path);
  if (it == copied_by_.end()) return {};
  return std::vector<std::string>(it->second.begin(), it->second.end());
}

std::vector<IndexedFile*> WorkspaceIndex::Holding(const std::string& path) {
  std::set<std::string> paths;
  if (files_.count(path)) paths.insert(path);
  for (const std::string& p : CopiersOf(path)) paths.insert(p);
  std::vector<IndexedFile*> out;
  for (const std::string& p : paths)
    if (IndexedFile* f = Find(p)) out.push_back(f);
  return out;
}

const FileSites& WorkspaceIndex::SitesOf(IndexedFile* file) {
  // Worked out on first use and kept until TextChanged resets it or the file is removed or
  // replaced; the returned reference must not be used beyond that.
  if (!file->sites)
    file->sites =
        std::make_shared<const FileSites>(FindSites(file->model, text_of_));
  return *file->sites;
}

void WorkspaceIndex::TextChanged(const std::string& path) {
  // A file's sites also depend on the text of its copybooks, so a change to a copybook clears the
  // sites of the files that copy it.
  for (IndexedFile* file : Holding(path)) file->sites.reset();
}

void WorkspaceIndex::IndexPrograms() {
  if (!programs_dirty_) return;
  programs_.clear();
  for (auto& [path, file] : files_) {
    for (std::size_t p = 0; p < file->model.programs.size(); ++p) {
      const Program& program = file->model.programs[p];
      programs_.emplace(file->keys[p],
                        ProgramAt{file.get(), static_cast<int>(p)});
      // A file is also called by its base name.
      const std::string base =
          NameKey(SourceBaseName(path), TextEncoding::kUtf8);
      // The first program alone gets the base name, and not when that equals its own key, which
      // would enter it twice.
      if (p == 0 && base != file->keys[p])
        programs_.emplace(base, ProgramAt{file.get(), 0});
      (void)program;
    }
  }
  programs_dirty_ = false;
}

std::vector<ProgramAt> WorkspaceIndex::ProgramsNamed(std::string_view name,
                                                     TextEncoding encoding) {
  IndexPrograms();
  std::vector<ProgramAt> out;
  if (name.empty()) return out;
  auto range = programs_.equal_range(NameKey(name, encoding));
  for (auto it = range.first; it != range.second; ++it)
    out.push_back(it->second);
  // Sorting by path and program makes the result independent of the order of the Puts, and unique
  // needs equal entries side by side.
  std::sort(out.begin(), out.end(), [](const ProgramAt& a, const ProgramAt& b) {
    return a.file->path != b.file->path ? a.file->path < b.file->path
                                        : a.program < b.program;
  });
  out.erase(std::unique(out.begin(), out.end(),
                        [](const ProgramAt& a, const ProgramAt& b) {
                          return a.file == b.file && a.program == b.program;
                        }),
            out.end());
  return out;
}

std::vector<ProgramAt> WorkspaceIndex::Callees(const IndexedFile& file,
                                               int program, const Link& link) {
  if (!CallsProgram(link.verb)) return {};
  const Program& p = file.model.programs[static_cast<std::size_t>(program)];
  // |link| must be an element of this program's links, not a copy, since its index comes from its
  // address.
  const std::size_t index = static_cast<std::size_t>(&link - p.links.data());
  const ProgramCall* call = index < p.links.size() ? p.call_of(index) : nullptr;
  std::string_view text;
  if (!call || !call->through_name)
    return LiteralText(link.to, &text)
               ? ProgramsNamed(text, file.model.encoding)
               : std::vector<ProgramAt>();
  // A call through a data name reaches what each literal it is given
  // names.
  std::vector<ProgramAt> out;
  for (const NameValue& value : call->values) {
    if (!LiteralText(value.literal, &text)) continue;
    for (const ProgramAt& at : ProgramsNamed(text, file.model.encoding)) {
      // Two literals can lead to the same program; it is kept once, at the place of the first.
      bool seen = false;
      for (const ProgramAt& o : out)
        seen = seen || (o.file == at.file && o.program == at.program);
      if (!seen) out.push_back(at);
    }
  }
  return out;
}

}  // namespace trevica
