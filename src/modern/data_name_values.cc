#include "modern/data_name_values.h"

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
  const std::uint64_t key = (static_cast<std::uint64_t>(name) << 32) |
                            static_cast<std::uint32_t>(text);
  auto [it, added] = index_.emplace(key, static_cast<int>(given_.size()));
  if (!added) {
    if (via == ValueVia::kValue)
      given_[static_cast<std::size_t>(it->second)].via = ValueVia::kValue;
    return;
  }
  given_.push_back({name, store->Keep(literal), via});
}

std::vector<std::vector<NameValue>> DataNameValues::ValuesOf(
    const std::vector<int>& names, NameStore* store) const {
  std::vector<std::vector<NameValue>> out(names.size());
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
  index_ = {};
}

}  // namespace trevica
