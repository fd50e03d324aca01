/*
 * Checks WildcardMatch against a table of patterns and names, then against input on which a
 * matcher that tries every split would not finish. The table covers empty runs, letter case,
 * brackets taken literally and bytes outside ASCII. The second test checks the results as well as
 * the time.
 */
#include "run/wildcard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace trevica {
namespace {

struct MatchCase {
  std::string pattern;
  std::string name;
  bool match;
};

// Some rows need the match to back up: in "a*b*c" against "abcbc" the first "c" is met with two
// bytes left over, so the second star has to widen to "cb".
const MatchCase kCases[] = {
    {"*", "PROG.CBL", true},
    {"*", "a", true},
    {"**", "a", true},
    {"*.CBL", "PROG.CBL", true},
    {"*.CBL", ".CBL", true},  // "*" matches the empty run
    {"*.CBL", "PROG.cbl", false},
    {"*.CBL", "PROG.CBL.BAK", false},
    {"*.CBL", "PROGCBL", false},
    {"PROG0?.SRC", "PROG01.SRC", true},
    {"PROG0?.SRC", "PROG0..SRC", true},
    {"PROG0?.SRC", "PROG0.SRC", false},
    {"PROG0?.SRC", "PROG012.SRC", false},
    {"*.*", "PROG", false},  // no "." to match
    {"*.*", "PROG.", true},
    {"*.*", "a.b.c", true},
    {"PROG.CBL", "PROG.CBL", true},
    {"PROG", "PROG.CBL", false},
    {"PROG.CBL", "PROG", false},
    {"prog.cbl", "PROG.CBL", false},
    {"P[1].CBL", "P[1].CBL", true},
    {"P[1].CBL", "P1.CBL", false},
    {"P[1].CBL", "PX1].CBL", false},
    {"[a-z]*", "abc", false},
    {"[a-z]*", "[a-z]x", true},
    {"a]b", "a]b", true},
    {"a*b*c", "aXbYc", true},
    {"a*b*c", "abc", true},
    {"a*b*c", "abcbc", true},
    {"a*b*c", "abcb", false},
    {"a*b*c", "ac", false},
    {"a*bc", "abcbc", true},  // the first "bc" is not the end
    {"a*bc", "abxbc", true},
    {"*a", "aaab", false},
    {"*ab", "aaab", true},
    {"?", "ab", false},
    {"??", "a", false},
    {"*?", "a", true},
    // Byte for byte: "?" stands for one byte, not one two-byte character.
    {"\x83?", "\x83\x41", true},
    {"?", "\x83\x41", false},
    {"??", "\x83\x41", true},
    {"\x83*", "\x83\x41\x83\x43.CBL", true},
    {"*\xFF", "A\xFF", true},
};

TEST(WildcardTest, MatchesByteForByte) {
  for (const MatchCase& c : kCases) {
    SCOPED_TRACE("pattern \"" + c.pattern + "\" name \"" + c.name + "\"");
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match);
  }
}

TEST(WildcardTest, ManyStarsOnALongNameStayFast) {
  // A matcher that tries every split of the name for every "*" needs
  // astronomically long here.
  std::string pattern;
  for (int i = 0; i < 60; ++i) pattern += "*a";
  // The name holds no "b": once the 60 pairs have taken 60 bytes, the last star steps over the
  // other 3940 before the match fails.
  std::string almost = pattern + "*b";
  std::string name(4000, 'a');
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(WildcardMatch(pattern, name));
  EXPECT_FALSE(WildcardMatch(almost, name));
  EXPECT_TRUE(WildcardMatch(almost, name + "b"));
  auto elapsed = std::chrono::steady_clock::now() - start;
  // The pattern has 122 bytes and the name 4000, so work bounded by their product stays below half
  // a million steps, far within two seconds.
  EXPECT_LT(elapsed, std::chrono::seconds(2));
}

}  // namespace
}  // namespace trevica
