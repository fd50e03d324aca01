// The bytes of the names a program's links spell, each kept once in
// blocks that never move, so that the links can view them instead of
// holding copies, which keeps the links of a large program small.
#ifndef TREVICA_CORE_NAME_STORE_H_
#define TREVICA_CORE_NAME_STORE_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trevica {

// A view of bytes that outlive it: of a name kept in a NameStore, or of a
// string literal. Never made from a std::string, whose bytes move with it
// (a short one's live inside the object): such an assignment does not
// compile.
class NameView : public std::string_view {
 public:
  constexpr NameView() = default;
  constexpr NameView(const char* text) : std::string_view(text) {}
  // |text| must outlive the view: kept in a store, or static.
  explicit constexpr NameView(std::string_view text) : std::string_view(text) {}
  NameView(const std::string&) = delete;
  NameView(std::string&&) = delete;
};

class NameStore {
 public:
  NameStore() = default;
  NameStore(const NameStore&) = delete;
  NameStore& operator=(const NameStore&) = delete;

  // A copy of |name| that lives as long as the store.
  NameView Keep(std::string_view name);

 private:
  // The first block is small and each next one twice the last, up to the
  // largest: a program of a few names (a file may hold thousands of
  // programs) costs a few hundred bytes, a large one a block in 64 KiB.
  static constexpr std::size_t kFirstBlockBytes = 256;
  static constexpr std::size_t kBlockBytes = 64 * 1024;
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t next_block_bytes_ = kFirstBlockBytes;
  char* next_ = nullptr;
  std::size_t left_ = 0;
};

}  // namespace trevica

#endif  // TREVICA_CORE_NAME_STORE_H_
