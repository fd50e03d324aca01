// LINK-TBL: what the scanning pass learns about one source file, one entry
// per section (its section entry, with a blank callee) and one per distinct
// pair of calling section and performed or called name, in the order of
// first appearance.
#ifndef TREVICA_LEGACY_LINK_TABLE_H_
#define TREVICA_LEGACY_LINK_TABLE_H_

#include <cstdint>

#include "core/program_model.h"
#include "legacy/link_table_capacity.h"
#include "legacy/name_index.h"
#include "textio/field.h"

namespace trevica {

class HideFilter;

// Whether an entry's caller is a root of the chart, which nothing performs
// or calls. The values are the letters of the legacy table.
enum class RootMark : char { kUnmarked = ' ', kRoot = 'M', kCalled = 'S' };

struct LinkEntry {
  RootMark mark = RootMark::kUnmarked;  // set by MarkRoots
  Name caller;                          // all spaces in a free entry
  Name callee;                          // all spaces in a section entry
  std::uint64_t line = 0;               // source line of the first occurrence
  std::uint8_t repeat = 0;              // further occurrences, 0 to 99
  LinkVerb verb = LinkVerb::kPerform;   // of the first occurrence

  void Clear() {
    mark = RootMark::kUnmarked;
    caller.Blank();
    callee.Blank();
    line = 0;
    repeat = 0;
    verb = LinkVerb::kPerform;
  }
};

class LinkTable {
 public:
  static constexpr int kCapacity = kLinkTableCapacity;
  static constexpr int kSlots = kCapacity + 1;  // and the end marker
  static constexpr int kMaxRepeat = 99;

  enum class Recorded { kAppended, kMerged, kDropped, kFull };

  LinkTable();

  // Puts the table and its index into the cleared state.
  void Clear();

  // Offers one link found on source line |line|, written with |verb|; a
  // new entry keeps the verb of its first statement.
  Recorded Record(const Name& caller, const Name& callee, std::uint64_t line,
                  const HideFilter& hide, LinkVerb verb = LinkVerb::kPerform);

  // Stores the end marker after the last link and counts it.
  void StoreEndMarker();

  // Marks every entry up to the end marker kCalled when its caller is the
  // callee of some slot, kRoot otherwise.
  void MarkRoots();

  // The first entry whose caller name is |name|, searching up to the first
  // free entry; 0 when there is none.
  int FindSection(const Name& name) const;

  // A number that stands for the caller name of entry |i|: two entries have
  // equal caller names exactly when their numbers are equal, and a free
  // entry's number equals no used entry's.
  int CallerId(int i) const {
    // One unsigned compare tells both i < 1 and i > link_count_.
    return static_cast<unsigned>(i - 1) < static_cast<unsigned>(link_count_)
               ? caller_id_[i - 1]
               : NameIndex::kNone;
  }

  // FindSection of the callee of entry |i|, without looking the name up.
  int SectionOfCallee(int i) const {
    if (i < 1 || i > link_count_) return FindSection(entry(i).callee);
    return index_.first_caller_entry(callee_id_[i - 1]);
  }

  // Entry |i|, counting from 1; any number past the last slot reads as a
  // free entry.
  const LinkEntry& entry(int i) const {
    return i >= 1 && i <= kSlots ? entries_[i - 1] : free_entry_;
  }
  LinkEntry& mutable_entry(int i) { return entries_[i - 1]; }

  int link_count() const { return link_count_; }

 private:
  LinkEntry entries_[kSlots];
  // The index id of each used entry's callee.
  std::uint16_t callee_id_[kSlots];
  std::int16_t caller_id_[kSlots];
  LinkEntry free_entry_;
  int link_count_ = 0;
  // Entries that may be out of their cleared state; the rest are clean.
  int dirty_ = kSlots;
  NameIndex index_;
  int end_marker_name_ = NameIndex::kNone;
};

}  // namespace trevica

#endif  // TREVICA_LEGACY_LINK_TABLE_H_
