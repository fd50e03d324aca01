// Hash index over the names of one link table, so that Record link, root
// marking and the section search answer without scanning the table. It holds
// at most a fixed number of names and is cleared with the table.
#ifndef TREVICA_LEGACY_NAME_INDEX_H_
#define TREVICA_LEGACY_NAME_INDEX_H_

#include <cstdint>

#include "legacy/link_table_capacity.h"
#include "textio/field.h"

namespace trevica {

class NameIndex {
 public:
  // Every link brings at most two names, and the end marker one more.
  static constexpr int kMaxNames = 2 * kLinkTableCapacity + 2;

  static constexpr int kNone = -1;

  NameIndex();
  void Clear();

  // The id of |name|, or kNone when it was never added.
  int Find(const Name& name) const;
  // The id of |name|, added if new.
  int Add(const Name& name);

  // Link lookup by the ids of caller and callee: the entry number holding
  // that pair, or 0.
  int FindPair(int caller_id, int callee_id) const;
  void AddPair(int caller_id, int callee_id, int entry);

  // Per-name facts kept for the chart pass.
  int first_caller_entry(int id) const { return first_caller_[id]; }
  void set_first_caller_entry(int id, int entry) {
    if (first_caller_[id] == 0) first_caller_[id] = entry;
  }
  bool is_callee(int id) const { return is_callee_[id]; }
  void set_callee(int id) { is_callee_[id] = true; }

 private:
  static constexpr int kNameSlots = 8192;  // a power of two, > 2 * kMaxNames
  // A power of two, more than twice the table's entries and end marker.
  static constexpr int kPairSlots = 4096;
  static_assert(kNameSlots > 2 * kMaxNames &&
                kPairSlots > 2 * (kLinkTableCapacity + 1));

  static std::uint64_t Hash(const Name& name);

  int count_ = 0;
  int pair_count_ = 0;
  Name names_[kMaxNames];
  std::uint16_t name_slot_of_[kMaxNames];
  std::uint16_t pair_slot_of_[kPairSlots];
  std::uint16_t first_caller_[kMaxNames];
  bool is_callee_[kMaxNames];
  std::uint16_t name_slots_[kNameSlots];  // name id + 1, 0 when free
  struct PairSlot {
    std::uint16_t caller_id;
    std::uint16_t callee_id;
    std::uint16_t entry;  // 0 when free
  };
  PairSlot pair_slots_[kPairSlots];
};

}  // namespace trevica

#endif  // TREVICA_LEGACY_NAME_INDEX_H_
