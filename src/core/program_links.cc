/*
 * Finds the program of the run that a literal callee names and stores that program's name beside
 * the call. ProgramIndex lists the programs in programs_, and its two maps hold positions in that
 * list: by_key_ for callees, by_name_ for names already stored. LinkProgramsOfRun builds the index
 * over the whole run before it links anything, so a call can name a program of a later file.
 */
#include "core/program_links.h"

#include "core/names.h"

namespace trevica {

std::string_view SourceBaseName(std::string_view path) {
  std::size_t slash = path.find_last_of("/\\");
  std::string_view base =
      slash == std::string_view::npos ? path : path.substr(slash + 1);
  // "dir/PayCalc.cbl" gives "PayCalc" and "A.B.CBL" gives "A.B"; a name whose only dot comes
  // first, such as ".cbl", is kept whole rather than made empty.
  std::size_t dot = base.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? base : base.substr(0, dot);
}

ProgramIndex::ProgramIndex(const RunModel& run) {
  const bool modern = run.mode == ReadingMode::kModern;
  for (std::size_t f = 0; f < run.files.size(); ++f) {
    const FileModel& file = run.files[f];
    for (std::size_t p = 0; p < file.programs.size(); ++p) {
      const Program& program = file.programs[p];
      ProgramRef ref;
      ref.file = static_cast<int>(f);
      ref.program = static_cast<int>(p);
      // In legacy mode all programs of one file share this name, so by_name_ leads to the first of
      // them.
      ref.name = modern && program.has_name
                     ? program.name
                     : std::string(SourceBaseName(file.source));
      if (modern) {
        for (std::size_t u = 0; u < program.units.size() && ref.entry < 0; ++u)
          if (program.units[u].kind == UnitKind::kEntry)
            ref.entry = static_cast<int>(u);
      }
      if (ref.entry < 0 && !program.roots.empty())
        ref.entry = program.roots.front();
      int index = static_cast<int>(programs_.size());
      programs_.push_back(ref);
      // emplace leaves an existing entry alone, which is what makes the first program win a
      // repeated name.
      by_name_.emplace(ref.name, index);
      if (modern && program.has_name)
        by_key_.emplace(NameKey(program.name, file.encoding), index);
    }
  }
  // The base names after every PROGRAM-ID, so that a PROGRAM-ID wins; a
  // file's base name stands for its first program.
  for (std::size_t i = 0; i < programs_.size(); ++i) {
    const ProgramRef& ref = programs_[i];
    if (ref.program != 0) continue;
    const FileModel& file = run.files[static_cast<std::size_t>(ref.file)];
    by_key_.emplace(NameKey(SourceBaseName(file.source), file.encoding),
                    static_cast<int>(i));
  }
}

const ProgramRef* ProgramIndex::FindCallee(std::string_view callee,
                                           TextEncoding encoding) const {
  // An empty literal names no program, not even one whose name is empty.
  std::string_view text;
  if (!LiteralText(callee, &text) || text.empty()) return nullptr;
  auto it = by_key_.find(NameKey(text, encoding));
  return it == by_key_.end() ? nullptr
                             : &programs_[static_cast<std::size_t>(it->second)];
}

const ProgramRef* ProgramIndex::FindProgram(std::string_view name) const {
  auto it = by_name_.find(std::string(name));
  return it == by_name_.end()
             ? nullptr
             : &programs_[static_cast<std::size_t>(it->second)];
}

void LinkProgramsOfRun(RunModel* run) {
  const ProgramIndex index(*run);
  for (FileModel& file : run->files) {
    for (Program& program : file.programs) {
      // Drops earlier results and gives each link an empty name, so the skipped ones need no
      // further step.
      program.link_programs.assign(program.links.size(), NameView());
      for (std::size_t i = 0; i < program.links.size(); ++i) {
        const Link& link = program.links[i];
        if (!CallsProgram(link.verb)) continue;
        // The index and its strings end with this function, so the view stored comes from the
        // program's own names.
        if (const ProgramRef* ref = index.FindCallee(link.to, file.encoding))
          program.link_programs[i] = program.names->Keep(ref->name);
      }
      for (ProgramCall& call : program.calls) {
        for (NameValue& value : call.values) {
          const ProgramRef* ref =
              index.FindCallee(value.literal, file.encoding);
          // Written even when nothing is found, to clear a name left from before.
          value.program = ref ? program.names->Keep(ref->name) : NameView();
        }
      }
    }
  }
}

}  // namespace trevica
