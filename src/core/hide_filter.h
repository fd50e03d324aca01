// The names a run leaves out of its charts: up to five sections or called
// programs whose links never enter the link table, or, marked ".L", whose
// lower ranks stay out of the chart. The scan and the chart pass
// both consult it; it is built once from the command line and holds for
// every file of the run.
#ifndef TREVICA_CORE_HIDE_FILTER_H_
#define TREVICA_CORE_HIDE_FILTER_H_

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "textio/field.h"

namespace trevica {

// What an entry hides of its name.
enum class HideMark {
  kOutright,    // the name itself, and every link to or from it
  kLowerRanks,  // everything below the name's line, which is kept
  kNothing,     // the entry hides nothing (a suffix other than ".L")
};

class HideFilter {
 public:
  static constexpr int kEntries = 5;

  struct Entry {
    Field<50> name;
    HideMark mark = HideMark::kOutright;
  };

  // A name to hide, and how.
  struct Hidden {
    std::string_view name;
    HideMark mark = HideMark::kOutright;
  };

  // Five empty entries: no name is hidden but the blank one.
  HideFilter() = default;
  // The first entries from |hidden|, in order; the rest stay empty.
  HideFilter(std::initializer_list<Hidden> hidden);

  // Sets entry |i| (0 to kEntries - 1).
  void SetEntry(int i, std::string_view name, HideMark mark);

  // Yes when an entry that hides outright has this name.
  bool IsHidden(const Name& name) const;

  // Yes when an entry that hides lower ranks has this name.
  bool HidesLowerRanks(const Name& name) const;

  // The entry that hides |name| outright, or -1; nothing is noted.
  int OutrightEntryOf(const Name& name) const {
    return Find(HideMark::kOutright, name);
  }
  // Notes that entry |i| hid something.
  void NoteMatch(int i) const {
    matched_ |= 1u << i;
    file_matched_ |= 1u << i;
  }
  // The entries met since StartFile: what they named stands in the file.
  void StartFile() const { file_matched_ = 0; }
  unsigned file_matched() const { return file_matched_; }

  // The entries whose name IsHidden or HidesLowerRanks has met so far,
  // bit i for entry i; and those whose name stood as the text of a quoted
  // callee (NoteQuotedCallee).
  unsigned matched() const { return matched_; }
  unsigned quoted_seen() const { return quoted_seen_; }
  // Notes that |callee| was met: when it is a literal whose text an
  // entry names, that entry's bit of quoted_seen.
  void NoteQuotedCallee(const Name& callee) const;

  const Entry& entry(int i) const { return entries_[i]; }

 private:
  static bool Equal(const Field<50>& hide_name, const Name& name);
  // The entry of mark |mark| that names |name|, or -1.
  int Find(HideMark mark, const Name& name) const;

  Entry entries_[kEntries];
  bool any_low_rank_ = false;  // some entry hides lower ranks
  bool any_plain_ = false;     // some entry with a name hides it outright
  // What the readings met, for the run's closing lines; the filter is
  // asked on one thread only.
  mutable unsigned matched_ = 0;
  mutable unsigned file_matched_ = 0;
  mutable unsigned quoted_seen_ = 0;
};

// An /H item "A THRU B" (or THROUGH, in any case), which --modern reads as
// the node of a PERFORM A THRU B; the default mode's filter holds its
// three words as three entries.
struct HideRange {
  static constexpr int kEntries = 3;  // of the filter, from |entry| on
  int entry = 0;                      // the filter's entry of its first word
  std::string typed;                  // "A THRU B" as typed, without ".L"
  std::string from, thru;
  bool lower_ranks = false;  // ".L": the node's line stays, nothing below
};

// The names --modern leaves out of its model: the /H names without ".L",
// and "A THRU B" ranges, which name the node of a PERFORM A THRU B; with
// what was found of them, for the run's closing lines.
struct HiddenNames {
  struct Range {
    std::string from, thru;
  };

  HiddenNames() = default;
  HiddenNames(std::initializer_list<std::string> list) : names(list) {}

  bool empty() const { return names.empty() && ranges.empty(); }
  // Notes that names[i] (i < names.size()) or ranges[i - names.size()]
  // left something out. Safe from several threads at once.
  void NoteMatched(std::size_t i) const {
    if (matched != nullptr && i < 64)
      matched->fetch_or(std::uint64_t{1} << i, std::memory_order_relaxed);
  }

  std::vector<std::string> names;
  std::vector<Range> ranges;
  // Where NoteMatched notes; none when null.
  std::atomic<std::uint64_t>* matched = nullptr;
};

}  // namespace trevica

#endif  // TREVICA_CORE_HIDE_FILTER_H_
