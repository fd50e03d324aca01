/*
 * Checks both scanners against a plain byte loop on random texts, then pins exact results for
 * special bytes at known offsets and for a text without one.
 */
#include "textio/verbatim_run.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace trevica {
namespace {

std::size_t VerbatimRunByteByByte(const char* p, std::size_t limit) {
  std::size_t n = 0;
  while (n < limit && !IsSpecialSourceByte(static_cast<unsigned char>(p[n])))
    ++n;
  return n;
}

// Random texts where special bytes, other control bytes and bytes with the
// high bit set sit at every distance from the start of an eight-byte group.
TEST(VerbatimRunTest, AgreesWithAByteByByteScan) {
  const unsigned char kPool[] = {'\n', '\r', '\t', 0x1A, 0x00, 0x1F, 0x19,
                                 0x1B, 0x20, 'A',  0x7F, 0x80, 0x9A, 0xFF};
  // The fixed seed repeats the same texts, so a reported round can be reproduced.
  std::mt19937 rng(20261222);
  for (int round = 0; round < 20000; ++round) {
    std::size_t size = rng() % 70;
    std::string text(size, 'X');
    int sprinkles = static_cast<int>(rng() % 4);
    for (int k = 0; k < sprinkles && size > 0; ++k)
      text[rng() % size] = static_cast<char>(kPool[rng() % sizeof kPool]);
    // The limit may fall inside the text; special bytes at or past it must not count.
    std::size_t limit = size == 0 ? 0 : rng() % (size + 1);
    std::size_t want = VerbatimRunByteByByte(text.data(), limit);
    ASSERT_EQ(VerbatimRun(text.data(), limit), want) << "round " << round;
    // Called directly because, with SSE2, VerbatimRun passes it fewer than 16 bytes.
    ASSERT_EQ(VerbatimRunInWords(text.data(), limit), want)
        << "round " << round;
  }
}

TEST(VerbatimRunTest, EverySpecialByteEndsTheRun) {
  for (char special : {'\n', '\r', '\t', '\x1A'}) {
    // With SSE2, offsets 0 to 15 fall in the sixteen-byte block, 16 to 19 in the eight-byte step.
    for (std::size_t at = 0; at < 20; ++at) {
      std::string text(24, 'A');
      text[at] = special;
      EXPECT_EQ(VerbatimRun(text.data(), text.size()), at);
    }
  }
  std::string controls = "\x01\x02\x0B\x0C\x1B\x1F\x7F\x80";
  EXPECT_EQ(VerbatimRun(controls.data(), controls.size()), controls.size());
}

}  // namespace
}  // namespace trevica
