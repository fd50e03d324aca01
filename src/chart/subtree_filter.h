// --root=NAME and --depth=N: the part of a run's model that the roots
// reach, which the charts, graphs and JSON then draw.
//
// Every unit named by a --root (without regard to case; PROG:NAME only in
// the program PROG) is a root at level 0. From a unit at level k:
// - a section's paragraphs are at level k;
// - the target of a link written in it at level k + 1: the unit it names,
//   for a THRU range every unit from |to| to |thru| in source order, for a
//   link to another program of the run (Program::link_programs) that
//   program's entry (or first root);
// each unit at its smallest level. With --depth=N, levels 0..N are kept; a
// kept unit whose links reach further gets Unit::cut, and those links are
// left out. Otherwise a program keeps its reached units and the links
// written in them; a program with none stays, empty. A paragraph whose
// section is not kept stands outside sections. The program's roots become
// its --root units, or, for a program only a call reaches, the unit the
// call enters.
#ifndef TREVICA_CHART_SUBTREE_FILTER_H_
#define TREVICA_CHART_SUBTREE_FILTER_H_

#include <string>
#include <vector>

#include "core/program_model.h"

namespace trevica {

class SubtreeFilter {
 public:
  // |roots| as typed (NAME or PROG:NAME); |depth| -1 for no limit.
  SubtreeFilter(std::vector<std::string> roots, int depth);

  // Whether it changes anything: some --root or a depth.
  bool active() const { return !roots_.empty() || depth_ >= 0; }

  // Keeps of |run| what the roots reach (the run's links to programs
  // already set). With no --root but a depth, the programs' own roots
  // stand for them.
  void Apply(RunModel* run);
  // The same for the programs of one file, as its chart draws them.
  void ApplyToFile(ReadingMode mode, FileModel* file);

  // The --root options, as typed, that named no unit of any run applied.
  std::vector<std::string> Unmatched() const;

 private:
  struct Root {
    std::string typed;
    std::string program;  // empty for any program
    std::string name;
    bool matched = false;
  };
  std::vector<Root> roots_;
  int depth_ = -1;
};

// The suffix of a node kept with its children cut.
constexpr const char* kCutSuffix = " ...";

}  // namespace trevica

#endif  // TREVICA_CHART_SUBTREE_FILTER_H_
