#include "modern/modern_model_builder.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include "core/names.h"
#include "core/program_expansion.h"
#include "core/program_flow.h"

namespace trevica {

namespace {

// The index of the name of |hidden| that names |name|, or -1.
int HiddenIndex(std::string_view name, const HiddenNames& hidden,
                TextEncoding encoding) {
  if (name.empty()) return -1;
  for (std::size_t i = 0; i < hidden.names.size(); ++i)
    if (SameName(name, hidden.names[i], encoding)) return static_cast<int>(i);
  return -1;
}

// The node a unit's statements belong to for finding roots: a paragraph's
// section, or the unit itself.
int OwnerNode(const Program& program, int unit) {
  const Unit& u = program.units[static_cast<std::size_t>(unit)];
  return u.kind == UnitKind::kParagraph && u.section >= 0 ? u.section : unit;
}

bool CanBeRoot(const Unit& u) {
  return u.kind != UnitKind::kParagraph || u.section < 0;
}

// The units that can be roots and that the node |from| [THRU |thru|]
// runs: a section stands for itself alone, and a paragraph of a section
// (or a range of them) for its section, whose code it is.
void RootsOfNode(const Program& program, int from, int thru,
                 std::vector<int>* units) {
  units->clear();
  const auto& all = program.units;
  switch (ShapeOfNode(program, from, thru)) {
    case NodeShape::kNone:
      return;
    case NodeShape::kSections:
      for (int u = from; u <= thru; ++u)
        if (all[static_cast<std::size_t>(u)].kind == UnitKind::kSection)
          units->push_back(u);
      return;
    case NodeShape::kParagraphs: {
      const int section = all[static_cast<std::size_t>(from)].section;
      if (section >= 0) {
        // Paragraphs of one section: the section is what runs.
        units->push_back(section);
        return;
      }
      for (int u = from; u <= thru; ++u) {
        const Unit& p = all[static_cast<std::size_t>(u)];
        if (p.kind == UnitKind::kParagraph && p.section < 0)
          units->push_back(u);
      }
      return;
    }
    case NodeShape::kOne:
      units->push_back(OwnerNode(program, from));
      return;
  }
}

// Makes room for one more element of |v|, eight times as much when it is
// full (but never more than |most|): a large program's lists are then
// copied less often (a copy costs the fresh pages it writes), and a small
// program, of which a file may hold thousands, keeps small lists.
template <typename T>
void RoomForOneMore(
    std::vector<T>* v,
    std::size_t most = std::numeric_limits<std::size_t>::max()) {
  if (v->size() == v->capacity())
    v->reserve(std::min(most, std::max<std::size_t>(8, v->capacity() * 8)));
}

// Lets go of |v|'s storage (v = {} would assign an empty list and keep
// the storage).
template <typename T>
void LetGo(std::vector<T>* v) {
  std::vector<T>().swap(*v);
}

}  // namespace

void ProgramBuilder::Reset(std::string_view name, TextEncoding encoding) {
  encoding_ = encoding;
  program_ = Program();
  program_.name = std::string(name);
  program_.has_name = true;
  blocks_.clear();
  statement_count_ = 0;
  merged_.clear();
  hashed_ = 0;
  recent_from_ = last_from_ = -1;
  recent_all_ = false;
  recent_.clear();
  name_table_.clear();
  names_.clear();
  texts_ = std::make_shared<NameStore>();
  next_unit_.clear();
  values_.Clear();
  sites_.clear();
  approximate_ = false;
  exit_returns_ = false;
  sql_handlers_.clear();
  std::fill(std::begin(sql_in_force_), std::end(sql_in_force_), -1);
}

void ProgramBuilder::AddFlowOf(int unit, FlowFact fact, int name_id) {
  switch (fact) {
    case FlowFact::kApproximate:
      approximate_ = true;
      return;
    case FlowFact::kExitReturns:
    case FlowFact::kNested:
      exit_returns_ = true;
      return;
    default:
      break;
  }
  if (unit < 0 || unit >= unit_count()) return;
  std::uint16_t& flow = program_.units[static_cast<std::size_t>(unit)].flow;
  switch (fact) {
    case FlowFact::kStatement:
      flow |= UnitFlow::kStatements;
      break;
    case FlowFact::kTransfer:
      flow |= UnitFlow::kTransfers;
      break;
    case FlowFact::kExitProgram:
      flow |= UnitFlow::kExitProgram;
      break;
    case FlowFact::kExitSection:
      flow |= UnitFlow::kExitSection;
      break;
    case FlowFact::kEntry:
      // What stands before the ENTRY is not where the entry's flow goes.
      flow = static_cast<std::uint16_t>(
          (flow & ~(UnitFlow::kTransfers | UnitFlow::kExitProgram |
                    UnitFlow::kExitSection)) |
          UnitFlow::kEntry);
      break;
    case FlowFact::kSql:
      flow |= UnitFlow::kSql;
      for (int h : sql_in_force_)
        if (h >= 0) {
          SqlHandler& handler = sql_handlers_[static_cast<std::size_t>(h)];
          handler.last = std::max(handler.last, unit);
        }
      break;
    case FlowFact::kStart:
      flow |= UnitFlow::kStart;
      break;
    case FlowFact::kDeclarative:
      flow |= UnitFlow::kDeclarative;
      break;
    case FlowFact::kInvoked:
      flow |= UnitFlow::kInvoked;
      break;
    case FlowFact::kSqlError:
    case FlowFact::kSqlWarning:
    case FlowFact::kSqlNotFound: {
      int& in_force = sql_in_force_[static_cast<int>(fact) -
                                    static_cast<int>(FlowFact::kSqlError)];
      if (name_id < 0) {
        in_force = -1;
        break;
      }
      if (in_force >= 0) {
        const SqlHandler& h = sql_handlers_[static_cast<std::size_t>(in_force)];
        // The same label again in the same unit changes nothing.
        if (h.to_unit == name_id && h.first == unit) break;
      }
      in_force = static_cast<int>(sql_handlers_.size());
      RoomForOneMore(&sql_handlers_);
      sql_handlers_.push_back({name_id, unit, unit});
      break;
    }
    default:
      break;
  }
}

// An ASCII name has the same key in either encoding.
std::uint32_t AsciiNameHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (NameKeyBytes bytes(name, TextEncoding::kUtf8); !bytes.done();)
    hash = (hash ^ static_cast<unsigned char>(bytes.Next())) * 16777619u;
  return hash;
}

namespace {

// |key| is the key of the ASCII |name|.
bool IsKeyOf(std::string_view key, std::string_view name) {
  if (key.size() != name.size()) return false;
  NameKeyBytes bytes(name, TextEncoding::kUtf8);
  for (char k : key)
    if (k != bytes.Next()) return false;
  return true;
}

}  // namespace

int ProgramBuilder::NameId(std::string_view name,
                           const std::uint32_t* known_hash) {
  if (name.empty()) return -1;
  std::uint32_t hash = 2166136261u;
  if (known_hash != nullptr) {
    hash = *known_hash;
  } else {
    // The key, a byte for each byte of the name, hashed as it is written.
    key_.resize(name.size());
    char* key = key_.data();
    for (NameKeyBytes bytes(name, encoding_); !bytes.done(); ++key) {
      *key = bytes.Next();
      hash = (hash ^ static_cast<unsigned char>(*key)) * 16777619u;
    }
  }
  if ((names_.size() + 1) * 2 > name_table_.size()) {
    std::vector<NameSlot> table(
        std::max<std::size_t>(16, name_table_.size() * 2));
    const std::size_t mask = table.size() - 1;
    for (std::size_t id = 0; id < names_.size(); ++id) {
      std::size_t at = names_[id].hash & mask;
      while (table[at].id != 0) at = (at + 1) & mask;
      table[at] = {names_[id].hash, static_cast<int>(id) + 1};
    }
    name_table_ = std::move(table);
  }
  const std::size_t mask = name_table_.size() - 1;
  std::size_t at = hash & mask;
  for (; name_table_[at].id != 0; at = (at + 1) & mask) {
    // The hash in the table tells most names apart without their keys.
    if (name_table_[at].hash != hash) continue;
    const int id = name_table_[at].id - 1;
    const NameView key = names_[static_cast<std::size_t>(id)].key;
    if (known_hash != nullptr ? IsKeyOf(key, name) : key == key_) return id;
  }
  const int id = static_cast<int>(names_.size());
  name_table_[at] = {hash, id + 1};
  if (known_hash != nullptr) {
    // Not made above.
    key_.clear();
    AppendNameKey(name, encoding_, &key_);
  }
  RoomForOneMore(&names_);
  Name& n = names_.emplace_back();
  n.key = texts_->Keep(key_);
  n.hash = hash;
  return id;
}

int ProgramBuilder::AddUnit(UnitKind kind, std::string_view name,
                            std::uint64_t line, int section, int name_id) {
  Unit unit;
  unit.kind = kind;
  unit.name = std::string(name);
  unit.line = line;
  unit.section = kind == UnitKind::kParagraph ? section : -1;
  RoomForOneMore(&program_.units);
  program_.units.push_back(std::move(unit));
  const int u = unit_count() - 1;
  RoomForOneMore(&next_unit_);
  next_unit_.push_back(-1);
  // A PERFORM names sections and paragraphs only: the entry unit, named
  // after its program, is never a target.
  const int id = kind == UnitKind::kEntry ? -1
                 : name_id >= 0           ? name_id
                                          : NameId(name);
  if (id >= 0) {
    Name& n = names_[static_cast<std::size_t>(id)];
    if (n.last_unit >= 0)
      next_unit_[static_cast<std::size_t>(n.last_unit)] = u;
    else
      n.first_unit = u;
    n.last_unit = u;
  }
  return u;
}

std::size_t ProgramBuilder::Hash(const StatementKey& k) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull;
  for (int v : {k.from, k.verb, k.to, k.to_of, k.thru, k.thru_of}) {
    h ^= static_cast<std::uint32_t>(v);
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
  }
  return static_cast<std::size_t>(h);
}

void ProgramBuilder::HashLinks() {
  const std::size_t links = statement_count_;
  if (merged_.empty() || (links + 1) * 2 > merged_.size()) {
    std::size_t size = std::max<std::size_t>(16, merged_.size());
    while ((links + 1) * 2 > size) size *= 2;
    merged_.assign(size, 0);
    hashed_ = 0;
  }
  const std::size_t mask = merged_.size() - 1;
  for (; hashed_ < links; ++hashed_) {
    std::size_t at = Hash(At(hashed_).key) & mask;
    while (merged_[at] != 0) at = (at + 1) & mask;
    merged_[at] = static_cast<int>(hashed_) + 1;
  }
}

int ProgramBuilder::FindMerged(const StatementKey& key) const {
  const std::size_t mask = merged_.size() - 1;
  for (std::size_t at = Hash(key) & mask; merged_[at] != 0;
       at = (at + 1) & mask) {
    const int link = merged_[at] - 1;
    if (At(static_cast<std::size_t>(link)).key == key) return link;
  }
  return -1;
}

void ProgramBuilder::StatementsFrom(int from) {
  if (from == recent_from_) return;
  recent_from_ = from;
  recent_.clear();
  recent_all_ = from > last_from_;
  last_from_ = std::max(last_from_, from);
}

void ProgramBuilder::AddLink(int from, const WrittenTarget& target) {
  StatementsFrom(from);
  const int verb = static_cast<int>(target.verb);
  if (recent_all_ && target.to_of.empty() && target.thru_of.empty()) {
    // The same statement as one before, written alike: the same bytes
    // are the same name.
    for (int i : recent_) {
      Statement& st = At(static_cast<std::size_t>(i));
      const StatementKey& k = st.key;
      if (k.verb != verb || k.to_of >= 0 || k.thru_of >= 0 || k.to < 0)
        continue;
      if (names_[static_cast<std::size_t>(k.to)].spelling != target.to)
        continue;
      if (k.thru < 0 ? !target.thru.empty()
                     : names_[static_cast<std::size_t>(k.thru)].spelling !=
                           target.thru)
        continue;
      ++st.count;
      if (CallsProgram(target.verb))
        AddCallSite(static_cast<std::size_t>(i), target.line);
      return;
    }
  }
  const StatementKey key{from,
                         verb,
                         NameId(target.to),
                         NameId(target.to_of),
                         NameId(target.thru),
                         NameId(target.thru_of)};
  const std::size_t index =
      AddStatement(key, target.to, target.thru, target.line, 1);
  if (CallsProgram(target.verb)) AddCallSite(index, target.line);
}

std::size_t ProgramBuilder::AddLink(int from, LinkVerb verb,
                                    const int (&ids)[4], std::string_view to,
                                    std::string_view thru, std::uint64_t line,
                                    std::uint32_t count) {
  StatementsFrom(from);
  return AddStatement({from, static_cast<int>(verb), ids[0], ids[1], ids[2],
                       ids[3]},
                      to, thru, line, count);
}

std::size_t ProgramBuilder::AddStatement(const StatementKey& key,
                                         std::string_view to,
                                         std::string_view thru,
                                         std::uint64_t line,
                                         std::uint32_t count) {
  if (recent_all_ && recent_.size() >= kRecent) recent_all_ = false;
  int found = -1;
  if (recent_all_) {
    for (int i : recent_)
      if (At(static_cast<std::size_t>(i)).key == key) found = i;
  } else {
    HashLinks();
    found = FindMerged(key);
  }
  if (found >= 0) {
    At(static_cast<std::size_t>(found)).count += count;
    return static_cast<std::size_t>(found);
  }
  const int index = static_cast<int>(statement_count_);
  if (recent_all_) recent_.push_back(index);
  Statement st;
  st.key = key;
  st.line = line;
  st.count = count;
  if ((statement_count_ & (kBlock - 1)) == 0) {
    // The first block grows as the program's statements come; a program
    // that fills it will fill the next ones too.
    blocks_.emplace_back();
    if (blocks_.size() > 1) blocks_.back().reserve(kBlock);
  }
  RoomForOneMore(&blocks_.back(), kBlock);
  blocks_.back().push_back(st);
  ++statement_count_;
  if (!recent_all_) HashLinks();
  // The spelling of a name no unit has: as first written.
  auto written = [this](int id, std::string_view text) {
    if (id < 0) return;
    Name& n = names_[static_cast<std::size_t>(id)];
    if (!n.written) {
      n.written = true;
      n.spelling = texts_->Keep(text);
    }
  };
  written(key.to, to);
  written(key.thru, thru);
  return static_cast<std::size_t>(index);
}

void ProgramBuilder::AddNameValue(std::string_view name,
                                  std::string_view literal, ValueVia via) {
  std::string_view text;
  if (name.empty() || !ProgramNameLiteral(literal, &text)) return;
  values_.Give(name, literal, text,
               DataNameValues::KeyOf(NameKeyHash(name, encoding_),
                                     NameKeyHash(text, encoding_)),
               via, encoding_, texts_.get());
}

void ProgramBuilder::AddNameValue(std::string_view name,
                                  std::string_view literal,
                                  std::uint32_t name_hash,
                                  std::uint32_t text_hash, ValueVia via) {
  std::string_view text;
  if (name.empty() || !ProgramNameLiteral(literal, &text)) return;
  values_.Give(name, literal, text, DataNameValues::KeyOf(name_hash, text_hash),
               via, encoding_, texts_.get());
}

void ProgramBuilder::MakeCalls(const std::vector<int>& call_statements) {
  std::vector<ProgramCall>& calls = program_.calls;
  calls.clear();
  calls.resize(call_statements.size());
  // The call of each statement that calls a program, + 1; 0 for others.
  std::vector<std::uint32_t> call_of_statement;
  if (!calls.empty())
    call_of_statement.assign(static_cast<std::size_t>(call_statements.back()) +
                                 1,
                             0);
  // The data name each call goes through; empty for none.
  std::vector<std::string_view> through(call_statements.size());
  for (std::size_t c = 0; c < call_statements.size(); ++c) {
    ProgramCall& call = calls[c];
    call.link = call_statements[c];
    call_of_statement[static_cast<std::size_t>(call.link)] =
        static_cast<std::uint32_t>(c) + 1;
    const Link& link = program_.links[static_cast<std::size_t>(call.link)];
    call.through_name =
        !link.to.empty() && link.to.find_first_of("'\"") == NameView::npos;
    if (call.through_name) through[c] = link.to;
  }
  std::vector<std::vector<NameValue>> values =
      values_.ValuesOf(through, encoding_, program_.names.get());
  for (std::size_t c = 0; c < values.size(); ++c)
    calls[c].values = std::move(values[c]);
  // The sites, a run per call in the order of the calls, each run in the
  // order the statements came.
  for (const SiteRecord& site : sites_)
    ++calls[call_of_statement[site.statement] - 1].site_count;
  std::uint32_t first = 0;
  for (ProgramCall& call : calls) {
    call.first_site = first;
    first += call.site_count;
    call.site_count = 0;
  }
  program_.call_sites.assign(first, CallSite());
  for (const SiteRecord& site : sites_) {
    ProgramCall& call = calls[call_of_statement[site.statement] - 1];
    program_.call_sites[call.first_site + call.site_count++].line = site.line;
  }
  values_.Clear();
  LetGo(&sites_);
}

std::string_view ProgramBuilder::Spelling(int id) const {
  const Name& n = names_[static_cast<std::size_t>(id)];
  if (n.first_unit >= 0) return unit(n.first_unit).name;
  return n.spelling;
}

int ProgramBuilder::Resolve(int name, int of, int section) const {
  if (name < 0) return -1;
  const int first = names_[static_cast<std::size_t>(name)].first_unit;
  if (first < 0) return -1;
  auto next = [&](int u) { return next_unit_[static_cast<std::size_t>(u)]; };
  if (of >= 0) {
    for (int s = names_[static_cast<std::size_t>(of)].first_unit; s >= 0;
         s = next(s)) {
      if (unit(s).kind != UnitKind::kSection) continue;
      for (int u = first; u >= 0; u = next(u))
        if (unit(u).kind == UnitKind::kParagraph && unit(u).section == s)
          return u;
    }
    return -1;
  }
  if (section >= 0)
    for (int u = first; u >= 0; u = next(u))
      if (unit(u).kind == UnitKind::kParagraph && unit(u).section == section)
        return u;
  return first;
}

void ProgramBuilder::Finish(const HiddenNames& hidden, Program* out,
                            const PartRunner& runner) {
  // Every link to one name spells it the same way: as at its header, or
  // else as first written, kept once for all the links to it.
  LetGo(&merged_);
  hashed_ = 0;
  LetGo(&recent_);
  LetGo(&name_table_);
  std::vector<NameView> kept(names_.size());
  for (std::size_t id = 0; id < names_.size(); ++id)
    if (names_[id].written)
      kept[id] = program_.names->Keep(Spelling(static_cast<int>(id)));
  // Names of other ids are other names, so the same bytes are kept once.
  program_.names_kept_once = true;
  // The links are made here, a block of statements at a time, each block
  // let go once its links are made.
  std::vector<Link>& made = program_.links;
  made.clear();
  const std::size_t count = statement_count_;
  made.reserve(count);
  // The storage's pages are first written by the parts, so that the cost
  // of bringing in fresh memory is shared out too; the links are then
  // made in it.
  {
    char* storage = reinterpret_cast<char*>(made.data());
    const std::size_t bytes = count * sizeof(Link);
    constexpr std::size_t kPartBytes = std::size_t{1} << 20;
    RunParts(runner, (bytes + kPartBytes - 1) / kPartBytes,
             [&](std::size_t part) {
               const std::size_t at = part * kPartBytes;
               std::memset(storage + at, 0, std::min(kPartBytes, bytes - at));
             });
  }
  made.resize(count);
  // The statements that call a program.
  std::vector<int> call_statements;
  for (std::size_t i = 0; i < count; ++i)
    if (CallsProgram(static_cast<LinkVerb>(At(i).key.verb)))
      call_statements.push_back(static_cast<int>(i));
  RunParts(runner, blocks_.size(), [&](std::size_t block) {
    const std::size_t end = std::min(count, (block + 1) << kBlockShift);
    for (std::size_t i = block << kBlockShift; i < end; ++i) {
      const Statement& st = At(i);
      const StatementKey& key = st.key;
      Link& link = made[i];
      link.from = key.from;
      link.verb = static_cast<LinkVerb>(key.verb);
      link.line = st.line;
      link.count = st.count;
      if (key.to >= 0) link.to = kept[static_cast<std::size_t>(key.to)];
      if (key.thru >= 0) link.thru = kept[static_cast<std::size_t>(key.thru)];
      if (!CallsProgram(link.verb)) {
        int section = OwnerNode(program_, link.from);
        if (unit(section).kind != UnitKind::kSection) section = -1;
        link.to_unit = Resolve(key.to, key.to_of, section);
        if (key.thru >= 0)
          link.thru_unit = Resolve(key.thru, key.thru_of, section);
        // An ALTER's THRU holds the paragraph it alters, which
        // LinkAlteredParagraphs makes the link's |from|.
        if (link.verb == LinkVerb::kAlter) link.thru = NameView();
      }
    }
    LetGo(&blocks_[block]);
  });
  LetGo(&blocks_);
  statement_count_ = 0;
  MakeCalls(call_statements);
  LinkAlteredParagraphs();
  for (SqlHandler& h : sql_handlers_) {
    int section = OwnerNode(program_, h.first);
    if (unit(section).kind != UnitKind::kSection) section = -1;
    h.to_unit = Resolve(h.to_unit, -1, section);
  }
  program_.sql_handlers = std::move(sql_handlers_);
  sql_handlers_.clear();
  program_.flow_exact = !approximate_;
  program_.exit_program_returns = exit_returns_;
  // Where control goes is found on the whole program, before the hide
  // list takes units out of what is shown. Without a hide list the roots
  // are found on the same program: the two may run at the same time,
  // each writing fields of its own.
  program_.roots.clear();
  if (hidden.empty() && program_.links.size() > kBlock) {
    RunParts(runner, 2, [this](std::size_t part) {
      if (part == 0)
        FindFlow(&program_);
      else
        FindRoots(&program_);
    });
  } else {
    FindFlow(&program_);
    if (!hidden.empty()) LeaveOutHidden(hidden);
    FindRoots(&program_);
  }
  // The names were needed to the last link; the merging tables were let
  // go above.
  LetGo(&names_);
  texts_ = std::make_shared<NameStore>();
  LetGo(&next_unit_);
  *out = std::move(program_);
  program_ = Program();
}

void ProgramBuilder::LinkAlteredParagraphs() {
  std::vector<Link>& links = program_.links;
  bool any = false;
  for (Link& link : links) {
    if (link.verb != LinkVerb::kAlter) continue;
    any = true;
    if (link.thru_unit >= 0)
      link.from = link.thru_unit;
    else
      approximate_ = true;  // the altered paragraph is no unit
    link.thru_unit = -1;
  }
  if (!any) return;
  // ALTERs of one paragraph to one target written in different units are
  // one link now. The names are kept once: the same target has the same
  // bytes.
  std::map<std::pair<int, const char*>, std::size_t> seen;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < links.size(); ++i) {
    Link& link = links[i];
    if (link.verb == LinkVerb::kAlter) {
      auto [at, fresh] = seen.insert({{link.from, link.to.data()}, kept});
      if (!fresh) {
        links[at->second].count += link.count;
        continue;
      }
    }
    if (kept != i) links[kept] = std::move(link);
    ++kept;
  }
  links.resize(kept);
}

void ProgramBuilder::LeaveOutHidden(const HiddenNames& hidden) {
  // The hide list: a unit it names (a section with its paragraphs, never
  // the entry of the program), the links written in it and the links to
  // it or to any name it holds are left out. A name without quotes that
  // no unit has also names a called program written with either quote,
  // as a user types it where a shell takes the quotes away; a range
  // "A THRU B" names the links PERFORM A THRU B.
  std::vector<int> new_index(program_.units.size(), -1);
  std::vector<char> gone(program_.units.size(), 0);
  std::vector<char> names_unit(hidden.names.size(), 0);
  for (int u = 0; u < unit_count(); ++u) {
    const Unit& x = unit(u);
    const int h = HiddenIndex(x.name, hidden, encoding_);
    if (h >= 0) names_unit[static_cast<std::size_t>(h)] = 1;
    const bool named = x.kind != UnitKind::kEntry && h >= 0;
    if (named) hidden.NoteMatched(static_cast<std::size_t>(h));
    gone[static_cast<std::size_t>(u)] =
        named || (x.kind == UnitKind::kParagraph && x.section >= 0 &&
                  gone[static_cast<std::size_t>(x.section)]);
  }
  // Whether |name| is hidden as a link's target, noted when it is.
  auto target_hidden = [&](std::string_view name) {
    int h = HiddenIndex(name, hidden, encoding_);
    std::string_view text;
    if (h < 0 && LiteralText(name, &text)) {
      h = HiddenIndex(text, hidden, encoding_);
      std::string_view quoted;
      if (h >= 0 &&
          (names_unit[static_cast<std::size_t>(h)] ||
           LiteralText(hidden.names[static_cast<std::size_t>(h)], &quoted)))
        h = -1;
    }
    if (h >= 0) hidden.NoteMatched(static_cast<std::size_t>(h));
    return h >= 0;
  };
  auto range_hidden = [&](const Link& link) {
    if (link.thru.empty()) return false;
    for (std::size_t r = 0; r < hidden.ranges.size(); ++r) {
      if (SameName(link.to, hidden.ranges[r].from, encoding_) &&
          SameName(link.thru, hidden.ranges[r].thru, encoding_)) {
        hidden.NoteMatched(hidden.names.size() + r);
        return true;
      }
    }
    return false;
  };
  // Kept units and links move to the front of their lists.
  std::vector<Unit>& units = program_.units;
  std::size_t kept_units = 0;
  for (std::size_t u = 0; u < units.size(); ++u) {
    if (gone[u]) continue;
    new_index[u] = static_cast<int>(kept_units);
    Unit& x = units[u];
    if (x.section >= 0)
      x.section = new_index[static_cast<std::size_t>(x.section)];
    if (kept_units != u) units[kept_units] = std::move(x);
    ++kept_units;
  }
  units.resize(kept_units);
  auto is_gone = [&](int u) {
    return u >= 0 && gone[static_cast<std::size_t>(u)];
  };
  std::vector<Link>& links = program_.links;
  std::vector<ProgramCall>& calls = program_.calls;
  std::size_t kept_links = 0, kept_calls = 0, next_call = 0;
  for (std::size_t i = 0; i < links.size(); ++i) {
    Link& link = links[i];
    const bool has_call = next_call < calls.size() &&
                          calls[next_call].link == static_cast<int>(i);
    if (is_gone(link.from) || is_gone(link.to_unit) ||
        is_gone(link.thru_unit) || target_hidden(link.to) ||
        target_hidden(link.thru) || range_hidden(link)) {
      if (has_call) ++next_call;
      continue;
    }
    if (has_call) {
      ProgramCall& call = calls[next_call++];
      call.link = static_cast<int>(kept_links);
      if (kept_calls + 1 != next_call) calls[kept_calls] = std::move(call);
      ++kept_calls;
    }
    link.from = new_index[static_cast<std::size_t>(link.from)];
    if (link.to_unit >= 0)
      link.to_unit = new_index[static_cast<std::size_t>(link.to_unit)];
    if (link.thru_unit >= 0)
      link.thru_unit = new_index[static_cast<std::size_t>(link.thru_unit)];
    if (kept_links != i) links[kept_links] = std::move(link);
    ++kept_links;
  }
  links.resize(kept_links);
  if (links.capacity() > links.size()) links.shrink_to_fit();
  calls.resize(kept_calls);
  // The sites of the calls kept, still in the order of the calls.
  std::uint32_t kept_sites = 0;
  for (ProgramCall& call : calls) {
    std::copy_n(program_.call_sites.begin() + call.first_site, call.site_count,
                program_.call_sites.begin() + kept_sites);
    call.first_site = kept_sites;
    kept_sites += call.site_count;
  }
  program_.call_sites.resize(kept_sites);
}

void ProgramBuilder::FindRoots(Program* program) const {
  const std::size_t n = program->units.size();
  std::vector<char> performed(n, 0);
  std::vector<int> units;
  // A range of sections, or of paragraphs outside sections, performs
  // the units of its kind from its first to its last: the ranges are
  // marked at their ends and the units counted over once, after.
  std::vector<int> section_ranges(n + 1, 0);
  std::vector<int> paragraph_ranges(n + 1, 0);
  auto mark = [](std::vector<int>* ranges, int from, int thru, int owner) {
    // Unit |owner| performing itself does not count.
    auto add = [&](int a, int b) {
      if (a > b) return;
      ++(*ranges)[static_cast<std::size_t>(a)];
      --(*ranges)[static_cast<std::size_t>(b) + 1];
    };
    if (owner < from || owner > thru) {
      add(from, thru);
    } else {
      add(from, owner - 1);
      add(owner + 1, thru);
    }
  };
  // Each unit's node, at hand for every link.
  std::vector<int> owners(n);
  for (std::size_t u = 0; u < n; ++u)
    owners[u] = OwnerNode(*program, static_cast<int>(u));
  auto owner_of = [&](int u) {
    return u >= 0 && static_cast<std::size_t>(u) < n
               ? owners[static_cast<std::size_t>(u)]
               : u;
  };
  for (const Link& link : program->links) {
    if (CallsProgram(link.verb) || link.to_unit < 0) continue;
    const int from = link.to_unit, thru = link.thru_unit;
    const int owner = owner_of(link.from);
    if (thru < 0 && static_cast<std::size_t>(from) < n) {
      // One unit: its node is what runs.
      const int u = owners[static_cast<std::size_t>(from)];
      if (u != owner) performed[static_cast<std::size_t>(u)] = 1;
      continue;
    }
    const NodeShape shape = ShapeOfNode(*program, from, thru);
    if (shape == NodeShape::kSections) {
      mark(&section_ranges, from, thru, owner);
      continue;
    }
    if (shape == NodeShape::kParagraphs &&
        program->units[static_cast<std::size_t>(from)].section < 0) {
      mark(&paragraph_ranges, from, thru, owner);
      continue;
    }
    RootsOfNode(*program, from, thru, &units);
    // Performing a paragraph of a section (PERFORM S010-10 THRU S010-EX)
    // runs the section's code: the section is performed too.
    for (int u : units)
      if (u != owner) performed[static_cast<std::size_t>(u)] = 1;
  }
  long in_sections = 0, in_paragraphs = 0;  // ranges over unit u
  for (std::size_t u = 0; u < n; ++u) {
    in_sections += section_ranges[u];
    in_paragraphs += paragraph_ranges[u];
    const Unit& x = program->units[u];
    if ((in_sections != 0 && x.kind == UnitKind::kSection) ||
        (in_paragraphs != 0 && x.kind == UnitKind::kParagraph && x.section < 0))
      performed[u] = 1;
  }
  std::vector<int> roots;
  for (std::size_t u = 0; u < n; ++u) {
    const Unit& x = program->units[u];
    if (x.kind == UnitKind::kEntry || (CanBeRoot(x) && !performed[u]))
      roots.push_back(static_cast<int>(u));
  }

  // Whatever the roots do not reach (a cycle nothing else performs)
  // becomes a root in its turn, in source order.
  NodeExpander expander(*program);
  std::vector<char> reached(n, 0);
  // Nodes met: one flag per unit for a unit alone, a set for THRU ranges.
  std::vector<char> seen_alone(n, 0);
  std::set<std::pair<int, int>> seen_ranges;
  auto first_time = [&](int from, int thru) {
    if (thru >= 0) return seen_ranges.insert({from, thru}).second;
    if (from < 0 || static_cast<std::size_t>(from) >= n)
      return seen_ranges.insert({from, thru}).second;
    char& seen = seen_alone[static_cast<std::size_t>(from)];
    if (seen) return false;
    seen = 1;
    return true;
  };
  std::deque<std::pair<int, int>> queue;
  std::vector<int> node_units;
  auto reach = [&](int from, int thru) {
    if (!first_time(from, thru)) return;
    queue.push_back({from, thru});
    while (!queue.empty()) {
      auto [f, t] = queue.front();
      queue.pop_front();
      // Every unit of the node, paragraphs of a section included: a
      // section is covered once all of its code is. What the units'
      // links reach, in whatever order: only whether is asked here, so
      // the links of a unit reached before are not read again.
      UnitsOfNode(*program, f, t, &node_units);
      for (int u : node_units) {
        char& was = reached[static_cast<std::size_t>(u)];
        if (was) continue;
        was = 1;
        expander.ForEachLinkOf(u, [&](int i) {
          const Link& link = program->links[static_cast<std::size_t>(i)];
          if (CallsProgram(link.verb) || link.to_unit < 0) return;
          if (first_time(link.to_unit, link.thru_unit))
            queue.push_back({link.to_unit, link.thru_unit});
        });
      }
    }
  };
  for (int r : roots) reach(r, -1);
  // A section counts as reached when every one of its units that performs
  // or calls anything was reached, through the section or its paragraphs.
  auto covered = [&](std::size_t section) {
    UnitsOfNode(*program, static_cast<int>(section), -1, &units);
    bool any = false;
    for (int v : units) {
      auto k = static_cast<std::size_t>(v);
      if (expander.HasLinks(v) && !reached[k]) return false;
      any = any || reached[k];
    }
    return any;
  };
  for (std::size_t u = 0; u < n; ++u) {
    if (reached[u] || !CanBeRoot(program->units[u])) continue;
    if (program->units[u].kind == UnitKind::kSection && covered(u)) continue;
    roots.push_back(static_cast<int>(u));
    reach(static_cast<int>(u), -1);
  }
  std::sort(roots.begin(), roots.end());
  program->roots = std::move(roots);
}

}  // namespace trevica
