#include "modern/modern_reserved_words.h"

#include <string>

#include "gtest/gtest.h"

namespace trevica {
namespace {

TEST(ModernReservedWordsTest, EveryListedWordAndNothingElse) {
  auto words = ModernReservedWords();
  ASSERT_FALSE(words.empty());
  for (std::string_view w : words) {
    SCOPED_TRACE(std::string(w));
    EXPECT_TRUE(IsModernReservedWord(w));
    std::string lower(w), mixed(w);
    for (std::size_t i = 0; i < lower.size(); ++i) {
      if (lower[i] >= 'A' && lower[i] <= 'Z')
        lower[i] = static_cast<char>(lower[i] + 32);
      if (i % 2 == 1) mixed[i] = lower[i];
    }
    EXPECT_TRUE(IsModernReservedWord(lower));
    EXPECT_TRUE(IsModernReservedWord(mixed));
    // One letter more or less is another word, unless that is listed too.
    for (std::string other :
         {std::string(w) + "X", std::string(w.substr(0, w.size() - 1)),
          "X" + std::string(w)}) {
      bool listed = false;
      for (std::string_view v : words) listed = listed || v == other;
      EXPECT_EQ(IsModernReservedWord(other), listed) << other;
    }
  }
  for (std::string_view w :
       {"", "PARA-1", "WS-X", "PERFORMS", "S000-MAIN", "\x93\xFA", "ADD\n",
        // The ends and length of a listed word, another word between.
        "PERFXRM", "ENX-IF"})
    EXPECT_FALSE(IsModernReservedWord(w)) << w;
}

}  // namespace
}  // namespace trevica
