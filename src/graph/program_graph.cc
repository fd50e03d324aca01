/*
 * Builds the graph of which program, job or procedure starts which. A first pass over the files
 * defines the nodes, which are sorted and only then numbered; a second pass adds the calls by
 * those numbers. A target that nothing defines gets a temporary negative number and becomes an
 * external node at the end, when all names are known. Calls through a data name without a known
 * value go to a separate unresolved list. KeepOnlyProgramCalls cuts a file model down to what this
 * building reads.
 */
#include "graph/program_graph.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "core/names.h"
#include "core/program_links.h"
#include "graph/utf8_text.h"

namespace trevica {

namespace {

// Changes only the bytes a to z, so UTF-8 text is left intact. Names in Shift-JIS must be decoded
// first: the second byte of a character there can fall in that range and would be altered.
std::string AsciiUpper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// The program a CALL or CICS link names by a literal, as text; false when
// its target is no alphanumeric literal or a blank one.
bool LiteralTarget(std::string_view to, std::string_view* text) {
  // A literal with a prefix, such as X'C1', fails here because it does not begin with a quote. It
  // fails IsDataName as well because it contains one, so a direct call to it gives neither an edge
  // nor an unresolved entry.
  if (to.empty() || (to[0] != '\'' && to[0] != '"')) return false;
  if (!LiteralText(to, text)) return false;
  return text->find_first_not_of(' ') != std::string_view::npos;
}

// A data name: a word of letters, digits and hyphens (no literal of any
// kind, no figurative constant is told apart here).
bool IsDataName(std::string_view to) {
  if (to.empty()) return false;
  for (char c : to)
    if (c == '\'' || c == '"' || c == '(' || c == ' ') return false;
  return true;
}

// Good for a single Build, which moves the graph out at its end. The run and the JCL are held by
// reference and must outlive the object.
class Builder {
 public:
  Builder(const RunModel& run, const std::vector<JclFile>& jcl)
      : run_(run), jcl_(jcl) {}

  ProgramGraph Build() {
    // Where each member of JCL stands among the files.
    std::map<std::size_t, std::size_t> jcl_at;
    for (std::size_t j = 0; j < jcl_.size(); ++j) jcl_at[jcl_[j].file] = j;
    // A JCL member's file number is its place in the same walk as the run's files and may lie
    // beyond the end of run_.files. The count covers both, so both passes check f against
    // run_.files.size() before they use it.
    std::size_t files = run_.files.size();
    for (const JclFile& member : jcl_) files = std::max(files, member.file + 1);

    // The nodes that are defined, in walk order then line.
    for (std::size_t f = 0; f < files; ++f) {
      if (auto it = jcl_at.find(f); it != jcl_at.end()) {
        const JclFile& member = jcl_[it->second];
        for (const JclUnit& unit : member.member.units)
          Define(unit.name,
                 unit.proc ? ProgramNodeKind::kProc : ProgramNodeKind::kJob,
                 member.source, unit.line, f);
        // A place that holds JCL is not also read as a source; the pass over the calls makes the
        // same choice.
        continue;
      }
      if (f >= run_.files.size()) continue;
      const FileModel& file = run_.files[f];
      for (const Program& program : file.programs)
        Define(ProgramName(file, program), ProgramNodeKind::kProgram,
               file.source, ProgramLine(program), f);
      // In the default mode every source read is a program, also one whose
      // reading recorded nothing (no sections).
      if (file.programs.empty() && run_.mode == ReadingMode::kLegacy &&
          file.status != FileStatus::kNotOpen)
        Define(AsciiUpper(std::string(SourceBaseName(file.source))),
               ProgramNodeKind::kProgram, file.source, 1, f);
    }
    // Numbers are given out only after this sort, so node indices follow the order of files and
    // lines. Being stable, it keeps the order of definition for units on the same line.
    std::stable_sort(defined_.begin(), defined_.end(),
                     [](const Defined& a, const Defined& b) {
                       return std::tie(a.order, a.line) <
                              std::tie(b.order, b.line);
                     });
    for (const Defined& d : defined_) {
      const int index = static_cast<int>(graph_.nodes.size());
      graph_.nodes.push_back(d.node);
      // From here on Node and index_.at can find the defined nodes. Collecting calls any earlier
      // would turn defined programs into externals, or make at() throw.
      index_[Key(d.node.name, d.node.kind)] = index;
    }

    // The calls.
    for (std::size_t f = 0; f < files; ++f) {
      if (auto it = jcl_at.find(f); it != jcl_at.end()) {
        JclCalls(jcl_[it->second], f);
        continue;
      }
      if (f >= run_.files.size()) continue;
      const FileModel& file = run_.files[f];
      for (const Program& program : file.programs)
        ProgramCalls(file, program, f);
    }

    // The externals, sorted by name, after the nodes defined.
    std::sort(externals_.begin(), externals_.end());
    // Maps the number an external got when first met to its final index. Say ZED is met first and
    // ABC second, after five defined nodes: the calls hold -1 and -2, sorting puts ABC at 5 and
    // ZED at 6, so the entries are 6 for number 0 and 5 for number 1. A call to -1 then becomes 6.
    std::vector<int> external_index(externals_.size());
    for (std::size_t e = 0; e < externals_.size(); ++e) {
      external_index[static_cast<std::size_t>(externals_[e].second)] =
          static_cast<int>(graph_.nodes.size());
      ProgramNode& node = graph_.nodes.emplace_back();
      node.name = externals_[e].first;
      node.kind = ProgramNodeKind::kExternal;
    }
    for (ProgramEdge& call : graph_.calls)
      if (call.to < 0)
        call.to = external_index[static_cast<std::size_t>(-call.to - 1)];

    auto site_less = [](const ProgramSite& a, const ProgramSite& b) {
      return std::tie(a.order, a.line) < std::tie(b.order, b.line);
    };
    // The sites must be sorted before the calls, which are ordered by their first site. front() is
    // valid because AddCall stores a site with each call it creates.
    for (ProgramEdge& call : graph_.calls)
      std::stable_sort(call.sites.begin(), call.sites.end(), site_less);
    std::stable_sort(graph_.calls.begin(), graph_.calls.end(),
                     [&](const ProgramEdge& a, const ProgramEdge& b) {
                       return site_less(a.sites.front(), b.sites.front());
                     });
    std::stable_sort(graph_.unresolved.begin(), graph_.unresolved.end(),
                     [&](const UnresolvedCall& a, const UnresolvedCall& b) {
                       return site_less(a.site, b.site);
                     });
    return std::move(graph_);
  }

 private:
  struct Defined {
    ProgramNode node;
    std::size_t order = 0;
    std::uint64_t line = 0;
  };

  static std::string Key(std::string_view name, ProgramNodeKind kind) {
    // The kind goes in front of the name as one character, so a job, a procedure and a program may
    // share a name and still be separate nodes.
    std::string key(1, static_cast<char>('0' + static_cast<int>(kind)));
    key += name;
    return key;
  }

  std::string ProgramName(const FileModel& file, const Program& program) {
    if (!program.has_name)
      return AsciiUpper(std::string(SourceBaseName(file.source)));
    // The name is decoded before its quotes are taken off and its letters raised, so both steps
    // work on UTF-8. The unquoted text is copied into a new string before name is overwritten,
    // which holds even if unquoted points into name.
    std::string name = text_.Name(program.name, file.encoding);
    std::string_view unquoted;
    if (LiteralText(name, &unquoted)) name = std::string(unquoted);
    return AsciiUpper(std::move(name));
  }

  // The line of a program's name: in the default mode, which reads no
  // PROGRAM-ID, the file's first.
  static std::uint64_t ProgramLine(const Program& program) {
    if (!program.has_name) return 1;
    return program.line;
  }

  // The first definition of a name and kind in walk order wins, and later ones add no node. The
  // calls of such a later program are still collected and start from the first one's node, as they
  // look it up by the same key.
  void Define(const std::string& name, ProgramNodeKind kind,
              const std::string& source, std::uint64_t line,
              std::size_t order) {
    auto [it, added] = seen_.try_emplace(Key(name, kind), 0);
    if (!added) return;
    Defined& d = defined_.emplace_back();
    d.node.name = name;
    d.node.kind = kind;
    d.node.source = Utf8Text::Valid(source);
    d.node.line = line;
    d.order = order;
    d.line = line;
  }

  int Node(const std::string& name, ProgramNodeKind kind) {
    auto it = index_.find(Key(name, kind));
    if (it != index_.end()) return it->second;
    // An external: numbered -1, -2, ... until the externals are placed.
    auto [ext, added] =
        external_of_.try_emplace(name,
                                 -static_cast<int>(externals_.size()) - 1);
    if (added)
      externals_.emplace_back(name, static_cast<int>(externals_.size()));
    return ext->second;
  }

  void AddCall(int from, int to, std::string_view verb, std::string_view via,
               ProgramSite site) {
    // Calls that agree in caller, target, verb and via are one edge with several sites. A negative
    // target works as part of the key since an external keeps its number until all calls are in.
    // The stored positions hold because calls are only appended until the final sort.
    auto [it, added] =
        call_of_.try_emplace(std::make_tuple(from, to, std::string(verb),
                                             std::string(via)),
                             static_cast<int>(graph_.calls.size()));
    if (added) {
      ProgramEdge& call = graph_.calls.emplace_back();
      call.from = from;
      call.to = to;
      call.verb = std::string(verb);
      call.via = std::string(via);
    }
    graph_.calls[static_cast<std::size_t>(it->second)].sites.push_back(
        std::move(site));
  }

  // |text| as an index of the graph's texts, each kept once.
  std::uint32_t Text(const std::string& text) {
    auto [it, added] = text_index_.try_emplace(text, static_cast<std::uint32_t>(
                                                         graph_.texts.size()));
    if (added) graph_.texts.push_back(text);
    return it->second;
  }

  // The path of |file|'s file |index| (0: the source, else a copybook).
  std::uint32_t SitePath(const FileModel& file, std::uint32_t index) {
    // Copybooks count from 1, so index 1 is copybook_files[0]. An index past the end falls back to
    // the source's path.
    return Text(Utf8Text::Valid(index == 0 || index > file.copybook_files.size()
                                    ? file.source
                                    : file.copybook_files[index - 1]));
  }

  void ProgramCalls(const FileModel& file, const Program& program,
                    std::size_t order) {
    const std::string name = ProgramName(file, program);
    // at() throws if the name is not defined, so this lookup and the defining pass must both take
    // the name from ProgramName.
    const int from = index_.at(Key(name, ProgramNodeKind::kProgram));
    std::vector<ProgramSite> sites;
    for (std::size_t l = 0; l < program.links.size(); ++l) {
      const Link& link = program.links[l];
      if (!CallsProgram(link.verb)) continue;
      // Every statement of the link is a site when the reading kept them
      // (--modern); else the link's first.
      sites.clear();
      const trevica::ProgramCall* call = program.call_of(l);
      if (call != nullptr && call->site_count > 0) {
        for (const CallSite& at : program.sites_of(*call))
          sites.push_back({SitePath(file, at.file), 0, at.line,
                           static_cast<std::uint32_t>(order)});
      } else {
        sites.push_back({SitePath(file, link.file), 0, link.line,
                         static_cast<std::uint32_t>(order)});
      }
      const std::string_view verb = LinkVerbName(link.verb);
      // Each literal value gets all the sites: a name with the values 'A' and 'B' used by two
      // statements gives two edges of two sites each. A value that is not a usable literal is
      // skipped.
      if (call != nullptr && call->through_name) {
        // Through a data name: an edge per literal the program gives it,
        // or an unresolved entry per site.
        for (const NameValue& value : call->values) {
          std::string_view text;
          if (!LiteralTarget(value.literal, &text)) continue;
          const std::string target =
              AsciiUpper(text_.Name(text, file.encoding));
          for (const ProgramSite& site : sites)
            AddCall(from, Node(target, ProgramNodeKind::kProgram), verb,
                    ValueViaName(value.via), site);
        }
        // With no value known there is nothing to draw an edge to, so the sites are recorded under
        // the name itself.
        if (call->values.empty()) Unresolved(file, name, link, sites);
        continue;
      }
      std::string_view text;
      // The target is written in the statement, so via stays empty. This keeps the edge apart from
      // one that reaches the same program through a name.
      if (LiteralTarget(link.to, &text)) {
        const std::string target = AsciiUpper(text_.Name(text, file.encoding));
        for (const ProgramSite& site : sites)
          AddCall(from, Node(target, ProgramNodeKind::kProgram), verb, "",
                  site);
      } else if (call == nullptr && IsDataName(link.to)) {
        // The default mode, which does not resolve names.
        Unresolved(file, name, link, sites);
      }
    }
  }

  void Unresolved(const FileModel& file, const std::string& from,
                  const Link& link, const std::vector<ProgramSite>& sites) {
    // Unresolved calls are not merged: three sites give three entries, each with the caller's name
    // instead of a node index.
    for (const ProgramSite& site : sites) {
      UnresolvedCall& call = graph_.unresolved.emplace_back();
      call.from = from;
      call.name = AsciiUpper(text_.Name(link.to, file.encoding));
      call.site = site;
    }
  }

  void JclCalls(const JclFile& member, std::size_t order) {
    for (const JclUnit& unit : member.member.units) {
      const int from =
          index_.at(Key(unit.name, unit.proc ? ProgramNodeKind::kProc
                                             : ProgramNodeKind::kJob));
      for (const JclCall& call : unit.calls) {
        ProgramSite site;
        // The path is stored before the step, so index 0 of the texts always goes to a path. That
        // is what allows 0 in site.step to mean no step.
        site.file = Text(Utf8Text::Valid(member.source));
        site.line = call.line;
        site.step = call.step.empty() ? 0 : Text(Utf8Text::Valid(call.step));
        site.order = static_cast<std::uint32_t>(order);
        // Only exec-proc looks among the procedures. The other verbs look among the programs, and
        // a target found in neither way becomes an external.
        const ProgramNodeKind kind = call.verb == JclVerb::kExecProc
                                         ? ProgramNodeKind::kProc
                                         : ProgramNodeKind::kProgram;
        AddCall(from, Node(Utf8Text::Valid(call.to), kind),
                JclVerbName(call.verb), "", std::move(site));
      }
    }
  }

  const RunModel& run_;
  const std::vector<JclFile>& jcl_;
  ProgramGraph graph_;
  Utf8Text text_;
  std::vector<Defined> defined_;
  std::unordered_map<std::string, int> seen_;
  std::unordered_map<std::string, std::uint32_t> text_index_;
  // Filled after the sort, with final node indices, while seen_ serves the defining pass before
  // it.
  std::unordered_map<std::string, int> index_;
  std::unordered_map<std::string, int> external_of_;
  // Each name with its number in order of arrival; the number survives the sort by name and leads
  // back to the calls that hold its negative.
  std::vector<std::pair<std::string, int>> externals_;
  std::map<std::tuple<int, int, std::string, std::string>, int> call_of_;
};

}  // namespace

// Drops what the program graph does not read, to save memory on large runs. The links that call
// programs, the call entries with their sites, and copybook_files all stay, because ProgramCalls
// and SitePath need them.
void KeepOnlyProgramCalls(FileModel* file) {
  for (Program& program : file->programs) {
    // Swapping with an empty temporary gives the memory back, whereas clear() would keep the
    // capacity.
    std::vector<Unit>().swap(program.units);
    std::vector<int>().swap(program.roots);
    std::vector<NameView>().swap(program.link_programs);
    // The names the calls view (their targets, the literals of the names
    // they go through) move to a store of their own, each kept once; the
    // calls' entries follow their links to their new places.
    auto names = std::make_shared<NameStore>();
    // The keys view text in the program's old store, so that store must stay in place until all
    // names are moved. For this reason program.names is replaced last.
    std::unordered_map<std::string_view, NameView> kept;
    auto keep = [&](NameView name) {
      if (name.empty()) return name;
      auto [it, added] = kept.try_emplace(name);
      if (added) it->second = names->Keep(name);
      return it->second;
    };
    std::vector<Link> calls;
    // Holds the new place of each old link, -1 for a dropped one. For perform, call, perform, call
    // it becomes -1, 0, -1, 1, and an entry that pointed to link 3 points to 1 afterwards.
    std::vector<int> new_index(program.links.size(), -1);
    for (std::size_t l = 0; l < program.links.size(); ++l) {
      const Link& link = program.links[l];
      if (!CallsProgram(link.verb)) continue;
      new_index[l] = static_cast<int>(calls.size());
      Link& call = calls.emplace_back(link);
      call.to = keep(link.to);
      call.thru = NameView();
      // The units are gone, so an index into them would point at nothing; -1 marks it as absent.
      call.from = call.to_unit = call.thru_unit = -1;
    }
    for (trevica::ProgramCall& call : program.calls) {
      // Looks the old index up before anything else uses it. An index outside the old links is
      // left as it is.
      if (call.link >= 0 &&
          static_cast<std::size_t>(call.link) < new_index.size())
        call.link = new_index[static_cast<std::size_t>(call.link)];
      for (NameValue& value : call.values) {
        value.literal = keep(value.literal);
        value.program = keep(value.program);
      }
    }
    calls.shrink_to_fit();
    program.links = std::move(calls);
    program.names = std::move(names);
  }
  std::vector<CopyStatement>().swap(file->copybooks);
}

ProgramGraph BuildProgramGraph(const RunModel& run,
                               const std::vector<JclFile>& jcl) {
  return Builder(run, jcl).Build();
}

}  // namespace trevica
