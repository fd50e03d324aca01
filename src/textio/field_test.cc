#include "textio/field.h"

#include <gtest/gtest.h>

#include <string>

namespace trevica {
namespace {

// A name's text ends at its first space, wherever that is, and a name
// without one is all 32 bytes; the bytes around a space do not matter.
TEST(FieldTest, UpToSpaceEndsAtTheFirstSpace) {
  for (char filler : {'A', '\0', '\xFF', '\x84', '\t'}) {
    for (std::size_t space_at = 0; space_at <= Name::kSize; ++space_at) {
      std::string text(Name::kSize, filler);
      if (space_at < Name::kSize) text[space_at] = ' ';
      if (space_at + 3 < Name::kSize) text[space_at + 3] = ' ';
      Name name(text);
      EXPECT_EQ(name.UpToSpace(), std::string_view(text).substr(0, space_at))
          << "space at " << space_at;
      Field<50> wide(text);  // the plain form, for any width
      EXPECT_EQ(wide.UpToSpace(), std::string_view(text).substr(0, space_at));
    }
  }
  EXPECT_EQ(Name().UpToSpace(), "");
  EXPECT_EQ(Name("MAIN-SEC").UpToSpace(), "MAIN-SEC");
}

// An empty view, even one that points nowhere, gives an all-space field.
TEST(FieldTest, AssignOfAnEmptyViewBlanksTheField) {
  Name name("STALE");
  name.Assign(std::string_view());
  EXPECT_TRUE(name.IsBlank());
  name.Assign(std::string_view("ABC", 0));
  EXPECT_EQ(name, Name());
}

}  // namespace
}  // namespace trevica
