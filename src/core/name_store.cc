#include "core/name_store.h"

#include <algorithm>
#include <cstring>

namespace trevica {

NameView NameStore::Keep(std::string_view name) {
  if (name.empty()) return NameView();
  if (name.size() > left_) {
    // A name longer than the next block gets a block of its own; the rest
    // of the current one stays in use. The bytes are written before they
    // are read, so a block is not cleared first.
    const std::size_t size = std::max(name.size(), next_block_bytes_);
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
    char* block = blocks_.back().get();
    if (name.size() > next_block_bytes_) {
      std::memcpy(block, name.data(), name.size());
      return NameView(std::string_view(block, name.size()));
    }
    next_ = block;
    left_ = size;
    next_block_bytes_ = std::min(kBlockBytes, next_block_bytes_ * 2);
  }
  char* at = next_;
  std::memcpy(at, name.data(), name.size());
  next_ += name.size();
  left_ -= name.size();
  return NameView(std::string_view(at, name.size()));
}

}  // namespace trevica
