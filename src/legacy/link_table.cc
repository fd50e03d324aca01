#include "legacy/link_table.h"

#include "core/hide_filter.h"

namespace trevica {

namespace {
Name EndMarkerName() {
  Name n;
  n.Fill('\xFF');
  return n;
}
const Name kEndMarkerName = EndMarkerName();
}  // namespace

LinkTable::LinkTable() { Clear(); }

void LinkTable::Clear() {
  for (int i = 0; i < dirty_; ++i) entries_[i].Clear();
  dirty_ = 0;
  link_count_ = 0;
  index_.Clear();
  end_marker_name_ = NameIndex::kNone;
}

LinkTable::Recorded LinkTable::Record(const Name& caller, const Name& callee,
                                      std::uint64_t line,
                                      const HideFilter& hide, LinkVerb verb) {
  if (caller.IsBlank()) return Recorded::kDropped;
  if (hide.IsHidden(caller)) return Recorded::kDropped;
  if (!callee.IsBlank() && hide.IsHidden(callee)) return Recorded::kDropped;

  // The same caller and callee as an earlier entry: count a repeat.
  int caller_id = index_.Find(caller);
  int callee_id = index_.Find(callee);
  if (caller_id != NameIndex::kNone && callee_id != NameIndex::kNone) {
    if (int e = index_.FindPair(caller_id, callee_id)) {
      LinkEntry& found = entries_[e - 1];
      if (found.repeat < kMaxRepeat) ++found.repeat;
      return Recorded::kMerged;
    }
  }
  if (link_count_ >= kCapacity) return Recorded::kFull;

  int number = ++link_count_;
  if (dirty_ < number) dirty_ = number;
  LinkEntry& added = entries_[number - 1];
  added.caller = caller;
  added.callee = callee;
  added.line = line;
  added.verb = verb;
  caller_id = index_.Add(caller);
  callee_id = index_.Add(callee);
  index_.set_first_caller_entry(caller_id, number);
  index_.set_callee(callee_id);
  index_.AddPair(caller_id, callee_id, number);
  callee_id_[number - 1] = static_cast<std::uint16_t>(callee_id);
  caller_id_[number - 1] = static_cast<std::int16_t>(caller_id);
  return Recorded::kAppended;
}

void LinkTable::StoreEndMarker() {
  int number = ++link_count_;
  if (dirty_ < number) dirty_ = number;
  LinkEntry& marker = entries_[number - 1];
  marker.caller = kEndMarkerName;
  marker.callee = kEndMarkerName;
  end_marker_name_ = index_.Add(kEndMarkerName);
  index_.set_first_caller_entry(end_marker_name_, number);
  index_.set_callee(end_marker_name_);
  callee_id_[number - 1] = static_cast<std::uint16_t>(end_marker_name_);
  caller_id_[number - 1] = static_cast<std::int16_t>(end_marker_name_);
}

void LinkTable::MarkRoots() {
  // Free slots have a blank callee, which no used entry has as its caller,
  // so the callees of the used entries and the end marker decide.
  for (int i = 1; i <= link_count_; ++i) {
    LinkEntry& e = entries_[i - 1];
    int id = index_.Find(e.caller);
    e.mark = id != NameIndex::kNone && index_.is_callee(id) ? RootMark::kCalled
                                                            : RootMark::kRoot;
  }
}

int LinkTable::FindSection(const Name& name) const {
  // Every entry before the first free one is indexed, so the index's first
  // caller entry is the first match in table order.
  if (name.IsBlank()) return 0;
  int id = index_.Find(name);
  if (id == NameIndex::kNone) return 0;
  return index_.first_caller_entry(id);
}

}  // namespace trevica
