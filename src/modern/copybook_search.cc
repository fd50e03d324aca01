#include "modern/copybook_search.h"

#include <algorithm>
#include <utility>

#include "core/names.h"

namespace trevica {

namespace {

bool IsLiteral(std::string_view text) {
  return !text.empty() && (text[0] == '"' || text[0] == '\'');
}

// A name or library as the search takes it: a literal's characters
// (core/names' LiteralText, a doubled quote taken as one, and a literal
// the file ended in taken up to its end), a word as written.
std::string TextOf(std::string_view written) {
  if (!IsLiteral(written)) return std::string(written);
  const char quote = written[0];
  std::string_view text;
  if (!LiteralText(written, &text)) text = written.substr(1);
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    out.push_back(text[i]);
    if (text[i] == quote && i + 1 < text.size() && text[i + 1] == quote) ++i;
  }
  return out;
}

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// "C:\SRC\X.CPY", "SRC\X.CPY", "C:X.CPY": a name written for another
// system, of which only the last component can mean anything here.
bool IsWindowsForm(std::string_view path) {
  return path.find('\\') != std::string_view::npos ||
         (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':');
}

// The directory as the start of a path: as given, with one '/' after it
// unless it ends in one; "" stays "" (the current directory).
std::string AsPrefix(std::string_view dir) {
  std::string prefix(dir);
  if (!prefix.empty() && prefix.back() != '/') prefix.push_back('/');
  return prefix;
}

// Where a path's last component begins.
std::size_t LastComponent(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

}  // namespace

std::vector<std::string> DirectoryListings::Alike(const std::string& dir,
                                                  std::string_view name) {
  // Equal without regard to ASCII case: equal as names of UTF-8 text are.
  const std::string folded = NameKey(name, TextEncoding::kUtf8);
  std::shared_ptr<const Listing> listing;
  {
    // Listed under the lock: the threads that reach their first COPY at
    // once would otherwise each list the same directory.
    std::lock_guard<std::mutex> lock(lock_);
    auto it = listings_.find(dir);
    if (it == listings_.end()) {
      std::vector<std::string> entries;
      fs_->ListEntries(dir.empty() ? "." : dir, &entries);
      auto fresh = std::make_shared<Listing>();
      fresh->reserve(entries.size());
      for (std::string& entry : entries) {
        std::string key = NameKey(entry, TextEncoding::kUtf8);
        fresh->emplace_back(std::move(key), std::move(entry));
      }
      std::sort(fresh->begin(), fresh->end());
      it = listings_.emplace(dir, std::move(fresh)).first;
    }
    listing = it->second;
  }
  std::vector<std::string> alike;
  for (auto it = std::lower_bound(listing->begin(), listing->end(),
                                  std::make_pair(folded, std::string()));
       it != listing->end() && it->first == folded; ++it)
    if (it->second != name) alike.push_back(it->second);
  return alike;
}

namespace {

// The names that a search tries in one directory after another, and what
// it met on the way.
class Lookup {
 public:
  Lookup(FileSystem* fs, DirectoryListings* listings,
         std::vector<std::string> names)
      : fs_(fs), listings_(listings), names_(std::move(names)) {}

  // Looks for the names in |dir| (a path prefix: "" or ending in '/'):
  // each as written, then the entries equal to it without regard to case.
  // True when a regular file was found.
  bool In(const std::string& dir) {
    for (const std::string& name : names_) {
      if (Try(dir + name)) return true;
      for (const std::string& entry : listings_->Alike(dir, name))
        if (Try(dir + entry)) return true;
    }
    return false;
  }

  // The directory |library| names below |dir| (a path prefix), as on disk
  // and ended by '/'; "" when there is none. Its last component is matched
  // without regard to case when it is not there as written.
  std::string LibraryIn(const std::string& dir, const std::string& library) {
    const std::string as_written = dir + library;
    if (fs_->KindOf(as_written) == FileSystem::Kind::kDirectory)
      return AsPrefix(as_written);
    std::string_view trimmed = library;
    while (trimmed.size() > 1 && trimmed.back() == '/')
      trimmed.remove_suffix(1);
    const std::size_t at = LastComponent(trimmed);
    const std::string parent = dir + std::string(trimmed.substr(0, at));
    const std::string_view last = trimmed.substr(at);
    if (last.empty() || last == "." || last == "..") return "";
    for (const std::string& entry : listings_->Alike(parent, last))
      if (fs_->KindOf(parent + entry) == FileSystem::Kind::kDirectory)
        return parent + entry + "/";
    return "";
  }

  CopybookFound Result() && {
    if (!found_.empty()) return {CopybookFound::Outcome::kFound, found_};
    if (!not_regular_.empty())
      return {CopybookFound::Outcome::kNotRegular, not_regular_};
    return {};
  }

 private:
  // Whether |path| is a regular file; what else it is, it is never opened.
  bool Try(const std::string& path) {
    switch (fs_->KindOf(path)) {
      case FileSystem::Kind::kFile:
        found_ = path;
        return true;
      case FileSystem::Kind::kNone:
        return false;
      case FileSystem::Kind::kDirectory:
      case FileSystem::Kind::kOther:
        if (not_regular_.empty()) not_regular_ = path;
        return false;
    }
    return false;
  }

  FileSystem* fs_;
  DirectoryListings* listings_;
  std::vector<std::string> names_;
  std::string found_;
  std::string not_regular_;  // the first candidate met that was no file
};

}  // namespace

CopybookSearch::CopybookSearch(CopySearchOptions options, FileSystem* fs)
    : options_(std::move(options)), fs_(fs), listings_(fs) {}

CopybookFound CopybookSearch::Find(const CopyRequest& request) {
  std::string key;
  key.reserve(request.holder_dir.size() + request.name.size() +
              request.library.size() + 3);
  for (std::string_view part :
       {request.holder_dir, request.name, request.library}) {
    key.append(part);
    key.push_back('\0');
  }
  {
    std::lock_guard<std::mutex> lock(lock_);
    if (auto it = found_.find(key); it != found_.end()) return it->second;
  }
  // Searched without the lock: two threads that ask the same at once both
  // search, and both find the same.
  CopybookFound found = Search(request);
  std::lock_guard<std::mutex> lock(lock_);
  return found_.emplace(std::move(key), std::move(found)).first->second;
}

CopybookFound CopybookSearch::Search(const CopyRequest& request) {
  std::string name = TextOf(request.name);
  if (IsLiteral(request.name) && IsWindowsForm(name))
    name.erase(0, name.find_last_of("\\/:") + 1);
  const std::size_t at = LastComponent(name);
  const std::string within = name.substr(0, at);  // "" or ending in '/'
  const std::string_view base = std::string_view(name).substr(at);
  if (base.empty()) return {};
  std::vector<std::string> names;
  names.reserve(options_.extensions.size());
  for (const std::string& extension : options_.extensions)
    names.push_back(std::string(base) + extension);
  Lookup search(fs_, &listings_, std::move(names));

  if (name[0] == '/') {
    search.In(within);
    return std::move(search).Result();
  }
  std::vector<std::string> dirs;
  dirs.reserve(1 + options_.paths.size() + options_.cobcpy.size());
  dirs.push_back(AsPrefix(request.holder_dir));
  for (const std::string& dir : options_.paths) dirs.push_back(AsPrefix(dir));
  for (const std::string& dir : options_.cobcpy) dirs.push_back(AsPrefix(dir));

  if (!request.library.empty()) {
    const std::string library = TextOf(request.library);
    if (!library.empty() && library[0] == '/') {
      const std::string lib = search.LibraryIn("", library);
      if (!lib.empty() && search.In(lib + within))
        return std::move(search).Result();
    } else if (!library.empty()) {
      for (const std::string& dir : dirs) {
        const std::string lib = search.LibraryIn(dir, library);
        if (!lib.empty() && search.In(lib + within))
          return std::move(search).Result();
      }
    }
  }
  for (const std::string& dir : dirs)
    if (search.In(dir + within)) break;
  return std::move(search).Result();
}

}  // namespace trevica
