/*
 * Answers a language client's questions about COBOL sources with JSON: symbols, definitions,
 * references, call hierarchy, hover text and diagnostics. Position requests start in SiteAt, which
 * finds the name under the cursor; TargetsOf turns that site into programs or units, and
 * SitesNaming goes the other way, from a target back to the sites that name it. A Target is a file
 * with a program index and a unit index, a negative unit meaning the program itself. Site lines
 * and program spans count from 0 but unit lines from 1, with 0 for no line, so code that mixes
 * them must shift by one. Columns stay byte offsets until RangeOf turns them into the client's
 * units.
 */
#include "lsp/answers.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "core/names.h"
#include "lsp/chart_subtree.h"
#include "lsp/file_uri.h"
#include "lsp/unit_flow.h"

namespace trevica {
namespace {

// Symbol kind numbers fixed by the Language Server Protocol; clients choose icons by them, so the
// values must not change.
constexpr int kModule = 2, kClass = 5, kMethod = 6, kFunction = 12;

// Folds only ASCII letters and compares other bytes as they are. An empty part is found in any
// text, which lets an empty workspace query list everything.
bool ContainsNoCase(std::string_view text, std::string_view part) {
  if (part.empty()) return true;
  const auto up = [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  };
  // Adding on the left rather than subtracting sizes keeps the test right when the part is longer
  // than the text: an unsigned difference would wrap round.
  for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < part.size() && up(text[i + k]) == up(part[k])) ++k;
    if (k == part.size()) return true;
  }
  return false;
}

// The end of a line's text without trailing blanks.
std::size_t TrimmedEnd(std::string_view line) {
  std::size_t end = line.size();
  while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
  return end;
}

// Looks only at the span CodeOf gives, so a line whose text lies wholly outside that span counts
// as blank.
bool IsBlankCode(std::string_view line) {
  const CodeSpan code = CodeOf(line);
  return line.substr(code.begin, code.end - code.begin)
             .find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

// Gives an empty path for a file number outside the list instead of reading past it. The result is
// a reference, either into the index's own list or to a static string.
const std::string& Answers::PathOf(IndexedFile* file, std::uint32_t f) {
  const FileSites& sites = index_->SitesOf(file);
  static const std::string kNone;
  return f < sites.paths.size() ? sites.paths[f] : kNone;
}

// Lines count from 0 and columns come in as byte offsets. Each column is counted in the client's
// encoding over the text before it, so the file's lines are needed; when they cannot be had, the
// byte offsets go out unchanged.
Json Answers::RangeOf(const std::string& path, std::size_t line,
                      std::size_t begin, std::size_t end_line,
                      std::size_t end) {
  std::shared_ptr<const TextLines> text = index_->text_of()(path);
  const auto units = [&](std::size_t l, std::size_t byte) -> std::size_t {
    if (!text) return byte;
    const std::string_view s = text->Line(l);
    // An offset past the end of the line is cut to it: byte 12 of a 10-byte line gives the units
    // of those 10 bytes.
    return CodeUnits(s.substr(0, std::min(byte, s.size())), client_.encoding);
  };
  return Json::Object()
      .Set("start",
           Json::Object()
               .Set("line", Json(static_cast<std::int64_t>(line)))
               .Set("character",
                    Json(static_cast<std::int64_t>(units(line, begin)))))
      .Set("end",
           Json::Object()
               .Set("line", Json(static_cast<std::int64_t>(end_line)))
               .Set("character",
                    Json(static_cast<std::int64_t>(units(end_line, end)))));
}

Json Answers::SiteRange(IndexedFile* file, const Site& site) {
  return RangeOf(PathOf(file, site.file), site.line, site.begin, site.line,
                 site.end);
}

Json Answers::Location(IndexedFile* file, const Site& site) {
  return Json::Object()
      .Set("uri", UriOfPath(PathOf(file, site.file)))
      .Set("range", SiteRange(file, site));
}

// The client's column is first turned into a byte offset, since sites are kept in bytes. The site
// in the result is null when the text is missing or no name stands there; callers test that before
// anything else.
Answers::Found Answers::SiteAt(const DocPosition& at) {
  std::shared_ptr<const TextLines> text = index_->text_of()(at.path);
  if (!text) return {};
  const std::size_t byte =
      ByteOfCodeUnits(text->Line(at.line), at.character, client_.encoding);
  // A copybook may be held by several files. The first of them with a site at this place gives the
  // answer, so the target is looked up in that file's model.
  for (IndexedFile* file : index_->Holding(at.path)) {
    const FileSites& sites = index_->SitesOf(file);
    for (const Site& site : sites.sites) {
      // A file's sites also cover the text it copies in, so the same line number can occur under
      // several paths and the path must match too.
      if (site.line != at.line || site.file >= sites.paths.size() ||
          sites.paths[site.file] != at.path)
        continue;
      // The end counts as inside, so a cursor just behind the last letter still finds the name: a
      // site from byte 11 to 18 answers for bytes 11 through 18. Where two sites touch, the one
      // listed first wins.
      if (byte >= site.begin && byte <= site.end) return Found{file, &site};
    }
  }
  return {};
}

// A unit may stand in a copybook, so its path comes from the unit's own file number, while a
// program is placed in the indexed file itself.
std::string Answers::TargetPath(const Target& t) {
  if (t.unit < 0) return t.file->path;
  const Unit& u = t.file->model.programs[t.program].units[t.unit];
  return PathOf(t.file, u.file);
}

// Finds where the target is declared, not where it is used. Null when the site list holds no such
// name; SelectionRange then falls back to a line.
const Site* Answers::NameSite(const Target& t) {
  const FileSites& sites = index_->SitesOf(t.file);
  for (const Site& s : sites.sites) {
    if (s.program != t.program) continue;
    if (t.unit < 0 ? s.kind == SiteKind::kProgramName
                   : s.kind == SiteKind::kUnitName && s.unit == t.unit)
      return &s;
  }
  return nullptr;
}

// Prefers the declared name. Without one it gives an empty range at the start of the unit's line,
// or of the program's first line, so the client still has a place to go to.
Json Answers::SelectionRange(const Target& t) {
  if (const Site* s = NameSite(t)) return SiteRange(t.file, *s);
  if (t.unit >= 0) {
    const Unit& u = t.file->model.programs[t.program].units[t.unit];
    // Unit lines count from 1 and 0 means none, so 0 stays 0 rather than wrapping round to a huge
    // line number.
    const std::size_t line = u.line ? u.line - 1 : 0;
    return RangeOf(TargetPath(t), line, 0, line, 0);
  }
  const FileSites& sites = index_->SitesOf(t.file);
  const std::size_t first = sites.programs[t.program].first;
  return RangeOf(t.file->path, first, 0, first, 0);
}

// A program's extent is already known as a span. A unit has only a header line, so its end is
// worked out: the nearest following unit or program sets a boundary, and blank lines before the
// boundary are dropped.
Json Answers::TargetRange(const Target& t) {
  const FileSites& sites = index_->SitesOf(t.file);
  const std::string path = TargetPath(t);
  std::shared_ptr<const TextLines> text = index_->text_of()(path);
  const auto line_of = [&](std::size_t l) {
    return text ? text->Line(l) : std::string_view();
  };
  if (t.unit < 0) {
    const ProgramSpan& span = sites.programs[t.program];
    return RangeOf(path, span.first, 0, span.last,
                   TrimmedEnd(line_of(span.last)));
  }
  const Program& program = t.file->model.programs[t.program];
  const Unit& unit = program.units[t.unit];
  const std::size_t header = unit.line ? unit.line - 1 : 0;
  // One past the last line that may belong to the unit; the steps below only lower it. Without the
  // text it starts just after the header, so the range stays on the header line.
  std::size_t boundary = text ? text->line_count() : header + 1;
  // Units of the file's other programs are looked at too, since the next header may belong to
  // another program. Units in a different source file are passed over, as their line numbers
  // cannot be compared with this one's.
  for (std::size_t p = 0; p < t.file->model.programs.size(); ++p) {
    for (const Unit& other : t.file->model.programs[p].units) {
      if (other.file != unit.file || other.line == 0) continue;
      const std::size_t l = other.line - 1;
      // Drops the unit itself and what stands before it.
      if (l <= header) continue;
      // A section holds its paragraphs.
      if (unit.kind == UnitKind::kSection && static_cast<int>(p) == t.program &&
          other.kind == UnitKind::kParagraph)
        continue;
      boundary = std::min(boundary, l);
    }
  }
  // Program spans count lines of the main file, number 0, so they can bound only units that stand
  // there. A program that begins after the header ends the unit, and so does the end of the unit's
  // own program.
  if (unit.file == 0) {
    for (const ProgramSpan& span : sites.programs) {
      if (span.first > header) boundary = std::min(boundary, span.first);
    }
    if (static_cast<std::size_t>(t.program) < sites.programs.size())
      boundary = std::min(boundary, sites.programs[t.program].last + 1);
  }
  std::size_t last = header;
  for (std::size_t l = boundary; l > header + 1;) {
    --l;
    if (!IsBlankCode(line_of(l))) {
      last = l;
      break;
    }
  }
  return RangeOf(path, header, 0, last, TrimmedEnd(line_of(last)));
}

std::string Answers::NameOf(const Target& t) {
  const Program& p = t.file->model.programs[t.program];
  return NameText(t.file->model, t.unit < 0 ? p.name : p.units[t.unit].name);
}

int Answers::SymbolKind(const Target& t) {
  if (t.unit < 0) return kModule;
  switch (t.file->model.programs[t.program].units[t.unit].kind) {
    case UnitKind::kSection:
      return kClass;
    case UnitKind::kParagraph:
      return kMethod;
    case UnitKind::kEntry:
      return kFunction;
  }
  return kMethod;
}

std::string Answers::Detail(const Target& t) {
  if (t.unit < 0) return "program";
  return std::string(
      UnitKindName(t.file->model.programs[t.program].units[t.unit].kind));
}

// Builds the symbol of one program with its units and, by calling itself, the programs nested in
// it. Each program visited is marked in the shared list, which must have an entry for each program
// of the file.
Json Answers::SymbolOf(IndexedFile* file, int program,
                       std::vector<bool>* done) {
  (*done)[program] = true;
  const Program& p = file->model.programs[program];
  const FileSites& sites = index_->SitesOf(file);
  Json children = Json::Array();
  const auto symbol = [&](const Target& t, Json kids) {
    Json s = Json::Object()
                 .Set("name", NameOf(t))
                 .Set("detail", Detail(t))
                 .Set("kind", SymbolKind(t))
                 .Set("range", TargetRange(t))
                 .Set("selectionRange", SelectionRange(t));
    // A symbol without children leaves the field out rather than sending an empty list.
    if (!kids.items().empty()) s.Set("children", std::move(kids));
    return s;
  };
  // Children in line order: units and nested programs.
  std::vector<std::pair<std::size_t, Json>> parts;
  for (std::size_t u = 0; u < p.units.size(); ++u) {
    const Unit& unit = p.units[u];
    // Units from copybooks are left out because their lines belong to another document. A
    // paragraph inside a section is skipped here, as it is added below that section instead.
    if (unit.file != 0 ||
        (unit.kind == UnitKind::kParagraph && unit.section >= 0))
      continue;
    Json kids = Json::Array();
    if (unit.kind == UnitKind::kSection) {
      // The search starts after the section, relying on its paragraphs following it in the unit
      // list.
      for (std::size_t k = u + 1; k < p.units.size(); ++k)
        if (p.units[k].section == static_cast<int>(u) && p.units[k].file == 0)
          kids.Push(symbol(Target{file, program, static_cast<int>(k)},
                           Json::Array()));
    }
    parts.emplace_back(unit.line,
                       symbol(Target{file, program, static_cast<int>(u)},
                              std::move(kids)));
  }
  for (std::size_t q = 0; q < sites.programs.size(); ++q) {
    if (sites.programs[q].parent != static_cast<std::size_t>(program)) continue;
    parts.emplace_back(sites.programs[q].first + 1,
                       SymbolOf(file, static_cast<int>(q), done));
  }
  // The sort is stable, so entries with equal lines keep the order they were added in, units
  // before nested programs.
  std::stable_sort(parts.begin(), parts.end(),
                   [](const auto& a, const auto& b) {
                     return a.first < b.first;
                   });
  for (auto& part : parts) children.Push(std::move(part.second));
  return symbol(Target{file, program, -1}, std::move(children));
}

// A path that is not an indexed file but is held by one, such as a copybook, gives an empty list;
// a path that nothing holds gives an empty Json. The client's abilities then decide between a tree
// and a flat list.
Json Answers::DocumentSymbols(const std::string& path) {
  IndexedFile* file = index_->Find(path);
  if (!file) return index_->Holding(path).empty() ? Json() : Json::Array();
  const std::size_t programs = file->model.programs.size();
  Json out = Json::Array();
  if (client_.hierarchical_symbols) {
    // Only programs without a parent are started here; SymbolOf reaches the nested ones itself, so
    // they appear once, below their parents.
    std::vector<bool> done(programs, false);
    const FileSites& sites = index_->SitesOf(file);
    for (std::size_t p = 0; p < programs; ++p)
      if (!done[p] && sites.programs[p].parent == SIZE_MAX)
        out.Push(SymbolOf(file, static_cast<int>(p), &done));
    return out;
  }
  for (std::size_t p = 0; p < programs; ++p) {
    const Program& program = file->model.programs[p];
    const Target pt{file, static_cast<int>(p), -1};
    out.Push(Json::Object()
                 .Set("name", NameOf(pt))
                 .Set("kind", kModule)
                 .Set("location", Json::Object()
                                      .Set("uri", UriOfPath(path))
                                      .Set("range", TargetRange(pt))));
    for (std::size_t u = 0; u < program.units.size(); ++u) {
      if (program.units[u].file != 0) continue;
      const Target t{file, static_cast<int>(p), static_cast<int>(u)};
      // The flat form cannot nest, so the container's name carries the structure: the section if
      // the unit is in one, otherwise the program.
      const int section = program.units[u].section;
      out.Push(Json::Object()
                   .Set("name", NameOf(t))
                   .Set("kind", SymbolKind(t))
                   .Set("location", Json::Object()
                                        .Set("uri", UriOfPath(path))
                                        .Set("range", TargetRange(t)))
                   .Set("containerName",
                        section >= 0
                            ? NameOf(Target{file, static_cast<int>(p), section})
                            : NameOf(pt)));
    }
  }
  return out;
}

// Matches the query against names only, not containers, and looks through all indexed files. Units
// from copybooks are included, each with the address of the copybook, unlike in DocumentSymbols.
Json Answers::WorkspaceSymbols(std::string_view query) {
  // Written a symbol at a time: an empty query gives every unit.
  std::string out = "[";
  for (IndexedFile* file : index_->All()) {
    for (std::size_t p = 0; p < file->model.programs.size(); ++p) {
      const Program& program = file->model.programs[p];
      const auto add = [&](const Target& t, const std::string& container) {
        const std::string name = NameOf(t);
        if (!ContainsNoCase(name, query)) return;
        Json s = Json::Object()
                     .Set("name", name)
                     .Set("kind", SymbolKind(t))
                     .Set("location", Json::Object()
                                          .Set("uri", UriOfPath(TargetPath(t)))
                                          .Set("range", SelectionRange(t)));
        if (!container.empty()) s.Set("containerName", container);
        // More than the opening bracket in the buffer means that a symbol has already been
        // written, so a comma is due. Counting loop steps would not do, because symbols that miss
        // the query write nothing.
        if (out.size() > 1) out.push_back(',');
        s.WriteTo(&out);
      };
      const Target pt{file, static_cast<int>(p), -1};
      add(pt, "");
      const std::string pname = NameOf(pt);
      for (std::size_t u = 0; u < program.units.size(); ++u) {
        if (program.units[u].kind == UnitKind::kEntry) continue;
        add(Target{file, static_cast<int>(p), static_cast<int>(u)}, pname);
      }
    }
  }
  out.push_back(']');
  return Json::Raw(std::move(out));
}

// What a site's name stands for. The result may be empty, for an undefined name or a copybook, and
// may hold several targets when a call resolves to more than one program. With all_candidates, an
// unqualified paragraph name also gives the other paragraphs of that name in the program.
std::vector<Answers::Target> Answers::TargetsOf(const Found& found,
                                                bool all_candidates) {
  std::vector<Target> out;
  const Site& s = *found.site;
  IndexedFile* file = found.file;
  switch (s.kind) {
    case SiteKind::kProgramName:
      out.push_back(Target{file, s.program, -1});
      break;
    case SiteKind::kUnitName:
      out.push_back(Target{file, s.program, s.unit});
      break;
    case SiteKind::kTarget:
    case SiteKind::kThru: {
      const Program& program = file->model.programs[s.program];
      const Link& link = program.links[s.link];
      if (CallsProgram(link.verb)) {
        for (const ProgramAt& at : index_->Callees(*file, s.program, link))
          out.push_back(
              Target{const_cast<IndexedFile*>(at.file), at.program, -1});
        break;
      }
      // The name is not defined in the program; Diagnostics reports such a site.
      if (s.unit < 0) break;
      const Unit& unit = program.units[s.unit];
      if (all_candidates && unit.kind == UnitKind::kParagraph) {
        // An unqualified paragraph name may stand for several.
        // Qualified (NAME OF SECTION) it names the one the model found.
        std::shared_ptr<const TextLines> text =
            index_->text_of()(PathOf(file, s.file));
        const std::string_view line =
            text ? text->Line(s.line) : std::string_view();
        // The qualifier must be the very next word, so the result of FindName is compared with
        // that position; an OF further along the line does not count. In "PERFORM A OF S" the name
        // ends at byte 9, the next word starts at 10, and OF is found at 10, so the name is
        // qualified.
        std::size_t next = s.end;
        while (next < line.size() && line[next] == ' ') ++next;
        const bool qualified = FindName(line, "OF", next) == next ||
                               FindName(line, "IN", next) == next;
        if (!qualified) {
          for (std::size_t u = 0; u < program.units.size(); ++u)
            if (program.units[u].kind == UnitKind::kParagraph &&
                SameName(program.units[u].name, unit.name,
                         file->model.encoding))
              out.push_back(Target{file, s.program, static_cast<int>(u)});
          if (!out.empty()) break;
        }
      }
      out.push_back(Target{file, s.program, s.unit});
      break;
    }
    // No program or unit answers to a copybook name. Definition deals with it before calling here,
    // and the other callers take the empty list as nothing to show.
    case SiteKind::kCopyName:
      break;
  }
  return out;
}

// A copybook name leads to the top of the copied file, or to nothing if the file was not found.
// Other names lead to the targets TargetsOf gives, with all candidates, so the user can choose
// among paragraphs of the same name.
Json Answers::Definition(const DocPosition& at) {
  const Found found = SiteAt(at);
  if (!found.site) return Json();
  if (found.site->kind == SiteKind::kCopyName) {
    const CopyStatement& copy = found.file->model.copybooks[found.site->copy];
    if (!copy.found) return Json();
    const std::string path = TidyPath(copy.path);
    const Json zero = RangeOf(path, 0, 0, 0, 0);
    if (client_.link_support)
      return Json::Array().Push(
          Json::Object()
              .Set("originSelectionRange", SiteRange(found.file, *found.site))
              .Set("targetUri", UriOfPath(path))
              .Set("targetRange", zero)
              .Set("targetSelectionRange", zero));
    return Json::Array().Push(
        Json::Object().Set("uri", UriOfPath(path)).Set("range", zero));
  }
  const std::vector<Target> targets = TargetsOf(found, true);
  if (targets.empty()) return Json();
  Json out = Json::Array();
  for (const Target& t : targets) {
    // Clients that take links also get the range of the name clicked on and the target's whole
    // extent; the others get just the place of its name.
    if (client_.link_support) {
      out.Push(
          Json::Object()
              .Set("originSelectionRange", SiteRange(found.file, *found.site))
              .Set("targetUri", UriOfPath(TargetPath(t)))
              .Set("targetRange", TargetRange(t))
              .Set("targetSelectionRange", SelectionRange(t)));
    } else {
      out.Push(Json::Object()
                   .Set("uri", UriOfPath(TargetPath(t)))
                   .Set("range", SelectionRange(t)));
    }
  }
  return out;
}

// A unit is looked for only in its own program, by index, as its name has no meaning elsewhere. A
// program may be called from any file, so all are searched. The flag thru_too decides whether the
// closing name of a THRU range counts for a unit.
std::vector<Answers::Found> Answers::SitesNaming(const Target& t,
                                                 bool thru_too) {
  std::vector<Found> out;
  if (t.unit >= 0) {
    const FileSites& sites = index_->SitesOf(t.file);
    for (const Site& s : sites.sites) {
      if (s.program != t.program || s.unit != t.unit) continue;
      if (s.kind == SiteKind::kTarget ||
          (thru_too && s.kind == SiteKind::kThru))
        out.push_back(Found{t.file, &s});
    }
    return out;
  }
  // A program: every call site in the workspace that reaches it.
  for (IndexedFile* file : index_->All()) {
    for (std::size_t p = 0; p < file->model.programs.size(); ++p) {
      const Program& program = file->model.programs[p];
      // The links that reach the program are collected first, then matched to their sites. A set
      // keeps a link once even if Callees names the program more than once, so a call site is not
      // listed twice.
      std::set<int> links;
      for (std::size_t l = 0; l < program.links.size(); ++l) {
        if (!CallsProgram(program.links[l].verb)) continue;
        for (const ProgramAt& at :
             index_->Callees(*file, static_cast<int>(p), program.links[l]))
          if (at.file == t.file && at.program == t.program)
            links.insert(static_cast<int>(l));
      }
      if (links.empty()) continue;
      const FileSites& sites = index_->SitesOf(file);
      for (const Site& s : sites.sites)
        if (s.kind == SiteKind::kTarget && s.program == static_cast<int>(p) &&
            links.count(s.link))
          out.push_back(Found{file, &s});
    }
  }
  return out;
}

// Asks TargetsOf for the one unit the model found rather than all candidates, so uses of another
// paragraph with the same name are not mixed in.
Json Answers::References(const DocPosition& at, bool include_declaration) {
  const Found found = SiteAt(at);
  if (!found.site) return Json();
  const std::vector<Target> targets = TargetsOf(found, false);
  if (targets.empty()) return Json();
  std::vector<std::tuple<std::string, std::size_t, std::size_t, Json>>
      found_all;
  for (const Target& t : targets) {
    std::vector<Found> sites = SitesNaming(t, true);
    if (include_declaration)
      if (const Site* s = NameSite(t)) sites.push_back(Found{t.file, s});
    for (const Found& f : sites)
      found_all.emplace_back(PathOf(f.file, f.site->file), f.site->line,
                             f.site->begin, Location(f.file, *f.site));
  }
  // Sorted by path, line and column, which also brings equal places together for the loop below.
  // The Json is left out of the comparison.
  std::sort(found_all.begin(), found_all.end(),
            [](const auto& a, const auto& b) {
              return std::tie(std::get<0>(a), std::get<1>(a), std::get<2>(a)) <
                     std::tie(std::get<0>(b), std::get<1>(b), std::get<2>(b));
            });
  Json out = Json::Array();
  for (std::size_t i = 0; i < found_all.size(); ++i) {
    // Text in a copybook can yield the same place through several files, and it is reported once.
    // Comparing with the neighbour still works after that entry was pushed, since only its Json is
    // moved away and its path, line and column stay.
    if (i > 0 && std::get<0>(found_all[i]) == std::get<0>(found_all[i - 1]) &&
        std::get<1>(found_all[i]) == std::get<1>(found_all[i - 1]) &&
        std::get<2>(found_all[i]) == std::get<2>(found_all[i - 1]))
      continue;
    out.Push(std::get<3>(found_all[i]));
  }
  return out;
}

// The client hands this item back in later requests, so its data must let TargetOfItem find the
// target again. The key is made of names, such as MAIN/P-100, not of indexes, which an edit could
// shift. The data also names the indexed file, because the item's own address may be that of a
// copybook.
Json Answers::Item(const Target& t) {
  const Program& p = t.file->model.programs[t.program];
  std::string key = NameText(t.file->model, p.name);
  if (t.unit >= 0) key += "/" + NameOf(t);
  return Json::Object()
      .Set("name", NameOf(t))
      .Set("kind", SymbolKind(t))
      .Set("detail", Detail(t))
      .Set("uri", UriOfPath(TargetPath(t)))
      .Set("range", TargetRange(t))
      .Set("selectionRange", SelectionRange(t))
      .Set("data",
           Json::Object().Set("key", key).Set("file", UriOfPath(t.file->path)));
}

// Reads back the key that Item wrote: MAIN/P-100 splits at the first slash into program MAIN and
// unit P-100, and a key without a slash means the program. Returns false on a malformed item or
// when the names are no longer there, and then leaves the target untouched.
bool Answers::TargetOfItem(const Json& item, Target* t) {
  const Json* key = item.Path({"data", "key"});
  if (!key || !key->is_string()) return false;
  const Json* file_uri = item.Path({"data", "file"});
  // Falls back to the item's visible address when its data names no file.
  const Json* uri =
      file_uri && file_uri->is_string() ? file_uri : item.Find("uri");
  std::string path;
  if (!uri || !uri->is_string() || !PathOfUri(uri->str(), &path)) return false;
  const std::string& k = key->str();
  const std::size_t slash = k.find('/');
  const std::string program_name = k.substr(0, slash);
  const std::string unit_name =
      slash == std::string::npos ? std::string() : k.substr(slash + 1);
  for (IndexedFile* file : index_->Holding(path)) {
    for (std::size_t p = 0; p < file->model.programs.size(); ++p) {
      const Program& program = file->model.programs[p];
      if (NameText(file->model, program.name) != program_name) continue;
      if (slash == std::string::npos) {
        *t = Target{file, static_cast<int>(p), -1};
        return true;
      }
      for (std::size_t u = 0; u < program.units.size(); ++u) {
        if (NameText(file->model, program.units[u].name) == unit_name) {
          *t = Target{file, static_cast<int>(p), static_cast<int>(u)};
          return true;
        }
      }
    }
  }
  return false;
}

// The protocol reads call ranges as places in the caller's document. A call that stands in copied
// text would point into another file, so it is shown at the COPY statement that brings the text
// in, or at the caller's name if no such statement is found.
Json Answers::FromRange(IndexedFile* file, const Site& site, int caller_unit) {
  const Program& program = file->model.programs[site.program];
  if (caller_unit < 0) return SiteRange(file, site);
  const Unit& caller = program.units[caller_unit];
  if (caller.file == site.file) return SiteRange(file, site);
  // Copybook text: the COPY in the caller's file through which it stands.
  const FileSites& sites = index_->SitesOf(file);
  const std::string& copied = PathOf(file, site.file);
  const Site* best = nullptr;
  for (const Site& s : sites.sites) {
    if (s.kind != SiteKind::kCopyName || s.file != caller.file) continue;
    const CopyStatement& copy = file->model.copybooks[s.copy];
    if (!copy.found || TidyPath(copy.path) != copied) continue;
    // The first fitting COPY is kept as a fallback, and one inside the calling unit replaces it,
    // which matters when the same copybook is copied in several places.
    if (!best || (s.program == site.program && s.unit == caller_unit))
      best = &s;
  }
  return best ? SiteRange(file, *best)
              : SelectionRange(Target{file, site.program, caller_unit});
}

Json Answers::PrepareCallHierarchy(const DocPosition& at) {
  const Found found = SiteAt(at);
  if (!found.site) return Json();
  const std::vector<Target> targets = TargetsOf(found, false);
  if (targets.empty()) return Json();
  Json out = Json::Array();
  for (const Target& t : targets) out.Push(Item(t));
  return out;
}

// Finds the sites that name the target and groups them by calling unit, so a caller with three
// calls gives one entry with three ranges. THRU ends are left out.
Json Answers::IncomingCalls(const Json& item) {
  Target t;
  if (!TargetOfItem(item, &t)) return Json();
  Json out = Json::Array();
  // Calls of the unit itself, then of its section, each caller a call.
  std::vector<Target> called = {t};
  // Performing a section runs its paragraphs, so callers of the enclosing section are shown for a
  // paragraph as well.
  if (t.unit >= 0) {
    const Unit& unit = t.file->model.programs[t.program].units[t.unit];
    if (unit.kind == UnitKind::kParagraph && unit.section >= 0)
      called.push_back(Target{t.file, t.program, unit.section});
  }
  for (const Target& c : called) {
    std::map<std::tuple<std::string, int, int>,
             std::pair<Target, std::vector<Found>>>
        by_caller;
    for (const Found& f : SitesNaming(c, false)) {
      const Link& link =
          f.file->model.programs[f.site->program].links[f.site->link];
      // A link with no unit to start from has no caller to show.
      if (link.from < 0) continue;
      // The map's key puts callers in order of path, program and unit, so the answer does not
      // depend on where the file lies in memory.
      auto& entry = by_caller[{f.file->path, f.site->program, link.from}];
      entry.first = Target{f.file, f.site->program, link.from};
      entry.second.push_back(f);
    }
    for (auto& [key, entry] : by_caller) {
      Json ranges = Json::Array();
      for (const Found& f : entry.second)
        ranges.Push(FromRange(f.file, *f.site, entry.first.unit));
      out.Push(Json::Object()
                   .Set("from", Item(entry.first))
                   .Set("fromRanges", std::move(ranges)));
    }
  }
  return out;
}

// Lists what one unit performs, goes to or calls. Links belong to units, so for a program item the
// calls are those of its entry unit, the last one if there are several; without one the list is
// empty.
Json Answers::OutgoingCalls(const Json& item) {
  Target t;
  if (!TargetOfItem(item, &t)) return Json();
  const Program& program = t.file->model.programs[t.program];
  int from = t.unit;
  if (from < 0) {
    for (std::size_t u = 0; u < program.units.size(); ++u)
      if (program.units[u].kind == UnitKind::kEntry) from = static_cast<int>(u);
    if (from < 0) return Json::Array();
  }
  const FileSites& sites = index_->SitesOf(t.file);
  // Targets in the order of their first site.
  std::vector<std::pair<Target, std::vector<const Site*>>> calls;
  // Gathers sites with the same target into one entry. The linear search keeps the order of first
  // appearance, which a map keyed by target would lose.
  const auto add = [&](const Target& to, const Site* s) {
    for (auto& c : calls) {
      if (c.first.file == to.file && c.first.program == to.program &&
          c.first.unit == to.unit) {
        c.second.push_back(s);
        return;
      }
    }
    calls.push_back({to, {s}});
  };
  for (const Site& s : sites.sites) {
    if (s.kind != SiteKind::kTarget || s.program != t.program) continue;
    const Link& link = program.links[s.link];
    if (link.from != from) continue;
    if (CallsProgram(link.verb)) {
      for (const ProgramAt& at : index_->Callees(*t.file, t.program, link))
        add(Target{const_cast<IndexedFile*>(at.file), at.program, -1}, &s);
    } else if (link.to_unit >= 0) {
      add(Target{t.file, t.program, link.to_unit}, &s);
    }
  }
  Json out = Json::Array();
  for (auto& [to, list] : calls) {
    Json ranges = Json::Array();
    for (const Site* s : list) ranges.Push(FromRange(t.file, *s, from));
    out.Push(Json::Object()
                 .Set("to", Item(to))
                 .Set("fromRanges", std::move(ranges)));
  }
  return out;
}

// Describes the first target only, while the range sent back is that of the name under the cursor,
// so the client knows what the text belongs to.
Json Answers::Hover(const DocPosition& at) {
  const Found found = SiteAt(at);
  if (!found.site) return Json();
  const std::vector<Target> targets = TargetsOf(found, false);
  if (targets.empty()) return Json();
  const Target& t = targets.front();
  const Program& program = t.file->model.programs[t.program];
  std::string text;
  const bool md = client_.markdown_hover;
  const std::string bold_open = md ? "**" : "", bold_close = md ? "**" : "";
  if (t.unit < 0) {
    const FileSites& sites = index_->SitesOf(t.file);
    // Span lines count from 0 and are raised by one for the reader; unit lines below already count
    // from 1.
    text = bold_open + "program" + bold_close + " " + NameOf(t) + " — line " +
           std::to_string(sites.programs[t.program].first + 1);
  } else {
    const Unit& unit = program.units[t.unit];
    text = bold_open + std::string(UnitKindName(unit.kind)) + bold_close + " " +
           NameOf(t) + " — line " + std::to_string(unit.line);
    // Counts sites, not callers: two PERFORMs in one paragraph make two places. SORT counts as
    // performing, GO TO is counted apart, and other verbs add to neither. The end of a THRU range
    // is not a place, so PERFORM A THRU B counts for A but not for B.
    std::size_t performed = 0, went_to = 0;
    for (const Found& f : SitesNaming(t, false)) {
      const Link& link =
          f.file->model.programs[f.site->program].links[f.site->link];
      if (IsGoTo(link.verb))
        ++went_to;
      else if (link.verb == LinkVerb::kPerform || link.verb == LinkVerb::kSort)
        ++performed;
    }
    text += "\n\nperformed from " + std::to_string(performed) +
            (performed == 1 ? " place" : " places");
    if (went_to > 0)
      text += " (and reached by GO TO from " + std::to_string(went_to) + ")";
    // The chart below the unit, as far as ten lines go.
    const std::vector<std::string> lines =
        ChartSubtree(t.file->model, t.program, t.unit, 10);
    text += md ? "\n\n```text\n" : "\n\n";
    for (const std::string& l : lines) text += l + "\n";
    if (md) text += "```";
  }
  return Json::Object()
      .Set("contents", Json::Object()
                           .Set("kind", md ? "markdown" : "plaintext")
                           .Set("value", text))
      .Set("range", SiteRange(found.file, *found.site));
}

// Collects the findings for one document from each file that holds it, so a copybook is judged in
// the programs that copy it. The results are then sorted and cleared of repeats. Severity 2 is a
// warning and 4 a hint in the protocol.
Json Answers::Diagnostics(const std::string& path) {
  struct Diag {
    std::size_t line, begin, end;
    int severity;
    std::string code, message;
    bool unnecessary;
  };
  std::vector<Diag> diags;
  for (IndexedFile* file : index_->Holding(path)) {
    const FileSites& sites = index_->SitesOf(file);
    for (const Site& s : sites.sites) {
      if (s.file >= sites.paths.size() || sites.paths[s.file] != path) continue;
      if (s.kind == SiteKind::kCopyName) {
        const CopyStatement& copy = file->model.copybooks[s.copy];
        if (!copy.found)
          diags.push_back(
              {s.line, s.begin, s.end, 2, "missing-copybook",
               "copybook " + NameText(file->model, copy.name) + " not found",
               false});
        continue;
      }
      if (s.kind == SiteKind::kUnitName) {
        const Unit& unit = file->model.programs[s.program].units[s.unit];
        if (UnitUnreachable(unit))
          diags.push_back(
              {s.line, s.begin, s.end, 4, "unreachable",
               NameText(file->model, unit.name) + " is never reached", true});
        continue;
      }
      if (s.kind != SiteKind::kTarget && s.kind != SiteKind::kThru) continue;
      const Program& program = file->model.programs[s.program];
      const Link& link = program.links[s.link];
      // The checks below concern names inside the program; a call of another program is not judged
      // here.
      if (CallsProgram(link.verb)) continue;
      const std::string name =
          NameText(file->model,
                   s.kind == SiteKind::kThru ? link.thru : link.to);
      if (s.unit < 0) {
        diags.push_back(
            {s.line, s.begin, s.end, 2, "undefined-procedure",
             name + " is not defined in " + NameText(file->model, program.name),
             false});
        continue;
      }
      if (s.kind == SiteKind::kThru && link.to_unit >= 0) {
        const Unit& start = program.units[link.to_unit];
        const Unit& end = program.units[link.thru_unit];
        if (start.file == end.file && end.line < start.line)
          diags.push_back({s.line, s.begin, s.end, 2, "thru-reversed",
                           "THRU " + name + " stands before " +
                               NameText(file->model, link.to),
                           false});
      }
    }
  }
  // The code is part of the order so that repeats of one finding lie side by side, which the loop
  // below relies on.
  std::sort(diags.begin(), diags.end(), [](const Diag& a, const Diag& b) {
    return std::tie(a.line, a.begin, a.code) <
           std::tie(b.line, b.begin, b.code);
  });
  Json out = Json::Array();
  for (std::size_t i = 0; i < diags.size(); ++i) {
    const Diag& d = diags[i];
    // The message is not compared: a name in a copybook that is undefined in two programs is
    // reported once, with the message of one of them.
    if (i > 0 && d.line == diags[i - 1].line && d.begin == diags[i - 1].begin &&
        d.code == diags[i - 1].code)
      continue;
    Json j = Json::Object()
                 .Set("range", RangeOf(path, d.line, d.begin, d.line, d.end))
                 .Set("severity", d.severity)
                 .Set("source", "trevica")
                 .Set("code", d.code)
                 .Set("message", d.message);
    // Tag 1 is the protocol's mark for unnecessary code, which clients usually show faded; it is
    // sent only to clients that said they take tags.
    if (d.unnecessary && client_.diagnostic_tags)
      j.Set("tags", Json::Array().Push(1));
    out.Push(std::move(j));
  }
  return out;
}

}  // namespace trevica
