// Builds the model of one program as its source is read: units and links
// as they come, merged per statement; at the end the names are resolved
// and spelt, the hide list applied and the roots found.
#ifndef TREVICA_MODERN_MODERN_MODEL_BUILDER_H_
#define TREVICA_MODERN_MODERN_MODEL_BUILDER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/hide_filter.h"
#include "core/program_model.h"
#include "modern/data_name_values.h"
#include "util/worker_pool.h"

namespace trevica {

// The target of one PERFORM, SORT procedure, CALL or CICS statement as
// written: |to| [OF |to_of|] [THRU |thru| [OF |thru_of|]].
struct WrittenTarget {
  LinkVerb verb = LinkVerb::kPerform;
  std::string_view to;
  std::string_view to_of;
  std::string_view thru;
  std::string_view thru_of;
  std::uint64_t line = 0;
};

// What the reading finds of where control goes, besides the links: in a
// unit (the first ones), or of the whole program (from kApproximate).
enum class FlowFact : std::uint8_t {
  kStatement,    // a statement other than EXIT or CONTINUE
  kTransfer,     // an unconditional transfer at the unit's top level
  kExitProgram,  // EXIT PROGRAM there
  kExitSection,  // EXIT SECTION there
  kEntry,        // an ENTRY statement
  kSql,          // an EXEC SQL statement other than WHENEVER
  kStart,        // the first unit after a PROCEDURE DIVISION or DECLARATIVES
  kDeclarative,  // a unit of the DECLARATIVES
  kInvoked,      // a section header with a parameter list or RETURNING
  kSqlError,     // EXEC SQL WHENEVER SQLERROR, with its label if GO TO
  kSqlWarning,   // ... SQLWARNING
  kSqlNotFound,  // ... NOT FOUND
  kApproximate,  // the reading missed procedure text
  kExitReturns,  // a LINKAGE SECTION or PROCEDURE DIVISION USING
  kNested,       // the program is nested in another
};

// The hash a name whose bytes are all below 0x80 is looked up under
// (its ASCII letters in upper case), the same in either encoding.
std::uint32_t AsciiNameHash(std::string_view name);

class ProgramBuilder {
 public:
  void Reset(std::string_view name, TextEncoding encoding);
  void set_encoding(TextEncoding encoding) { encoding_ = encoding; }
  void set_line(std::uint64_t line) { program_.line = line; }

  // The id of the ASCII |name|, whose AsciiNameHash is |hash|, made when
  // it is new; names equal as SameName compares them have one id.
  int AsciiNameId(std::string_view name, std::uint32_t hash) {
    return NameId(name, &hash);
  }

  // Adds a unit; a paragraph belongs to |section| (-1 outside sections).
  // Returns its index. |name_id|, when not negative, is the id of |name|.
  int AddUnit(UnitKind kind, std::string_view name, std::uint64_t line,
              int section, int name_id = -1);
  const std::string& name() const { return program_.name; }
  int unit_count() const { return static_cast<int>(program_.units.size()); }
  const Unit& unit(int i) const {
    return program_.units[static_cast<std::size_t>(i)];
  }

  // A statement written in unit |from|; merged with an earlier one of the
  // same unit, verb and target.
  void AddLink(int from, const WrittenTarget& target);
  // The same for a statement whose names' ids are known: |ids| of its
  // to, to_of, thru and thru_of (-1 for none), |to| and |thru| as
  // written, and the |count| statements written alike that it stands for.
  // Returns the index of the statement it was merged into, whose calls'
  // lines AddCallSite then gives (the first one's too).
  std::size_t AddLink(int from, LinkVerb verb, const int (&ids)[4],
                      std::string_view to, std::string_view thru,
                      std::uint64_t line, std::uint32_t count);
  // One of the statements merged into |statement|, a call of a program,
  // stands on |line|; given in source order.
  void AddCallSite(std::size_t statement, std::uint64_t line) {
    sites_.push_back({statement, line});
  }

  // The body of unit |unit| is the single statement EXIT.
  void MarkExitOnly(int unit) {
    if (unit >= 0 && unit < unit_count())
      program_.units[static_cast<std::size_t>(unit)].exit_only = true;
  }
  // The program gives the data name |name| the literal |literal| (as
  // written, quotes and all) by |via|: what a CALL or CICS link through
  // the name reaches (modern/data_name_values.h). Only a literal that
  // ProgramNameLiteral accepts counts.
  void AddNameValue(std::string_view name, std::string_view literal,
                    ValueVia via);
  // The same for an ASCII name and literal text of the AsciiNameHash
  // |name_hash| and |text_hash|.
  void AddNameValue(std::string_view name, std::string_view literal,
                    std::uint32_t name_hash, std::uint32_t text_hash,
                    ValueVia via);
  // What the reading found of where control goes in unit |unit| (or the
  // whole program); |name| is a WHENEVER's label, empty for none.
  void AddFlow(int unit, FlowFact fact, std::string_view name) {
    AddFlowOf(unit, fact, NameId(name));
  }
  // The same with the label's id (-1 for none).
  void AddFlowOf(int unit, FlowFact fact, int name_id);

  // More statements than are worth finishing on one thread.
  bool IsLarge() const { return statement_count_ > kBlock; }

  // Resolves and spells the targets, leaves out what |hidden| names and
  // finds the roots; moves the program to |out|. The links are made in
  // parts that |runner| may run at the same time.
  void Finish(const HiddenNames& hidden, Program* out,
              const PartRunner& runner = {});

 private:
  // A statement as merged: its unit, verb and the ids of its names (-1
  // for none).
  struct StatementKey {
    int from, verb, to, to_of, thru, thru_of;
    bool operator==(const StatementKey&) const = default;
  };
  // A statement as merged, until Finish makes its link: the names are
  // kept once, in names_, and spelt only then.
  struct Statement {
    StatementKey key;
    std::uint32_t count = 1;
    std::uint64_t line = 0;
  };
  // A name as SameName compares names, with the units that have it.
  // Its bytes are kept in texts_.
  struct Name {
    NameView key;  // the name as AppendNameKey writes it
    std::uint32_t hash = 0;
    int first_unit = -1;  // of the units with this name, in order
    int last_unit = -1;
    bool written = false;  // a statement wrote it
    NameView spelling;     // as the first statement that wrote it did
  };
  // The id of |name|, made when it is new; -1 for an empty name. |hash|,
  // when given, is AsciiNameHash of an ASCII |name|.
  int NameId(std::string_view name, const std::uint32_t* hash = nullptr);
  int Resolve(int name, int of, int section) const;
  // Leaves out the units |hidden| names, the links written in them and
  // the links to them or to any name it holds.
  void LeaveOutHidden(const HiddenNames& hidden);
  void FindRoots(Program* program) const;
  // Makes each ALTER's link leave from the paragraph it alters, merged
  // with the links equal to it then.
  void LinkAlteredParagraphs();
  static std::size_t Hash(const StatementKey& key);
  // The spelling every link to the name |id| has.
  std::string_view Spelling(int id) const;
  // The statements that follow are written in unit |from|.
  void StatementsFrom(int from);
  // Merges the statement of |key| into an equal one of unit |from|, or
  // keeps it as a new one.
  std::size_t AddStatement(const StatementKey& key, std::string_view to,
                           std::string_view thru, std::uint64_t line,
                           std::uint32_t count);
  // Makes Program::calls: one per statement that calls a program, with
  // its sites and, through a data name, the literals given to the name.
  void MakeCalls(const std::vector<int>& call_statements);
  // Puts every link not yet in merged_ there.
  void HashLinks();
  // The link of |key| in merged_, or -1.
  int FindMerged(const StatementKey& key) const;

  TextEncoding encoding_ = TextEncoding::kCp932;
  Program program_;
  // Per link, in blocks of kBlock: no block is more than full, and
  // Finish lets each go once its links are made.
  static constexpr std::size_t kBlockShift = 12;
  static constexpr std::size_t kBlock = std::size_t{1} << kBlockShift;
  Statement& At(std::size_t i) {
    return blocks_[i >> kBlockShift][i & (kBlock - 1)];
  }
  const Statement& At(std::size_t i) const {
    return blocks_[i >> kBlockShift][i & (kBlock - 1)];
  }
  std::vector<std::vector<Statement>> blocks_;
  std::size_t statement_count_ = 0;
  std::vector<int> merged_;  // open addressing: link + 1, or 0
  std::size_t hashed_ = 0;   // links [0, hashed_) are in merged_
  // The links of the unit that statements were last added to, while they
  // are few and it is a unit no statement was added to before: then they
  // are all of its links, and merged_ is not needed to find them.
  static constexpr std::size_t kRecent = 16;
  int recent_from_ = -1;
  int last_from_ = -1;  // the highest unit that had statements
  bool recent_all_ = false;
  std::vector<int> recent_;
  // Open addressing: a name's hash and its id + 1, or 0.
  struct NameSlot {
    std::uint32_t hash = 0;
    int id = 0;
  };
  std::vector<NameSlot> name_table_;
  std::vector<Name> names_;
  // Shared by the copies of a builder (a pass is copied when a file is
  // read both ways), which keep names in it alike.
  std::shared_ptr<NameStore> texts_ = std::make_shared<NameStore>();
  std::vector<int> next_unit_;  // per unit: the next of its name
  // Of the flow, what is the program's own.
  bool approximate_ = false;
  bool exit_returns_ = false;
  // The SQL WHENEVER labels, as their handlers will be (SqlHandler), with
  // the name's id for |to_unit|; per condition, the one in force or -1.
  std::vector<SqlHandler> sql_handlers_;
  int sql_in_force_[3] = {-1, -1, -1};
  std::string key_;
  // The literals given to data names; their bytes are kept in texts_.
  DataNameValues values_;
  // Every statement that calls a program, by its merged statement's index,
  // in source order.
  struct SiteRecord {
    std::size_t statement = 0;
    std::uint64_t line = 0;
  };
  std::vector<SiteRecord> sites_;
};

}  // namespace trevica

#endif  // TREVICA_MODERN_MODERN_MODEL_BUILDER_H_
