// The hide list of option /H: up to five sections or called programs that
// are left out of the chart, or, with the suffix ".L", whose lower ranks are.
#ifndef TREVICA_RUN_HIDE_LIST_H_
#define TREVICA_RUN_HIDE_LIST_H_

#include <string_view>

#include "textio/field.h"

namespace trevica {

class HideList {
 public:
  static constexpr int kEntries = 5;
  static constexpr std::size_t kOptionSize = 128;

  struct Entry {
    Field<50> name;
    char low_rank_flag = ' ';
  };

  // Fills the entries from the hide option text (the whole "/H..." token,
  // cut to 128 characters). The first three characters are skipped unseen.
  void Build(std::string_view option_text);

  // Yes when an entry with a space flag has this name.
  bool IsHidden(const Name& name) const;

  // Yes when an entry with the flag "L" or "l" has this name.
  bool HidesLowerRanks(const Name& name) const;

  const Entry& entry(int i) const { return entries_[i]; }

 private:
  static bool Equal(const Field<50>& hide_name, const Name& name);

  Entry entries_[kEntries];
  bool any_low_rank_ = false;  // some entry has the flag "L" or "l"
  bool any_plain_ = false;     // some entry with a name hides it outright
};

}  // namespace trevica

#endif  // TREVICA_RUN_HIDE_LIST_H_
