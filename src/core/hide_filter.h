// The names a run leaves out of its charts: up to five sections or called
// programs whose links never enter the link table, or, marked ".L", whose
// lower ranks stay out of the chart. The scan and the chart pass
// both consult it; it is built once from the command line and holds for
// every file of the run.
#ifndef TREVICA_CORE_HIDE_FILTER_H_
#define TREVICA_CORE_HIDE_FILTER_H_

#include <initializer_list>
#include <string_view>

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

  const Entry& entry(int i) const { return entries_[i]; }

 private:
  static bool Equal(const Field<50>& hide_name, const Name& name);

  Entry entries_[kEntries];
  bool any_low_rank_ = false;  // some entry hides lower ranks
  bool any_plain_ = false;     // some entry with a name hides it outright
};

}  // namespace trevica

#endif  // TREVICA_CORE_HIDE_FILTER_H_
