#include "core/hide_filter.h"

#include <gtest/gtest.h>

#include <string>

namespace trevica {
namespace {

TEST(HideFilterTest, EmptyFilterHidesNoName) {
  HideFilter hide;
  EXPECT_FALSE(hide.IsHidden(Name("MAIN-SEC")));
  EXPECT_FALSE(hide.HidesLowerRanks(Name("MAIN-SEC")));
}

TEST(HideFilterTest, EntriesByTheirMark) {
  const std::string k33(33, 'N');
  const HideFilter hide = {{"PLAIN"},
                           {"LOW", HideMark::kLowerRanks},
                           {"low", HideMark::kLowerRanks},
                           {"ODD", HideMark::kNothing},
                           {k33}};
  const struct {
    std::string name;
    bool hidden;
    bool lower_ranks;
  } kCases[] = {
      {"PLAIN", true, false},
      {"PLAI", false, false},
      {"LOW", false, true},
      {"low", false, true},
      {"ODD", false, false},
      // A name of more than 32 characters never equals a section name.
      {k33.substr(0, 32), false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hide.IsHidden(Name(c.name)), c.hidden);
    EXPECT_EQ(hide.HidesLowerRanks(Name(c.name)), c.lower_ranks);
  }
}

// What the run's closing lines are made from: the entries met, and the
// quoted callees whose text an entry names.
TEST(HideFilterTest, NotesWhatItMatched) {
  HideFilter hide = {{"INQCUST"},
                     {"LOW", HideMark::kLowerRanks},
                     {"LOGIT"},
                     {"ODD", HideMark::kNothing},
                     {"NONE"}};
  EXPECT_EQ(hide.matched(), 0u);
  EXPECT_FALSE(hide.IsHidden(Name("'INQCUST'")));  // exact
  EXPECT_TRUE(hide.IsHidden(Name("LOGIT")));
  EXPECT_TRUE(hide.HidesLowerRanks(Name("LOW")));
  EXPECT_FALSE(hide.IsHidden(Name("ODD")));
  EXPECT_EQ(hide.matched(), 0b00110u);
  EXPECT_EQ(hide.OutrightEntryOf(Name("NONE")), 4);
  EXPECT_EQ(hide.OutrightEntryOf(Name("LOW")), -1);
  EXPECT_EQ(hide.matched(), 0b00110u);  // asking notes nothing
  hide.NoteMatch(4);
  EXPECT_EQ(hide.matched(), 0b10110u);
  hide.NoteQuotedCallee(Name("'INQCUST'"));
  hide.NoteQuotedCallee(Name("'ODD'"));   // an entry that hides nothing
  hide.NoteQuotedCallee(Name("NONE"));    // not quoted
  hide.NoteQuotedCallee(Name("'LOGIT"));  // no literal
  EXPECT_EQ(hide.quoted_seen(), 0b00001u);
}

TEST(HideFilterTest, SettingAnEntryAgainReplacesIt) {
  HideFilter hide = {{"A"}, {"B", HideMark::kLowerRanks}};
  hide.SetEntry(0, "C", HideMark::kLowerRanks);
  hide.SetEntry(1, "", HideMark::kOutright);
  EXPECT_FALSE(hide.IsHidden(Name("A")));
  EXPECT_TRUE(hide.HidesLowerRanks(Name("C")));
  EXPECT_FALSE(hide.HidesLowerRanks(Name("B")));
}

}  // namespace
}  // namespace trevica
