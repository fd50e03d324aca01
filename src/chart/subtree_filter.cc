/*
 * Cuts the programs of a run down to the units that lie within a given number of links from chosen
 * roots. Apply finds the roots and then uses Reach in a fixed order: AddRoot queues units at level
 * 0, Spread gives each reachable unit its smallest level, and Keep picks the links that stay and
 * rebuilds every program with new unit numbers. Levels are shared across the run, since a link can
 * lead into another program or file. A negative depth means no limit, and without typed roots each
 * program's own roots are used.
 */
#include "chart/subtree_filter.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "core/names.h"
#include "core/program_links.h"
#include "textio/utf8_to_cp932.h"

namespace trevica {

namespace {

// Greater than any real level, so the first visit to a unit always lowers it.
constexpr int kUnreached = INT_MAX;

// A unit of the run: its file, program and index.
struct Place {
  int file = 0;
  int program = 0;
  int unit = 0;
};

// What a link reaches: the units |first| to |last| of one program, none
// for a callee without a unit.
struct Target {
  // Both ends are included; a single unit has |first| equal to |last|.
  bool none = true;
  int file = 0;
  int program = 0;
  int first = 0;
  int last = 0;
  // The key of a range of more than one unit in its program; 0 for none.
  std::uint64_t RangeKey() const {
    // Packs both ends into one number: units 2 to 5 give 2 * 2^32 + 5 + 1 = 8589934598. The
    // program is not part of the key, so keys may be compared only within one program.
    return last > first ? (static_cast<std::uint64_t>(first) << 32 |
                           static_cast<std::uint32_t>(last)) +
                              1
                        : 0;
  }
};

// The names of |typed| (UTF-8 as typed) in a file of |encoding|.
bool NamesTyped(std::string_view name, const std::string& typed,
                TextEncoding encoding) {
  if (SameName(name, typed, encoding)) return true;
  // Outside CP932 the typed bytes are the only form to try. In a CP932 file the converted form is
  // tried as well, unless converting changed nothing.
  if (encoding != TextEncoding::kCp932) return false;
  std::string cp932;
  Utf8ToCp932(typed, &cp932);
  return cp932 != typed && SameName(name, cp932, encoding);
}

// Holds the run by reference and changes it only in Keep. Until then unit numbers must stay as
// they were at construction, because every table here is indexed by them.
class Reach {
 public:
  Reach(RunModel* run, int depth) : run_(*run), depth_(depth) {
    levels_.resize(run_.files.size());
    for (std::size_t f = 0; f < run_.files.size(); ++f) {
      const FileModel& file = run_.files[f];
      levels_[f].resize(file.programs.size());
      for (std::size_t p = 0; p < file.programs.size(); ++p)
        levels_[f][p].assign(file.programs[p].units.size(), kUnreached);
    }
  }

  // The links written in each unit, in order, per file and program.
  void IndexLinks() {
    links_of_.resize(run_.files.size());
    for (std::size_t f = 0; f < run_.files.size(); ++f) {
      const FileModel& file = run_.files[f];
      links_of_[f].resize(file.programs.size());
      for (std::size_t p = 0; p < file.programs.size(); ++p) {
        const Program& program = file.programs[p];
        std::vector<std::vector<int>>& of = links_of_[f][p];
        of.resize(program.units.size());
        for (std::size_t l = 0; l < program.links.size(); ++l) {
          // A link that starts in no unit of the program is left out, so nothing is reached
          // through it.
          const int from = program.links[l].from;
          if (from >= 0 && from < static_cast<int>(program.units.size()))
            of[static_cast<std::size_t>(from)].push_back(static_cast<int>(l));
        }
      }
    }
  }

  // Roots all start at level 0, so their order in the queue does not affect the levels. Adding a
  // unit twice does nothing.
  void AddRoot(Place at) { Visit(at, 0, true); }

  // Every level, smallest first: a section's paragraphs at its own level
  // (to the front), a link's targets one further (to the back).
  void Spread() {
    // This is a breadth-first walk with steps of length 0 and 1. If a section is at level 1, its
    // paragraphs are at level 1 too, and what they perform is at level 2 at most.
    const ProgramIndex index(run_);
    IndexLinks();
    std::vector<std::vector<std::unordered_set<std::uint64_t>>> ranges_met(
        run_.files.size());
    std::vector<std::vector<std::vector<char>>> done(run_.files.size());
    for (std::size_t f = 0; f < run_.files.size(); ++f) {
      ranges_met[f].resize(run_.files[f].programs.size());
      done[f].resize(run_.files[f].programs.size());
      for (std::size_t p = 0; p < run_.files[f].programs.size(); ++p)
        done[f][p].assign(run_.files[f].programs[p].units.size(), 0);
    }
    while (!queue_.empty()) {
      const Place at = queue_.front();
      queue_.pop_front();
      // Taken off the queue first at its smallest level (the queue's
      // levels never fall); a later entry for it has nothing new.
      char& taken =
          done[static_cast<std::size_t>(at.file)][static_cast<std::size_t>(
              at.program)][static_cast<std::size_t>(at.unit)];
      if (taken) continue;
      taken = 1;
      const Program& program = ProgramOf(at);
      const int level = Level(at);
      const Unit& unit = program.units[static_cast<std::size_t>(at.unit)];
      // Relies on a section's paragraphs standing directly after it: the loop ends at the first
      // unit that belongs elsewhere.
      if (unit.kind == UnitKind::kSection)
        for (std::size_t u = static_cast<std::size_t>(at.unit) + 1;
             u < program.units.size() && program.units[u].section == at.unit;
             ++u)
          Visit({at.file, at.program, static_cast<int>(u)}, level, true);
      // A unit at the limit stays, but its links are not followed. The test comes after the
      // section step because paragraphs share their section's level: depth 0 keeps a root section
      // together with its paragraphs.
      if (depth_ >= 0 && level == depth_) continue;
      for (int l : links_of_[static_cast<std::size_t>(at.file)]
                            [static_cast<std::size_t>(at.program)]
                            [static_cast<std::size_t>(at.unit)]) {
        const Target to =
            TargetOf(at, program, static_cast<std::size_t>(l), index);
        if (to.none) continue;
        // A range met before was met at a level no higher: its units
        // have their levels already.
        if (const std::uint64_t key = to.RangeKey();
            key != 0 && !ranges_met[static_cast<std::size_t>(to.file)]
                                   [static_cast<std::size_t>(to.program)]
                                       .insert(key)
                                       .second)
          continue;
        for (int u = to.first; u <= to.last; ++u)
          Visit({to.file, to.program, u}, level + 1, false);
      }
    }
  }

  // Keeps what was reached in every program; |root_units| per file and
  // program are the --root units, in source order.
  void Keep(const std::vector<std::vector<std::vector<int>>>& root_units) {
    const ProgramIndex index(run_);
    // The unit a call from a kept unit enters, per program.
    std::vector<std::vector<int>> entered(run_.files.size());
    // -1 stands for a program that no kept call enters.
    for (std::size_t f = 0; f < run_.files.size(); ++f)
      entered[f].assign(run_.files[f].programs.size(), -1);
    std::vector<std::vector<std::vector<char>>> keep_link(run_.files.size());
    for (std::size_t f = 0; f < run_.files.size(); ++f) {
      FileModel& file = run_.files[f];
      keep_link[f].resize(file.programs.size());
      for (std::size_t p = 0; p < file.programs.size(); ++p) {
        Program& program = file.programs[p];
        keep_link[f][p].assign(program.links.size(), 0);
        // Whether every unit of a range is kept, per range met.
        std::unordered_map<std::uint64_t, bool> range_kept;
        for (std::size_t l = 0; l < program.links.size(); ++l) {
          const Link& link = program.links[l];
          const Place from{static_cast<int>(f), static_cast<int>(p), link.from};
          // The bounds are tested first, since Kept uses link.from as an index.
          if (link.from < 0 ||
              link.from >= static_cast<int>(program.units.size()) ||
              !Kept(from))
            continue;
          const Target to = TargetOf(from, program, l, index);
          // Stays true for a unit target when there is no depth limit, because Spread has then
          // reached everything the links of a kept unit lead to.
          bool all = true;
          // With depth 2, a unit at level 1 keeps such a call and a unit at level 2 loses it.
          if (to.none) {
            // A callee without a unit stands one level below.
            all = depth_ < 0 || Level(from) < depth_;
          } else if (depth_ >= 0) {
            // The answer is remembered because many links may name the same range. One map per
            // calling program is enough: a target in another program is a single entry unit, whose
            // key is 0.
            const std::uint64_t key = to.RangeKey();
            auto known = key != 0 ? range_kept.find(key) : range_kept.end();
            if (known != range_kept.end()) {
              all = known->second;
            } else {
              for (int u = to.first; u <= to.last && all; ++u)
                all = Kept({to.file, to.program, u});
              if (key != 0) range_kept.emplace(key, all);
            }
          }
          // A link goes as a whole if even one unit of its target is not kept, and its unit is
          // marked as cut. A unit at the limit can still keep a link: with depth 1 and a root that
          // calls B and C, a link from B to C stays, since C has level 1 by the shorter way.
          if (!all) {
            program.units[static_cast<std::size_t>(link.from)].cut = true;
            continue;
          }
          keep_link[f][p][l] = 1;
          if (CallsProgram(link.verb) && !to.none &&
              (to.file != static_cast<int>(f) ||
               to.program != static_cast<int>(p))) {
            int& unit = entered[static_cast<std::size_t>(to.file)]
                               [static_cast<std::size_t>(to.program)];
            // The first kept call from another program wins, in the order of files, programs and
            // links.
            if (unit < 0) unit = to.first;
          }
        }
      }
    }
    // A second pass, begun only when the links of all programs have been judged: Rebuild gives
    // units new numbers, while the levels and link targets used above rely on the old ones.
    for (std::size_t f = 0; f < run_.files.size(); ++f) {
      FileModel& file = run_.files[f];
      for (std::size_t p = 0; p < file.programs.size(); ++p) {
        std::vector<int> roots = root_units[f][p];
        // A program without a chosen root is drawn from the unit by which it was entered. One that
        // has neither ends up with no roots.
        if (roots.empty() && entered[f][p] >= 0) roots.push_back(entered[f][p]);
        Rebuild(&file.programs[p], levels_[f][p], keep_link[f][p], roots);
      }
    }
  }

 private:
  Program& ProgramOf(Place at) {
    return run_.files[static_cast<std::size_t>(at.file)]
        .programs[static_cast<std::size_t>(at.program)];
  }
  // Returns a reference so that Visit can lower the level in place. |at| must name an existing
  // unit.
  int& Level(Place at) {
    return levels_[static_cast<std::size_t>(at.file)][static_cast<std::size_t>(
        at.program)][static_cast<std::size_t>(at.unit)];
  }
  // Rebuild drops units by this same rule. The two must agree, or a kept link could point to a
  // unit that is gone.
  bool Kept(Place at) {
    const int level = Level(at);
    return level != kUnreached && (depth_ < 0 || level <= depth_);
  }

  // Queues a unit only when its level falls. This also ends the walk on recursion, since coming
  // back to a unit never gives it a lower level. A unit may be queued twice; Spread skips the
  // later entry.
  void Visit(Place at, int level, bool front) {
    int& known = Level(at);
    if (known <= level) return;
    known = level;
    if (front)
      queue_.push_front(at);
    else
      queue_.push_back(at);
  }

  // The units link |l| of |program| (at |from|) reaches.
  static Target TargetOf(Place from, const Program& program, std::size_t l,
                         const ProgramIndex& index) {
    Target target;
    const Link& link = program.links[l];
    const int units = static_cast<int>(program.units.size());
    // A called program found in the run comes before the link's own unit number. If it is not
    // found, or has no entry unit, the unit number below decides.
    if (const NameView reached = program.link_program(l); !reached.empty()) {
      if (const ProgramRef* callee = index.FindProgram(reached);
          callee && callee->entry >= 0) {
        target = {false, callee->file, callee->program, callee->entry,
                  callee->entry};
        return target;
      }
    }
    if (link.to_unit < 0 || link.to_unit >= units) return target;
    int last = link.to_unit;
    // A THRU end that is missing, out of range or not after the start is ignored: 4 thru 7 gives
    // units 4 to 7, but 4 thru 3 gives unit 4 alone.
    if (link.thru_unit > link.to_unit && link.thru_unit < units)
      last = link.thru_unit;
    target = {false, from.file, from.program, link.to_unit, last};
    return target;
  }

  // Leaves in |program| the kept units and links, numbered anew.
  void Rebuild(Program* program, const std::vector<int>& levels,
               const std::vector<char>& keep_link,
               const std::vector<int>& roots) {
    // Old number to new, -1 for a dropped unit: if unit 1 of four goes, 0, 2 and 3 become 0, 1 and
    // 2.
    std::vector<int> renumbered(program->units.size(), -1);
    std::vector<Unit> units;
    for (std::size_t u = 0; u < program->units.size(); ++u) {
      if (levels[u] == kUnreached || (depth_ >= 0 && levels[u] > depth_))
        continue;
      renumbered[u] = static_cast<int>(units.size());
      units.push_back(std::move(program->units[u]));
    }
    auto renumber = [&](int u) {
      return u < 0 || u >= static_cast<int>(renumbered.size())
                 ? -1
                 : renumbered[static_cast<std::size_t>(u)];
    };
    // A paragraph reached on its own, without its section, gets -1 here and so stands outside any
    // section.
    for (Unit& unit : units) unit.section = renumber(unit.section);
    std::vector<Link> links;
    std::vector<NameView> link_programs;
    for (std::size_t l = 0; l < program->links.size(); ++l) {
      if (!keep_link[l]) continue;
      Link link = program->links[l];
      link.from = renumber(link.from);
      link.to_unit = renumber(link.to_unit);
      link.thru_unit = renumber(link.thru_unit);
      links.push_back(link);
      // link_programs is either empty or runs parallel to the links, so each kept link adds its
      // item, looked up by the old link number.
      if (!program->link_programs.empty())
        link_programs.push_back(program->link_program(l));
    }
    program->roots.clear();
    for (int r : roots)
      if (renumber(r) >= 0) program->roots.push_back(renumber(r));
    // Replaced last, as the loops above still read the old lists.
    program->units = std::move(units);
    program->links = std::move(links);
    program->link_programs = std::move(link_programs);
  }

  RunModel& run_;
  int depth_;
  // By file, program and unit: the smallest level found so far.
  std::vector<std::vector<std::vector<int>>> levels_;
  // By file, program and unit: the indexes of the links written there.
  std::vector<std::vector<std::vector<std::vector<int>>>> links_of_;
  // Lower levels stand in front; at any time it holds at most two neighbouring levels.
  std::deque<Place> queue_;
};

}  // namespace

SubtreeFilter::SubtreeFilter(std::vector<std::string> roots, int depth)
    : depth_(depth) {
  for (std::string& typed : roots) {
    Root root;
    root.typed = std::move(typed);
    // "MAIN:INIT" gives the program MAIN and the name INIT, while "INIT" alone leaves the program
    // empty and is looked for in every program. Only the first colon splits.
    const std::size_t colon = root.typed.find(':');
    if (colon != std::string::npos) {
      root.program = root.typed.substr(0, colon);
      root.name = root.typed.substr(colon + 1);
    } else {
      root.name = root.typed;
    }
    roots_.push_back(std::move(root));
  }
}

void SubtreeFilter::Apply(RunModel* run) {
  // With neither roots nor a depth the run is left untouched.
  if (roots_.empty() && depth_ < 0) return;
  Reach reach(run, depth_);
  std::vector<std::vector<std::vector<int>>> root_units(run->files.size());
  for (std::size_t f = 0; f < run->files.size(); ++f) {
    const FileModel& file = run->files[f];
    root_units[f].resize(file.programs.size());
    for (std::size_t p = 0; p < file.programs.size(); ++p) {
      const Program& program = file.programs[p];
      std::vector<int>& found = root_units[f][p];
      if (roots_.empty()) {
        found = program.roots;
      } else {
        for (Root& root : roots_) {
          // The part before the colon may name either the program or its source file; the root is
          // passed over here only when it names neither.
          if (!root.program.empty() &&
              !(program.has_name &&
                NamesTyped(program.name, root.program, file.encoding)) &&
              !SameName(SourceBaseName(file.source), root.program,
                        TextEncoding::kUtf8))
            continue;
          for (std::size_t u = 0; u < program.units.size(); ++u) {
            if (!NamesTyped(program.units[u].name, root.name, file.encoding))
              continue;
            // Never reset, so that the flag covers all the files when ApplyToFile is called for
            // one after another.
            root.matched = true;
            found.push_back(static_cast<int>(u));
          }
        }
        // Two typed roots can name the same unit. Sorting restores the source order that Keep
        // expects and brings doubles together for removal.
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
      }
      for (int u : found)
        reach.AddRoot({static_cast<int>(f), static_cast<int>(p), u});
    }
  }
  reach.Spread();
  reach.Keep(root_units);
}

void SubtreeFilter::ApplyToFile(ReadingMode mode, FileModel* file) {
  if (roots_.empty() && depth_ < 0) return;
  RunModel run;
  run.mode = mode;
  // The run holds this file alone, so calls are followed only among its own programs. The model is
  // moved in and back out rather than copied.
  run.files.push_back(std::move(*file));
  LinkProgramsOfRun(&run);
  Apply(&run);
  *file = std::move(run.files.front());
}

// Gives the roots as typed, with any program part. It is meaningful only once every file has been
// through the filter, since a root not met yet is listed too.
std::vector<std::string> SubtreeFilter::Unmatched() const {
  std::vector<std::string> unmatched;
  for (const Root& root : roots_)
    if (!root.matched) unmatched.push_back(root.typed);
  return unmatched;
}

}  // namespace trevica
