#include "modern/data_name_values.h"

#include <algorithm>
#include <unordered_map>

namespace trevica {

bool IsValueLevel(std::string_view word) {
  if (word.empty() || word.size() > 2) return false;
  int level = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    level = level * 10 + (c - '0');
  }
  return (level >= 1 && level <= 49) || level == 77;
}

void DataNameValues::Give(int name, int text, std::string_view literal,
                          ValueVia via, NameStore* store) {
  if (name < 0 || text < 0) return;
  if ((given_.size() + 1) * 2 > index_.size()) {
    std::vector<Slot> table(std::max<std::size_t>(64, index_.size() * 2));
    for (const Slot& s : index_) {
      if (s.key == 0) continue;
      std::size_t at = Home(s.key, table.size());
      while (table[at].key != 0) at = (at + 1) & (table.size() - 1);
      table[at] = s;
    }
    index_ = std::move(table);
  }
  const std::uint64_t key = ((static_cast<std::uint64_t>(name) << 32) |
                             static_cast<std::uint32_t>(text)) +
                            1;
  std::size_t at = Home(key, index_.size());
  for (; index_[at].key != 0; at = (at + 1) & (index_.size() - 1)) {
    if (index_[at].key != key) continue;
    if (via == ValueVia::kValue)
      given_[static_cast<std::size_t>(index_[at].given)].via = ValueVia::kValue;
    return;
  }
  index_[at] = {key, static_cast<int>(given_.size())};
  given_.push_back({name, store->Keep(literal), via});
}

std::vector<std::vector<NameValue>> DataNameValues::ValuesOf(
    const std::vector<int>& names, NameStore* store) const {
  std::vector<std::vector<NameValue>> out(given_.empty() ? 0 : names.size());
  if (out.empty()) return out;
  std::unordered_map<int, std::vector<std::size_t>> asked;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] >= 0) asked[names[i]].push_back(i);
  if (asked.empty()) return out;
  for (const Given& g : given_) {
    auto it = asked.find(g.name);
    if (it == asked.end()) continue;
    const NameView kept = store->Keep(g.literal);
    for (std::size_t i : it->second) out[i].push_back({kept, g.via, {}});
  }
  return out;
}

void DataNameValues::Clear() {
  std::vector<Given>().swap(given_);
  std::vector<Slot>().swap(index_);
}

}  // namespace trevica
