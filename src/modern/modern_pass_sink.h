// Where the --modern recognition (modern/modern_pass.h) hands the headers
// and statements it finds: the interface, and its two sinks. The file's
// programs build the model; a piece's events, recorded on a worker, are
// taken later by the reading in order in their place.
#ifndef TREVICA_MODERN_MODERN_PASS_SINK_H_
#define TREVICA_MODERN_MODERN_PASS_SINK_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/hide_filter.h"
#include "core/program_model.h"
#include "modern/modern_model_builder.h"

namespace trevica {

// What the recognition finds, in file order. A program, unit or section
// is an index the sink gives out.
class PassSink {
 public:
  // A program named |name| starts, its PROGRAM-ID on |line|.
  virtual int StartProgram(std::string_view name, std::uint64_t line) = 0;
  // A section or paragraph header in |program|, within |section| (or -1).
  virtual int AddUnit(int program, int section, UnitKind kind,
                      std::string_view name, std::uint64_t line) = 0;
  // The first statement of |program| stands before any header: it opens
  // the program's entry, named after the program.
  virtual int AddEntry(int program, int section, std::uint64_t line) = 0;
  virtual void AddLink(int program, int unit, const WrittenTarget& target) = 0;
  // The body of |unit| is the single statement EXIT.
  virtual void MarkExitOnly(int program, int unit) = 0;
  // |program| gives the data name |name| the literal |literal| (as
  // written) by |via| (modern/data_name_values.h).
  virtual void AddNameValue(int program, std::string_view name,
                            std::string_view literal, ValueVia via) = 0;
  // What the statements show of where control goes (see FlowFact).
  virtual void AddFlow(int program, int unit, FlowFact fact,
                       std::string_view name) = 0;
  // Nothing more is written in |program|.
  virtual void EndProgram(int program) = 0;
  // The structure around the statements changes here: a program,
  // division or DECLARATIVES boundary.
  virtual void Boundary() = 0;

 protected:
  ~PassSink() = default;
};

// What the tokens of a piece do from the end of its first sentence to the
// end of a later one, read by a worker on the assumption that the piece
// starts amid the statements of a unit: the headers and statements met,
// in order. The reading in order takes them instead of the tokens between
// when it finds itself in that state at the first sentence's end.
struct PieceEvents {
  // kExitOnly: the body of the unit before is the single statement EXIT.
  enum class Kind : std::uint8_t {
    kSection,
    kParagraph,
    kLink,
    kExitOnly,
    kFlow
  };
  // The names of a statement's target, or of a unit at [0].
  enum Name { kTo, kToOf, kThru, kThruOf, kNames };
  struct Event {
    Kind kind = Kind::kLink;
    LinkVerb verb = LinkVerb::kPerform;
    FlowFact flow = FlowFact::kStatement;  // of a kFlow, whose name is kTo
    std::uint32_t line = 0;                // from 1 at the piece's first line
    std::int32_t name[kNames] = {-1, -1, -1, -1};  // in |names|; -1 for none
    std::uint32_t count = 1;                       // statements, for a link
  };
  // A name the events write, kept once however often they write it.
  struct NameText {
    std::uint32_t at = 0;  // in |text|
    std::uint32_t size = 0;
    std::uint32_t hash = 0;  // AsciiNameHash
  };
  // A statement of a call of a program, every one of them: the event it
  // was merged into (its own, or an equal one before it) and its line, in
  // the order of the lines.
  struct Site {
    std::uint32_t event = 0;
    std::uint32_t line = 0;
  };
  // A literal given to a data name, each once, in the order first given:
  // their indices in |names|. Apart from the events, as they change
  // nothing about the units and links.
  struct Value {
    std::int32_t name = -1;
    std::int32_t literal = -1;
    std::uint32_t text_hash = 0;  // AsciiNameHash of the literal's text
    ValueVia via = ValueVia::kMove;
  };
  // Tokens [0, first) are read before the events and [last, end) after
  // them; none of it holds when |first| == |last|.
  std::size_t first = 0;
  std::size_t last = 0;
  std::uint32_t last_line = 0;  // of the period before token |last|
  // Whether a body is the single statement EXIT, for each way the piece
  // may begin (just past a header, [0], or past EXIT and its period,
  // [1]): the body of the unit it begins amid, when a header follows
  // (exit_lead), and how far the last unit's body is EXIT alone at the
  // events' end (ModernPass's step, exit_end).
  bool exit_lead[2] = {false, false};
  std::uint8_t exit_end[2] = {0, 0};
  std::vector<Event> events;
  std::vector<Site> sites;  // once MergeStatements has run
  std::vector<Value> values;
  std::vector<NameText> names;
  std::string text;

  bool empty() const { return first == last; }
  std::string_view text_of(int name) const {
    const NameText& n = names[static_cast<std::size_t>(name)];
    return std::string_view(text.data() + n.at, n.size);
  }
  // The index of |name| in |names|, kept there when it is new; -1 for an
  // empty name. The names of a piece recognised on a worker are ASCII.
  int Keep(std::string_view name);
  // Counts each statement into an equal one before it in the same unit
  // (the same verb and names), as the program's links will merge them,
  // keeping the line of each call of a program in |sites|.
  void MergeStatements();
  // |name| is given |literal| by |via| (kept in |values| when new, and
  // only a literal that ProgramNameLiteral accepts).
  void GiveValue(std::string_view name, std::string_view literal, ValueVia via);
  void Clear();

 private:
  std::vector<std::int32_t> table_;  // open addressing: name index + 1, or 0
  // The keys of |values| (name, literal and via, + 1), open addressing.
  std::vector<std::uint64_t> given_;
};

// The sink of a worker's scratch recognition: the headers and statements
// a pass amid a unit meets become |out|'s events, up to the first
// boundary. Only those can be met: the programs and units are the ones
// the events will be taken into.
class PieceEventRecorder final : public PassSink {
 public:
  explicit PieceEventRecorder(PieceEvents* out) : out_(out) {}
  bool bounded() const { return bounded_; }

  int StartProgram(std::string_view, std::uint64_t) override { return 0; }
  int AddUnit(int program, int section, UnitKind kind, std::string_view name,
              std::uint64_t line) override;
  int AddEntry(int, int, std::uint64_t) override { return 0; }
  void AddLink(int program, int unit, const WrittenTarget& target) override;
  void MarkExitOnly(int, int) override {
    PieceEvents::Event e;
    e.kind = PieceEvents::Kind::kExitOnly;
    out_->events.push_back(e);
  }
  void AddNameValue(int program, std::string_view name,
                    std::string_view literal, ValueVia via) override;
  void AddFlow(int program, int unit, FlowFact fact,
               std::string_view name) override;
  void EndProgram(int) override {}
  void Boundary() override { bounded_ = true; }

 private:
  PieceEvents* out_;
  bool bounded_ = false;
};

// The programs of a file, in the order they start. A program of a few
// statements is finished at its END PROGRAM, and its builder let go: a
// file may hold thousands of them. A larger one is finished at the end of
// the file, where its links are made on several threads.
class FilePrograms final : public PassSink {
 public:
  // Ready for a new file; |hidden| is the hide list, which must outlive
  // the reading.
  void Reset(TextEncoding encoding, const HiddenNames& hidden);
  // Names are compared in |encoding| from now on.
  void SetEncoding(TextEncoding encoding);

  int StartProgram(std::string_view name, std::uint64_t line) override;
  int AddUnit(int program, int section, UnitKind kind, std::string_view name,
              std::uint64_t line) override {
    return AddUnit(program, section, kind, name, line, -1);
  }
  int AddEntry(int program, int section, std::uint64_t line) override;
  void AddLink(int program, int unit, const WrittenTarget& target) override {
    programs_[static_cast<std::size_t>(program)].AddLink(unit, target);
  }
  void MarkExitOnly(int program, int unit) override {
    programs_[static_cast<std::size_t>(program)].MarkExitOnly(unit);
  }
  void AddNameValue(int program, std::string_view name,
                    std::string_view literal, ValueVia via) override {
    programs_[static_cast<std::size_t>(program)].AddNameValue(name, literal,
                                                              via);
  }
  void AddFlow(int program, int unit, FlowFact fact,
               std::string_view name) override {
    programs_[static_cast<std::size_t>(program)].AddFlow(unit, fact, name);
  }
  void EndProgram(int program) override;
  void Boundary() override {}

  // Adds the headers and statements of |events|, whose first line is line
  // |base| + 1, to |program| after |*unit| within |*section|, which
  // follow the headers.
  // |exit_before|: the body of |*unit| is EXIT alone when a header
  // follows at once (PieceEvents::exit_lead).
  void TakeEvents(const PieceEvents& events, std::uint64_t base, int program,
                  int* unit, int* section, bool exit_before = false);
  // The programs into |file|; |runner| may make the links of a program on
  // several threads.
  void Finish(FileModel* file, const PartRunner& runner);

 private:
  // |name_id|, when not negative, is the program's id of |name|.
  int AddUnit(int program, int section, UnitKind kind, std::string_view name,
              std::uint64_t line, int name_id);

  TextEncoding encoding_ = TextEncoding::kCp932;
  const HiddenNames* hidden_ = nullptr;
  std::vector<ProgramBuilder> programs_;
  std::vector<std::optional<Program>> finished_;  // per program, once finished
  // While taking events: the program's id of each of their names, or -1
  // before it is looked up; and the statement each event was merged into.
  std::vector<int> event_name_ids_;
  std::vector<std::size_t> event_statements_;
};

}  // namespace trevica

#endif  // TREVICA_MODERN_MODERN_PASS_SINK_H_
