/*
 * Keeps the literals given to one program's data names in a vector, in the order first given, with
 * a hash table of positions beside it. Give finds repeats through the caller's key and appends
 * what is new; ValuesOf walks the vector once, which keeps that order in each list.
 */
#include "modern/data_name_values.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "core/names.h"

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

std::uint32_t NameKeyHash(std::string_view name, TextEncoding encoding) {
  std::uint32_t hash = 2166136261u;
  for (NameKeyBytes bytes(name, encoding); !bytes.done();)
    hash = (hash ^ static_cast<unsigned char>(bytes.Next())) * 16777619u;
  return hash;
}

void DataNameValues::Give(std::string_view name, std::string_view literal,
                          std::string_view text, std::uint64_t key,
                          ValueVia via, TextEncoding encoding,
                          NameStore* store) {
  // Keeps the table at most half full, so that a probe always meets an empty slot and ends. Sizes
  // are powers of two, as the mask needs: the 33rd entry turns 64 slots into 128.
  if ((given_.size() + 1) * 2 > index_.size()) {
    std::vector<std::uint32_t> table(
        std::max<std::size_t>(64, index_.size() * 2));
    for (std::uint32_t g : index_) {
      if (g == 0) continue;
      std::size_t at = Home(given_[g - 1].key, table.size());
      while (table[at] != 0) at = (at + 1) & (table.size() - 1);
      table[at] = g;
    }
    index_ = std::move(table);
  }
  const std::size_t mask = index_.size() - 1;
  std::size_t at = Home(key, index_.size());
  for (; index_[at] != 0; at = (at + 1) & mask) {
    Given& g = given_[index_[at] - 1];
    // Different names or texts can share a key, so equal keys alone prove nothing.
    if (g.key != key || !SameName(g.text, text, encoding) ||
        !SameName(g.name, name, encoding))
      continue;
    if (via == ValueVia::kValue) g.via = ValueVia::kValue;
    return;
  }
  Given g;
  g.name = store->Keep(name);
  g.literal = store->Keep(literal);
  // Cut again from the kept bytes, so |text| must point into |literal|: for 'ABC' the offset is 1
  // and the length 3.
  g.text = NameView(
      g.literal.substr(static_cast<std::size_t>(text.data() - literal.data()),
                       text.size()));
  g.key = key;
  g.via = via;
  given_.push_back(g);
  index_[at] = static_cast<std::uint32_t>(given_.size());
}

std::vector<std::vector<NameValue>> DataNameValues::ValuesOf(
    const std::vector<std::string_view>& names, TextEncoding encoding,
    NameStore* store) const {
  std::vector<std::vector<NameValue>> out(given_.empty() ? 0 : names.size());
  if (out.empty()) return out;
  std::unordered_map<std::string, std::vector<std::size_t>> asked;
  // A name asked for twice gets its list at both positions.
  for (std::size_t i = 0; i < names.size(); ++i)
    if (!names[i].empty()) asked[NameKey(names[i], encoding)].push_back(i);
  if (asked.empty()) return out;
  std::string key;
  for (const Given& g : given_) {
    key.clear();
    AppendNameKey(g.name, encoding, &key);
    auto it = asked.find(key);
    if (it == asked.end()) continue;
    const NameView kept = store->Keep(g.literal);
    for (std::size_t i : it->second) out[i].push_back({kept, g.via, {}});
  }
  return out;
}

void DataNameValues::Clear() {
  // Swapping frees the memory, which clear() would hold on to.
  std::vector<Given>().swap(given_);
  std::vector<std::uint32_t>().swap(index_);
}

}  // namespace trevica
