/*
 * Finds where the names of a file model stand in the text: programs, units, the targets of links
 * and copybooks. The constructor fetches the texts and gathers the header lines of the units; Find
 * then works out the program spans, collects the sites program by program, adds those of the COPY
 * statements and sorts them all by place. File numbers index the texts, 0 being the source and the
 * copybooks following in the model's order. Lines count from 1 in the model, where 0 is treated as
 * no line, and from 0 in the sites. Links share claimed_, so that no two of them take the same
 * place.
 */
#include "lsp/name_sites.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "lsp/file_uri.h"
#include "textio/cp932_to_utf8.h"

namespace trevica {

// Sites take their width from the converted name, so they count UTF-8 bytes, not those of the name
// in the model.
std::string NameText(const FileModel& model, std::string_view name) {
  if (model.encoding == TextEncoding::kUtf8) return std::string(name);
  std::string out;
  Cp932ToUtf8().Convert(name, &out);
  return out;
}

namespace {

bool IsWord(std::string_view line, std::size_t at, std::string_view word) {
  return FindName(line, word, at) == at;
}

class SiteFinder {
 public:
  // |text_of| may give null for a file; its number stays valid, and Line and LineCount treat it as
  // a file without lines. The header lines are sorted because NextHeader searches them by halving.
  SiteFinder(const FileModel& model, const TextOf& text_of) : model_(model) {
    out_.paths.push_back(TidyPath(model.source));
    for (const std::string& path : model.copybook_files)
      out_.paths.push_back(TidyPath(path));
    texts_.resize(out_.paths.size());
    for (std::size_t i = 0; i < out_.paths.size(); ++i)
      texts_[i] = text_of(out_.paths[i]);
    headers_.resize(out_.paths.size());
    for (const Program& p : model.programs)
      for (const Unit& u : p.units)
        if (u.file < headers_.size() && u.line > 0)
          headers_[u.file].push_back(u.line - 1);
    for (auto& h : headers_) std::sort(h.begin(), h.end());
  }

  FileSites Find() {
    ProgramSpans();
    for (std::size_t p = 0; p < model_.programs.size(); ++p) {
      const Program& program = model_.programs[p];
      for (std::size_t u = 0; u < program.units.size(); ++u)
        UnitSite(static_cast<int>(p), static_cast<int>(u));
      // The links in line order, so that the statements merged into one
      // are claimed after the earlier links' own.
      std::vector<std::size_t> order(program.links.size());
      for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
      // A stable sort, so links on the same line claim their places in the model's order.
      std::stable_sort(order.begin(), order.end(),
                       [&](std::size_t a, std::size_t b) {
                         const Link& x = program.links[a];
                         const Link& y = program.links[b];
                         return std::tie(x.file, x.line) <
                                std::tie(y.file, y.line);
                       });
      for (std::size_t l : order) LinkSites(static_cast<int>(p), l);
    }
    for (std::size_t c = 0; c < model_.copybooks.size(); ++c) CopySite(c);
    std::sort(out_.sites.begin(), out_.sites.end(),
              [](const Site& a, const Site& b) {
                return std::tie(a.file, a.line, a.begin) <
                       std::tie(b.file, b.line, b.begin);
              });
    // Empties out_, so a finder serves for one call.
    return std::move(out_);
  }

 private:
  std::string_view Line(std::uint32_t file, std::size_t line) const {
    if (file >= texts_.size() || !texts_[file]) return {};
    return texts_[file]->Line(line);
  }
  std::size_t LineCount(std::uint32_t file) const {
    return file < texts_.size() && texts_[file] ? texts_[file]->line_count()
                                                : 0;
  }
  // The line of the next header of |file| after |line|, or the file's end.
  std::size_t NextHeader(std::uint32_t file, std::size_t line) const {
    const auto& h = headers_[file];
    auto it = std::upper_bound(h.begin(), h.end(), line);
    return it == h.end() ? LineCount(file) : *it;
  }

  std::size_t LastText() const {
    // Gives 0 both for a text without lines and for one that is blank throughout.
    std::size_t l = LineCount(0);
    while (l > 1 &&
           Line(0, l - 1).find_first_not_of(" \t") == std::string_view::npos)
      --l;
    return l ? l - 1 : 0;
  }

  // Whether line |l| of the source may hold |word| (in upper case): a
  // quick look before the reading of the line.
  bool MayHold(std::size_t l, std::string_view word) const {
    if (!texts_[0]) return false;
    // upper_ differs from the text in the case of ASCII letters alone, so it has the same length
    // and an offset into one fits the other. A hit is no more than a hint: a line with APPEND
    // passes for END, and FindName has to settle it.
    const std::size_t at = texts_[0]->Offset(l, 0);
    const std::string_view line =
        std::string_view(upper_).substr(at, texts_[0]->Line(l).size());
    return line.find(word) != std::string_view::npos;
  }

  // Works in three passes whose order matters. The first gives each program a start and an end,
  // the second derives the parents from these provisional spans, and the third shortens spans, for
  // which it needs the parents.
  void ProgramSpans() {
    if (texts_[0]) {
      upper_ = texts_[0]->text();
      for (char& c : upper_)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    // The i-th PROGRAM-ID of the source is that of program i.
    const std::size_t lines = LineCount(0);
    std::vector<std::size_t> id_lines;
    for (std::size_t l = 0; l < lines; ++l) {
      if (!MayHold(l, "-ID")) continue;
      const std::string_view line = Line(0, l);
      if (FindName(line, "PROGRAM-ID") != std::string_view::npos ||
          FindName(line, "FUNCTION-ID") != std::string_view::npos)
        id_lines.push_back(l);
    }
    out_.programs.resize(model_.programs.size());
    for (std::size_t p = 0; p < model_.programs.size(); ++p) {
      ProgramSpan& span = out_.programs[p];
      const Program& program = model_.programs[p];
      std::size_t first = 0;
      if (p < id_lines.size()) {
        first = id_lines[p];
        const std::string_view line = Line(0, first);
        const std::size_t at =
            FindName(line, "PROGRAM-ID") != std::string_view::npos
                ? FindName(line, "PROGRAM-ID")
                : FindName(line, "FUNCTION-ID");
        const std::string name = NameText(model_, program.name);
        // The name is tried bare, then in single and in double quotes. If the line has none of
        // these, the bare name is looked for on the next line, as the paragraph may be broken
        // after its keyword.
        std::size_t n = FindName(line, name, at + 1);
        if (n == std::string_view::npos)
          n = FindName(line, "'" + name + "'", at + 1);
        if (n == std::string_view::npos)
          n = FindName(line, "\"" + name + "\"", at + 1);
        std::size_t name_line = first;
        if (n == std::string_view::npos && first + 1 < lines) {
          name_line = first + 1;
          n = FindName(Line(0, name_line), name);
        }
        if (n != std::string_view::npos) {
          span.has_name_site = true;
          Site s;
          s.kind = SiteKind::kProgramName;
          s.line = name_line;
          s.begin = n;
          s.end = n + name.size();
          // A match that starts at a quote is wider than the name by both quotes: SUB1 in quotes
          // covers 6 columns, not 4.
          if (Line(0, name_line)[n] == '\'' || Line(0, name_line)[n] == '"')
            s.end += 2;
          s.program = static_cast<int>(p);
          out_.sites.push_back(s);
        }
        // Back to the IDENTIFICATION DIVISION line over blank lines.
        for (std::size_t back = first; back > 0;) {
          --back;
          const std::string_view prev = Line(0, back);
          // Just the code part of the line is tested, so a line whose only text lies outside it
          // passes for blank. The first line that is not blank ends the search, whether or not it
          // moves the start.
          const CodeSpan code = CodeOf(prev);
          const std::string_view text =
              prev.substr(code.begin, code.end - code.begin);
          if (text.find_first_not_of(" \t") == std::string_view::npos) continue;
          const std::size_t w = FindName(prev, "IDENTIFICATION");
          const std::size_t i = FindName(prev, "ID");
          if (w != std::string_view::npos || i != std::string_view::npos)
            first = back;
          break;
        }
      }
      span.first = first;
      // The END PROGRAM of this name, after its start; else the last line
      // that is not blank.
      span.last = LastText();
      const std::string name = NameText(model_, program.name);
      // END, PROGRAM and the name must stand in this order on one line, so each search starts from
      // the place of the one before. The first such line from the program's start on wins.
      for (std::size_t l = first; l < lines; ++l) {
        if (!MayHold(l, "END")) continue;
        const std::string_view line = Line(0, l);
        const std::size_t e = FindName(line, "END");
        if (e == std::string_view::npos) continue;
        const std::size_t pg = FindName(line, "PROGRAM", e);
        if (pg == std::string_view::npos) continue;
        if (FindName(line, name, pg) != std::string_view::npos ||
            FindName(line, "'" + name + "'", pg) != std::string_view::npos ||
            FindName(line, "\"" + name + "\"", pg) != std::string_view::npos) {
          span.last = l;
          break;
        }
      }
    }
    // A program that ends before the next starts is followed by it; one
    // that holds the next's start is its parent.
    for (std::size_t p = 0; p < out_.programs.size(); ++p) {
      // Going back from |p| finds the nearest earlier program that holds it, hence the innermost.
      // Two programs with the same last line are not nested: without an END PROGRAM, both
      // provisionally run to the end of the text.
      for (std::size_t q = p; q-- > 0;) {
        if (out_.programs[q].first <= out_.programs[p].first &&
            out_.programs[q].last >= out_.programs[p].last &&
            out_.programs[q].last != out_.programs[p].last) {
          out_.programs[p].parent = q;
          break;
        }
      }
    }
    // A program without END PROGRAM ends where the next one not nested
    // in it starts.
    for (std::size_t p = 0; p + 1 < out_.programs.size(); ++p) {
      ProgramSpan& span = out_.programs[p];
      const ProgramSpan& next = out_.programs[p + 1];
      if (span.last == LastText() && next.first > span.first &&
          next.parent != p)
        span.last = next.first > 0 ? next.first - 1 : 0;
    }
  }

  void UnitSite(int p, int u) {
    const Unit& unit = model_.programs[p].units[u];
    if (unit.line == 0) return;
    const std::size_t line_no = unit.line - 1;
    const std::string_view line = Line(unit.file, line_no);
    Site s;
    s.kind = SiteKind::kUnitName;
    s.file = unit.file;
    s.line = line_no;
    s.program = p;
    s.unit = u;
    // An entry unit is marked by the words of its division header instead of a name. With
    // PROCEDURE at column 7 and DIVISION at 17, the site runs from 7 up to 25; with PROCEDURE
    // alone it ends at 16.
    if (unit.kind == UnitKind::kEntry) {
      const std::size_t at = FindName(line, "PROCEDURE");
      if (at == std::string_view::npos) return;
      const std::size_t div = FindName(line, "DIVISION", at);
      s.begin = at;
      s.end = div == std::string_view::npos ? at + 9 : div + 8;
    } else {
      const std::string name = NameText(model_, unit.name);
      const std::size_t at = FindName(line, name);
      if (at == std::string_view::npos) return;
      s.begin = at;
      s.end = at + name.size();
    }
    out_.sites.push_back(s);
  }

  // Claims the next |count| places of |name| from |line| on in |file|, up
  // to the next header.
  void Claim(SiteKind kind, int p, std::size_t l, std::string_view name_as_is,
             int target_unit) {
    const Link& link = model_.programs[p].links[l];
    if (link.line == 0 || link.file >= texts_.size()) return;
    const std::string name = NameText(model_, name_as_is);
    std::size_t line_no = link.line - 1;
    const std::size_t end =
        std::max(NextHeader(link.file, line_no), line_no + 1);
    // A count of 0 still claims one place.
    std::uint32_t left = std::max<std::uint32_t>(link.count, 1);
    for (; line_no < end && left > 0; ++line_no) {
      const std::string_view line = Line(link.file, line_no);
      std::size_t from = 0;
      while (left > 0) {
        const std::size_t at = FindName(line, name, from);
        if (at == std::string_view::npos) break;
        // Moved on before the claim is tried: a place already taken is skipped and the search goes
        // on behind it. Without this step the loop would find the same place again and never end.
        from = at + 1;
        if (!claimed_.insert({link.file, line_no, at}).second) continue;
        Site s;
        s.kind = kind;
        s.file = link.file;
        s.line = line_no;
        s.begin = at;
        s.end = at + name.size();
        s.program = p;
        s.unit = target_unit;
        s.link = static_cast<int>(l);
        out_.sites.push_back(s);
        --left;
      }
    }
  }

  void LinkSites(int p, std::size_t l) {
    const Program& program = model_.programs[p];
    const Link& link = program.links[l];
    // A call's statements have their lines in the model.
    if (const ProgramCall* call = program.call_of(l);
        call && call->site_count > 0) {
      const std::string name = NameText(model_, link.to);
      for (const CallSite& site : program.sites_of(*call)) {
        if (site.line == 0 || site.file >= texts_.size()) continue;
        const std::size_t line_no = site.line - 1;
        const std::size_t at = FindName(Line(site.file, line_no), name);
        if (at == std::string_view::npos ||
            !claimed_.insert({site.file, line_no, at}).second)
          continue;
        Site s;
        s.kind = SiteKind::kTarget;
        s.file = site.file;
        s.line = line_no;
        s.begin = at;
        s.end = at + name.size();
        s.program = p;
        s.link = static_cast<int>(l);
        out_.sites.push_back(s);
      }
      return;
    }
    // The target claims before the THRU name. For a single PERFORM INIT THRU INIT, the first INIT
    // thus becomes the target and the second, the next one free, the end of the range.
    Claim(SiteKind::kTarget, p, l, link.to, link.to_unit);
    if (!link.thru.empty())
      Claim(SiteKind::kThru, p, l, link.thru, link.thru_unit);
  }

  void CopySite(std::size_t c) {
    const CopyStatement& copy = model_.copybooks[c];
    if (copy.line == 0 || copy.file >= texts_.size()) return;
    const std::string name = NameText(model_, copy.name);
    for (std::size_t line_no = copy.line - 1;
         line_no < copy.line + 2 && line_no < LineCount(copy.file); ++line_no) {
      const std::string_view line = Line(copy.file, line_no);
      std::size_t from = 0;
      if (line_no == copy.line - 1) {
        // Starting behind the keyword keeps a like word earlier on the line from being taken for
        // the copybook's name.
        const std::size_t at = FindName(line, "COPY");
        if (at != std::string_view::npos) from = at + 4;
      }
      for (const std::string& form :
           {name, "'" + name + "'", "\"" + name + "\""}) {
        const std::size_t at = FindName(line, form, from);
        if (at == std::string_view::npos) continue;
        Site s;
        s.kind = SiteKind::kCopyName;
        s.file = copy.file;
        s.line = line_no;
        s.begin = at;
        // In a quoted form the site takes in the quotes.
        s.end = at + form.size();
        s.copy = static_cast<int>(c);
        s.unit = UnitHolding(copy.file, line_no, &s.program);
        out_.sites.push_back(s);
        return;
      }
    }
    (void)IsWord;
  }

  // The unit whose header in |file| last stands before |line|.
  int UnitHolding(std::uint32_t file, std::size_t line, int* program) const {
    // Both stay -1 when no header of the same file stands at or above the line, as for a COPY
    // above the first one. Of headers on the same line, the later in the model's order wins.
    int best_p = -1, best_u = -1;
    std::size_t best_line = 0;
    for (std::size_t p = 0; p < model_.programs.size(); ++p) {
      const auto& units = model_.programs[p].units;
      for (std::size_t u = 0; u < units.size(); ++u) {
        if (units[u].file != file || units[u].line == 0) continue;
        const std::size_t l = units[u].line - 1;
        if (l <= line && (best_u < 0 || l >= best_line)) {
          best_p = static_cast<int>(p);
          best_u = static_cast<int>(u);
          best_line = l;
        }
      }
    }
    *program = best_p;
    return best_u;
  }

  // Held by reference: the model must outlive the finder.
  const FileModel& model_;
  FileSites out_;
  // Shared ownership keeps the texts alive while views of their lines are in use.
  std::vector<std::shared_ptr<const TextLines>> texts_;
  std::vector<std::vector<std::size_t>> headers_;
  std::string upper_;  // the source's text, ASCII letters in upper case
  // File, line and first column of the places taken by links. The kind is not part of the key, so
  // a target and a THRU name cannot share a place.
  std::set<std::tuple<std::uint32_t, std::size_t, std::size_t>> claimed_;
};

}  // namespace

FileSites FindSites(const FileModel& model, const TextOf& text_of) {
  return SiteFinder(model, text_of).Find();
}

}  // namespace trevica
