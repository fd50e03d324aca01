#include "core/name_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trevica {
namespace {

TEST(NameStoreTest, KeptNamesStayWhateverComesAfterThem) {
  // Names of every size, past the end of a block (the first blocks are
  // small) and longer than a block,
  // each viewed after all the others were kept.
  NameStore store;
  std::vector<std::string> names;
  std::vector<NameView> kept;
  for (std::size_t size : {1u, 7u, 31u, 0u, 250u, 257u, 600u, 1000u, 65535u,
                           65536u, 65537u, 200000u, 3u, 40000u, 40000u}) {
    std::string name;
    for (std::size_t i = 0; i < size; ++i)
      name.push_back(static_cast<char>('A' + (i + names.size()) % 26));
    names.push_back(name);
    kept.push_back(store.Keep(name));
  }
  for (int i = 0; i < 5000; ++i) {
    names.push_back("P-" + std::to_string(i));
    kept.push_back(store.Keep(names.back()));
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    ASSERT_EQ(std::string_view(kept[i]), names[i]) << i;
    if (!names[i].empty()) {
      EXPECT_NE(kept[i].data(), names[i].data());
    }
  }
}

}  // namespace
}  // namespace trevica
