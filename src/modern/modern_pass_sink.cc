/*
 * Turns what a reading finds into the programs of a file, directly or by way of a recording. For a
 * recording, PieceEventRecorder appends events to a PieceEvents, which stores each name once and
 * refers to it by index. MergeStatements then folds repeated links, and TakeEvents plays the
 * result into a ProgramBuilder, shifting its lines by the piece's place in the file. Programs go
 * by an index that programs_ and finished_ share. Reset comes first, StartProgram yields the index
 * the other calls need, and Finish ends the file.
 */
#include "modern/modern_pass_sink.h"

#include <algorithm>

#include "core/names.h"

namespace trevica {

// Returns the index of |name| in names, adding it when new, or -1 when it is empty. The slots of
// table_ hold index + 1, so that 0 can mean a free slot.
int PieceEvents::Keep(std::string_view name) {
  if (name.empty()) return -1;
  // At most half the slots are in use, so a probe always meets a free one and ends. With 128 names
  // in 256 slots, (128 + 1) * 2 = 258 makes the table grow to 512. The size stays a power of two,
  // as the masking needs.
  if ((names.size() + 1) * 2 > table_.size()) {
    table_.assign(std::max<std::size_t>(256, table_.size() * 2), 0);
    const std::size_t mask = table_.size() - 1;
    for (std::size_t i = 0; i < names.size(); ++i) {
      std::size_t at = names[i].hash & mask;
      while (table_[at] != 0) at = (at + 1) & mask;
      table_[at] = static_cast<std::int32_t>(i) + 1;
    }
  }
  const std::uint32_t hash = AsciiNameHash(name);
  const std::size_t mask = table_.size() - 1;
  std::size_t at = hash & mask;
  for (; table_[at] != 0; at = (at + 1) & mask) {
    const int i = table_[at] - 1;
    if (names[static_cast<std::size_t>(i)].hash == hash && text_of(i) == name)
      return i;
  }
  const int i = static_cast<int>(names.size());
  table_[at] = i + 1;
  // The name's offset is the length of text before the append; after it, the entry would point
  // past its own characters.
  names.push_back({static_cast<std::uint32_t>(text.size()),
                   static_cast<std::uint32_t>(name.size()), hash});
  text.append(name);
  return i;
}

void PieceEvents::MergeStatements() {
  // A unit's statements are few: an equal one is looked for among the
  // last links kept since the unit's header, a bounded number of them
  // (the program's links merge whatever is left).
  constexpr std::size_t kLooks = 32;
  std::size_t kept = 0;
  std::size_t unit_start = 0;  // the first kept link of the current unit
  sites.clear();
  for (const Event& e : events) {
    if (e.kind != Kind::kLink) {
      events[kept++] = e;
      // Whatever is neither a link nor a flow event closes the search range, so a statement is
      // never counted for an earlier unit.
      if (e.kind != Kind::kFlow) unit_start = kept;
      continue;
    }
    bool merged = false;
    // Searches backwards from the newest kept event. Flow events met on the way are not merged but
    // do use up looks.
    for (std::size_t i = kept, looked = 0; i > unit_start && looked < kLooks;
         ++looked) {
      Event& before = events[--i];
      if (before.kind == Kind::kLink && before.verb == e.verb &&
          std::equal(before.name, before.name + kNames, e.name)) {
        before.count += e.count;
        // A merged call still keeps its own line. The index is that of the kept event, whose place
        // is final.
        if (CallsProgram(e.verb))
          sites.push_back({static_cast<std::uint32_t>(i), e.line});
        merged = true;
        break;
      }
    }
    if (merged) continue;
    if (CallsProgram(e.verb))
      sites.push_back({static_cast<std::uint32_t>(kept), e.line});
    events[kept++] = e;
  }
  events.resize(kept);
}

// Keeps a name and literal pair once for kValue and once for other ways. A literal that
// ProgramNameLiteral rejects is dropped before anything is stored. The hash kept is that of the
// text taken from the literal, not of the literal as written.
void PieceEvents::GiveValue(std::string_view name, std::string_view literal,
                            ValueVia via) {
  std::string_view text;
  if (name.empty() || !ProgramNameLiteral(literal, &text)) return;
  const Value v{Keep(name), Keep(literal), AsciiNameHash(text), via};
  if ((values.size() + 1) * 2 > given_.size()) {
    std::vector<std::uint64_t> table(
        std::max<std::size_t>(64, given_.size() * 2));
    for (std::uint64_t key : given_) {
      if (key == 0) continue;
      std::size_t at = (key * 0x9E3779B97F4A7C15ull >> 32) & (table.size() - 1);
      while (table[at] != 0) at = (at + 1) & (table.size() - 1);
      table[at] = key;
    }
    given_ = std::move(table);
  }
  // Packs both indices and the way into one number; the final + 1 keeps it from being 0, the mark
  // of a free slot. Name 0 with literal 1 by kValue gives 2^32 + (2 << 1) + 1 + 1 = 2^32 + 6.
  const std::uint64_t key = ((static_cast<std::uint64_t>(v.name + 1) << 32) |
                             (static_cast<std::uint64_t>(v.literal + 1) << 1) |
                             (via == ValueVia::kValue ? 1u : 0u)) +
                            1;
  const std::size_t mask = given_.size() - 1;
  // The upper half of the product is used because its low 32 bits depend on the literal and the
  // way alone, not on the name. The regrowing loop above must compute slots in the same way.
  std::size_t at = (key * 0x9E3779B97F4A7C15ull >> 32) & mask;
  for (; given_[at] != 0; at = (at + 1) & mask)
    if (given_[at] == key) return;
  given_[at] = key;
  values.push_back(v);
}

// Both tables keep their size for the next piece but must be zeroed along with names, as their
// entries are built from indices into it.
void PieceEvents::Clear() {
  first = last = 0;
  exit_lead[0] = exit_lead[1] = false;
  exit_end[0] = exit_end[1] = 0;
  last_line = 0;
  events.clear();
  sites.clear();
  values.clear();
  std::fill(given_.begin(), given_.end(), 0);
  names.clear();
  text.clear();
  std::fill(table_.begin(), table_.end(), 0);
}

// The program and section are ignored and 0 is returned, since real unit indices arise only in
// TakeEvents. The line is counted within the piece.
int PieceEventRecorder::AddUnit(int, int, UnitKind kind, std::string_view name,
                                std::uint64_t line) {
  PieceEvents::Event e;
  e.kind = kind == UnitKind::kSection ? PieceEvents::Kind::kSection
                                      : PieceEvents::Kind::kParagraph;
  e.line = static_cast<std::uint32_t>(line);
  e.name[PieceEvents::kTo] = out_->Keep(name);
  out_->events.push_back(e);
  return 0;
}

void PieceEventRecorder::AddLink(int, int, const WrittenTarget& target) {
  PieceEvents::Event e;
  e.kind = PieceEvents::Kind::kLink;
  e.verb = target.verb;
  e.line = static_cast<std::uint32_t>(target.line);
  e.name[PieceEvents::kTo] = out_->Keep(target.to);
  e.name[PieceEvents::kToOf] = out_->Keep(target.to_of);
  e.name[PieceEvents::kThru] = out_->Keep(target.thru);
  e.name[PieceEvents::kThruOf] = out_->Keep(target.thru_of);
  out_->events.push_back(e);
}

// Values go to a list of their own, so their order relative to the events is not kept.
void PieceEventRecorder::AddNameValue(int, std::string_view name,
                                      std::string_view literal, ValueVia via) {
  out_->GiveValue(name, literal, via);
}

void PieceEventRecorder::AddFlow(int, int, FlowFact fact,
                                 std::string_view name) {
  PieceEvents::Event e;
  e.kind = PieceEvents::Kind::kFlow;
  e.flow = fact;
  e.name[PieceEvents::kTo] = out_->Keep(name);
  out_->events.push_back(e);
}

// Only a pointer to |hidden| is stored, and it is read as late as Finish.
void FilePrograms::Reset(TextEncoding encoding, const HiddenNames& hidden) {
  encoding_ = encoding;
  hidden_ = &hidden;
  programs_.clear();
  finished_.clear();
}

void FilePrograms::SetEncoding(TextEncoding encoding) {
  encoding_ = encoding;
  for (ProgramBuilder& p : programs_) p.set_encoding(encoding);
}

// Both lists grow together, so that one index serves the builder and its finished model.
int FilePrograms::StartProgram(std::string_view name, std::uint64_t line) {
  programs_.emplace_back();
  programs_.back().Reset(name, encoding_);
  programs_.back().set_line(line);
  finished_.emplace_back();
  return static_cast<int>(programs_.size()) - 1;
}

int FilePrograms::AddUnit(int program, int section, UnitKind kind,
                          std::string_view name, std::uint64_t line,
                          int name_id) {
  return programs_[static_cast<std::size_t>(program)].AddUnit(kind, name, line,
                                                              section, name_id);
}

int FilePrograms::AddEntry(int program, int section, std::uint64_t line) {
  // A copy, so the name stays valid while AddUnit changes the builder it came from.
  const std::string entry = programs_[static_cast<std::size_t>(program)].name();
  return AddUnit(program, section, UnitKind::kEntry, entry, line, -1);
}

void FilePrograms::EndProgram(int program) {
  // Finish lets go of the builder's lists and tables.
  ProgramBuilder& builder = programs_[static_cast<std::size_t>(program)];
  // A large program is left for Finish, which can pass its runner on to the builder.
  if (!builder.IsLarge())
    builder.Finish(*hidden_,
                   &finished_[static_cast<std::size_t>(program)].emplace());
}

void FilePrograms::TakeEvents(const PieceEvents& events, std::uint64_t base,
                              int program, int* unit, int* section,
                              bool exit_before) {
  ProgramBuilder& builder = programs_[static_cast<std::size_t>(program)];
  // Each name of the piece is looked up once, when first needed.
  event_name_ids_.assign(events.names.size(), -1);
  auto id = [&](int name) {
    if (name < 0) return -1;
    int& known = event_name_ids_[static_cast<std::size_t>(name)];
    if (known < 0)
      known = builder.AsciiNameId(
          events.text_of(name),
          events.names[static_cast<std::size_t>(name)].hash);
    return known;
  };
  auto text = [&](int name) {
    return name < 0 ? std::string_view() : events.text_of(name);
  };
  bool before_header = true;
  // Runs parallel to the events and holds what AddLink returned for each link, for the call sites
  // below.
  event_statements_.assign(events.events.size(), 0);
  for (std::size_t k = 0; k < events.events.size(); ++k) {
    const PieceEvents::Event& e = events.events[k];
    const std::uint64_t line = base + e.line;
    const int* name = e.name;
    switch (e.kind) {
      case PieceEvents::Kind::kExitOnly:
        builder.MarkExitOnly(*unit);
        break;
      case PieceEvents::Kind::kSection:
      case PieceEvents::Kind::kParagraph: {
        const UnitKind kind = e.kind == PieceEvents::Kind::kSection
                                  ? UnitKind::kSection
                                  : UnitKind::kParagraph;
        // Only the first header ends the unit that was open before the piece, so |exit_before| is
        // used there, while *unit still names that unit. Without a header it has no effect.
        if (before_header && exit_before) builder.MarkExitOnly(*unit);
        before_header = false;
        *unit = AddUnit(program, *section, kind, text(name[PieceEvents::kTo]),
                        line, id(name[PieceEvents::kTo]));
        // Set after AddUnit, so a section header is itself added with the previous section, and
        // the paragraphs after it with the new one.
        if (kind == UnitKind::kSection) *section = *unit;
        break;
      }
      case PieceEvents::Kind::kLink: {
        const int ids[4] = {id(name[PieceEvents::kTo]),
                            id(name[PieceEvents::kToOf]),
                            id(name[PieceEvents::kThru]),
                            id(name[PieceEvents::kThruOf])};
        event_statements_[k] =
            builder.AddLink(*unit, e.verb, ids, text(name[PieceEvents::kTo]),
                            text(name[PieceEvents::kThru]), line, e.count);
        break;
      }
      case PieceEvents::Kind::kFlow:
        builder.AddFlowOf(*unit, e.flow, id(name[PieceEvents::kTo]));
        break;
    }
  }
  for (const PieceEvents::Value& v : events.values)
    builder.AddNameValue(text(v.name), text(v.literal),
                         events.names[static_cast<std::size_t>(v.name)].hash,
                         v.text_hash, v.via);
  // Has to follow the event loop, which fills event_statements_.
  for (const PieceEvents::Site& site : events.sites)
    builder.AddCallSite(event_statements_[site.event], base + site.line);
}

// Models come out in the order the programs were started; those EndProgram completed are just
// moved.
void FilePrograms::Finish(FileModel* file, const PartRunner& runner) {
  file->programs.resize(programs_.size());
  for (std::size_t i = 0; i < programs_.size(); ++i) {
    if (finished_[i])
      file->programs[i] = std::move(*finished_[i]);
    else
      programs_[i].Finish(*hidden_, &file->programs[i], runner);
  }
  // programs_ is not emptied here, so Reset must come before the next StartProgram or the two
  // lists would be out of step.
  finished_.clear();
}

}  // namespace trevica
