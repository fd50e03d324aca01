#include "core/name_store.h"

#include <cstring>

namespace trevica {

NameView NameStore::Keep(std::string_view name) {
  if (name.empty()) return NameView();
  if (name.size() > left_) {
    // A name longer than a block gets a block of its own; the rest of the
    // current one stays in use.
    const std::size_t size = name.size() > kBlockBytes ? name.size() : kBlockBytes;
    blocks_.push_back(std::make_unique<char[]>(size));
    char* block = blocks_.back().get();
    if (name.size() > kBlockBytes) {
      std::memcpy(block, name.data(), name.size());
      return NameView(std::string_view(block, name.size()));
    }
    next_ = block;
    left_ = size;
  }
  char* at = next_;
  std::memcpy(at, name.data(), name.size());
  next_ += name.size();
  left_ -= name.size();
  return NameView(std::string_view(at, name.size()));
}

}  // namespace trevica
