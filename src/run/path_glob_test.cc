#include "run/path_glob.h"

#include <gtest/gtest.h>

namespace trevica {
namespace {

TEST(PathGlobTest, MatchesAsTheRulesSay) {
  struct {
    const char* glob;
    const char* path;
    bool matches;
  } cases[] = {
      // "*" and "?" stay within a component.
      {"*.cbl", "A.cbl", true},
      {"*.cbl", "sub/A.cbl", false},
      {"*/*.cbl", "sub/A.cbl", true},
      {"*/*.cbl", "a/b/A.cbl", false},
      {"?.cbl", "A.cbl", true},
      {"?.cbl", "AB.cbl", false},
      {"a?b", "a/b", false},
      // "**/" stands for no directory or any number of them.
      {"**/*.cbl", "A.cbl", true},
      {"**/*.cbl", "a/b/c/A.cbl", true},
      {"src/**/*.cbl", "src/A.cbl", true},
      {"src/**/*.cbl", "src/x/y/A.cbl", true},
      {"src/**/*.cbl", "lib/src/A.cbl", false},
      {"src/**", "src/x/A.cbl", true},
      {"src/**", "srcx/A.cbl", false},
      {"**", "a/b", true},
      {"test/**/old", "test/old", true},
      {"test/**/old", "test/a/b/old", true},
      {"test/**/old", "test/a/bold", false},
      // Classes, ranges, negation; never "/".
      {"[A-C]*.cbl", "B1.cbl", true},
      {"[A-C]*.cbl", "D1.cbl", false},
      {"[!A-C]*.cbl", "D1.cbl", true},
      {"[^A-C]*.cbl", "A1.cbl", false},
      {"[]]x", "]x", true},
      {"a[/]b", "a/b", false},
      {"[abc", "[abc", true},  // not closed: a byte like any other
      // Case counts.
      {"*.CBL", "A.cbl", false},
      {"*.cbl", "A.cbl", true},
      {"", "", true},
      {"", "x", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.glob) + " ~ " + c.path);
    EXPECT_EQ(GlobMatch(c.glob, c.path), c.matches);
  }
}

TEST(PathGlobTest, ManyStarsStayQuick) {
  // Each pair of places is worked out once: this returns at once.
  const std::string glob = "**/**/**/**/**/**/**/**/**/**/*x";
  const std::string path(4000, 'a');
  EXPECT_FALSE(GlobMatch(glob, path));
  EXPECT_TRUE(GlobMatch("*a*a*a*a*a*a*a*a*", path));
}

}  // namespace
}  // namespace trevica
