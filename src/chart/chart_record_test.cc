#include "chart/chart_record.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace trevica {
namespace {

// Random runs of every way a piece gets into the record, against the rule
// they all follow: pieces one after the other from byte 1, spaces after
// them, everything past byte 150 cut off.
TEST(ChartRecordTest, PiecesAreCutAtByte150AndSpacesFollowThem) {
  std::mt19937 rng(150);
  ChartRecord record;
  std::string block(200, 'x');
  for (int round = 0; round < 3000; ++round) {
    std::string want;
    std::size_t keep = rng() % 3 == 0 ? rng() % 40 : 0;
    record.Reset();
    for (std::size_t i = 0; i < keep; ++i) {
      record.Append("K");
    }
    want.assign(keep, 'K');
    record.ResetKeeping(keep);  // drops nothing: nothing came after the head
    int pieces = static_cast<int>(rng() % 12);
    for (int p = 0; p < pieces; ++p) {
      for (char& c : block) c = static_cast<char>('A' + rng() % 26);
      std::size_t n = rng() % 45;
      switch (rng() % 4) {
        case 0:
          record.Append(std::string_view(block.data(), n));
          want += block.substr(0, n);
          break;
        case 1:
          record.AppendShort(block.data(), n);
          want += block.substr(0, n);
          break;
        case 2:
          record.AppendSpaces(n % 5);
          want += std::string(n % 5, ' ');
          break;
        case 3: {
          std::uint64_t v =
              rng() % 3 == 0 ? (1ull << 40) + rng() : rng() % 100000;
          record.AppendNumber(v, 5);
          std::string digits = std::to_string(v);
          want += std::string(digits.size() < 5 ? 5 - digits.size() : 0, '0') +
                  digits;
          break;
        }
      }
    }
    if (want.size() > ChartRecord::kSize) want.resize(ChartRecord::kSize);
    std::size_t size = want.size();
    want.resize(ChartRecord::kSize, ' ');
    ASSERT_EQ(record.View(), want) << "round " << round;
    ASSERT_EQ(record.size(), size) << "round " << round;
    std::size_t last = want.find_last_not_of(' ');
    ASSERT_EQ(record.Trimmed(),
              want.substr(0, last == std::string::npos ? 0 : last + 1));
    // Going back to the head leaves only the head.
    record.ResetKeeping(keep < size ? keep : size);
    std::string head = want.substr(0, keep < size ? keep : size);
    head.resize(ChartRecord::kSize, ' ');
    ASSERT_EQ(record.View(), head) << "round " << round;
  }
}

}  // namespace
}  // namespace trevica
