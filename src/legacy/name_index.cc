/*
 * Maps names to dense ids, and pairs of ids to entry numbers, through two fixed tables probed
 * linearly from a masked hash. A lookup ends at the first free slot, so freeing a single slot
 * could cut a probe chain; slots are freed only all together, in Clear. Each new name or pair also
 * records the slot it took, which is the list Clear walks.
 */
#include "legacy/name_index.h"

#include <cstring>

namespace trevica {

NameIndex::NameIndex() {
  std::memset(name_slots_, 0, sizeof(name_slots_));
  std::memset(pair_slots_, 0, sizeof(pair_slots_));
}

void NameIndex::Clear() {
  // Only the slots that were taken are freed, so clearing costs what the
  // file added, not the size of the index.
  for (int i = 0; i < count_; ++i) name_slots_[name_slot_of_[i]] = 0;
  // Zeroing the entry alone frees the slot, since the probes test it before they look at the ids.
  for (int i = 0; i < pair_count_; ++i) pair_slots_[pair_slot_of_[i]].entry = 0;
  count_ = 0;
  pair_count_ = 0;
}

std::uint64_t NameIndex::Hash(const Name& name) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull;
  for (std::size_t i = 0; i < Name::kSize; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, name.data() + i, 8);
    h = (h ^ word) * 0xFF51AFD7ED558CCDull;
    // The multiplication carries bits only upward, while callers use the low bits as the slot, so
    // the high half is folded back down.
    h ^= h >> 32;
  }
  return h;
}

int NameIndex::Find(const Name& name) const {
  std::uint64_t slot = Hash(name) & (kNameSlots - 1);
  for (;;) {
    int ref = name_slots_[slot];
    if (ref == 0) return kNone;
    if (names_[ref - 1] == name) return ref - 1;
    // The mask wraps the probe: after slot 8191 comes slot 0.
    slot = (slot + 1) & (kNameSlots - 1);
  }
}

int NameIndex::Add(const Name& name) {
  std::uint64_t slot = Hash(name) & (kNameSlots - 1);
  for (;;) {
    int ref = name_slots_[slot];
    if (ref == 0) break;
    if (names_[ref - 1] == name) return ref - 1;
    slot = (slot + 1) & (kNameSlots - 1);
  }
  if (count_ >= kMaxNames) return kNone;  // never reached: see kMaxNames
  int id = count_++;
  names_[id] = name;
  // Clear leaves these arrays alone, so an id handed out again gets its facts reset here.
  first_caller_[id] = 0;
  is_callee_[id] = false;
  name_slots_[slot] = static_cast<std::uint16_t>(id + 1);
  name_slot_of_[id] = static_cast<std::uint16_t>(slot);
  return id;
}

namespace {
inline std::uint32_t PairHash(int caller_id, int callee_id) {
  std::uint32_t h = static_cast<std::uint32_t>(caller_id) * 0x9E3779B1u ^
                    static_cast<std::uint32_t>(callee_id) * 0x85EBCA77u;
  return h ^ (h >> 15);
}
}  // namespace

int NameIndex::FindPair(int caller_id, int callee_id) const {
  std::uint32_t slot = PairHash(caller_id, callee_id) & (kPairSlots - 1);
  for (;;) {
    const PairSlot& s = pair_slots_[slot];
    if (s.entry == 0) return 0;
    if (s.caller_id == caller_id && s.callee_id == callee_id) return s.entry;
    slot = (slot + 1) & (kPairSlots - 1);
  }
}

// The caller must pass a pair not yet present and a nonzero entry: nothing here looks for
// duplicates, and a zero entry would leave the slot free.
void NameIndex::AddPair(int caller_id, int callee_id, int entry) {
  std::uint32_t slot = PairHash(caller_id, callee_id) & (kPairSlots - 1);
  while (pair_slots_[slot].entry != 0) slot = (slot + 1) & (kPairSlots - 1);
  if (pair_count_ >= kPairSlots) return;  // never reached: one pair per entry
  pair_slot_of_[pair_count_++] = static_cast<std::uint16_t>(slot);
  pair_slots_[slot] = {static_cast<std::uint16_t>(caller_id),
                       static_cast<std::uint16_t>(callee_id),
                       static_cast<std::uint16_t>(entry)};
}

}  // namespace trevica
