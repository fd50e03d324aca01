/*
 * Checks how the text of a hide option becomes filter entries, what those entries then answer, and
 * which THRU ranges are found in it. Tables of rows drive the tests: one compares every parsed
 * slot, one asks the filter about a name, and one lists the ranges expected. Each row is parsed
 * afresh and shares no state with the others, so rows can be added or moved freely. SCOPED_TRACE
 * puts the row at hand into a failure message.
 */
#include "run/hide_option.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trevica {
namespace {

struct ExpectedEntry {
  std::string name;  // without its padding
  HideMark mark;
};

// The label serves only to name the row in a failure; the option is the whole token, its first
// three characters included.
struct BuildCase {
  const char* label;
  std::string option;
  // One per slot, in the order of the option. Rows spell out all five, because an omitted one
  // would take the zero value of HideMark as its mark.
  ExpectedEntry entries[HideFilter::kEntries];
};

// The lengths sit around the 32 characters of a slot: 30 with ".L" just fits, 31 with ".L" loses
// the "L" and keeps a bare period, and 33 loses its last digit.
const std::string k30 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";  // 30 characters
// Built from k30 and used by kBuildCases, so the order matters: objects in one source file are
// initialized in the order they are defined.
const std::string k31 = k30 + "4";                         // 31
const std::string k33 = k31 + "56";                        // 33

constexpr HideMark kOut = HideMark::kOutright;
constexpr HideMark kLow = HideMark::kLowerRanks;
// The entry keeps its name but hides nothing, as after a suffix other than "L" or "l".
constexpr HideMark kInert = HideMark::kNothing;
// A slot that got no text: blank name, and the outright mark, because a missing second piece means
// kOutright.
const ExpectedEntry kNone = {"", kOut};

// The rows pin which slot an item lands in. In "/H:A ,B" the space ends "A" and the comma then
// ends an empty item, so "B" is in the third slot. In the last row 120 spaces make one empty item
// and leave 5 of the 125 characters, so "ABCDEFG" is read as "ABCDE".
const BuildCase kBuildCases[] = {
    {"the usage example",
     "/H:SUB98.L,SUB99",
     {{"SUB98", kLow}, {"SUB99", kOut}, kNone, kNone, kNone}},
    {"six names: the sixth is ignored",
     "/H:A,B,C,D,E,F",
     {{"A", kOut}, {"B", kOut}, {"C", kOut}, {"D", kOut}, {"E", kOut}}},
    {"an empty item counts as one of the five",
     "/H:A,,B,C,D,E",
     {{"A", kOut}, kNone, {"B", kOut}, {"C", kOut}, {"D", kOut}}},
    {"two commas in a row",
     "/H:A,,B",
     {{"A", kOut}, kNone, {"B", kOut}, kNone, kNone}},
    {"a comma at the start",
     "/H:,A",
     {kNone, {"A", kOut}, kNone, kNone, kNone}},
    {"lower-case option letter and name",
     "/h:sub99",
     {{"sub99", kOut}, kNone, kNone, kNone, kNone}},
    {"suffix .l", "/H:SUB98.l", {{"SUB98", kLow}, kNone, kNone, kNone, kNone}},
    {"suffix .LOW keeps its first character",
     "/H:SUB98.LOW",
     {{"SUB98", kLow}, kNone, kNone, kNone, kNone}},
    {"a bare period",
     "/H:SUB98.",
     {{"SUB98", kOut}, kNone, kNone, kNone, kNone}},
    {"a 30-character name keeps its .L",
     "/H:" + k30 + ".L",
     {{k30, kLow}, kNone, kNone, kNone, kNone}},
    {"a 31-character name loses the L of its .L",
     "/H:" + k31 + ".L",
     {{k31, kOut}, kNone, kNone, kNone, kNone}},
    {"a 33-character name is cut to 32",
     "/H:" + k33,
     {{k33.substr(0, 32), kOut}, kNone, kNone, kNone, kNone}},
    {"/H alone", "/H", {kNone, kNone, kNone, kNone, kNone}},
    {"/H: alone", "/H:", {kNone, kNone, kNone, kNone, kNone}},
    {"the third character is skipped unseen",
     "/H=SUB99",
     {{"SUB99", kOut}, kNone, kNone, kNone, kNone}},
    {"no separator: the name loses its first letter",
     "/HSUB99",
     {{"UB99", kOut}, kNone, kNone, kNone, kNone}},
    {"an unknown suffix",
     "/H:SUB98.X",
     {{"SUB98", kInert}, kNone, kNone, kNone, kNone}},
    {"a third piece is ignored",
     "/H:A.L.B",
     {{"A", kLow}, kNone, kNone, kNone, kNone}},
    {"the same name plain and with .L",
     "/H:SUB98,SUB98.L",
     {{"SUB98", kOut}, {"SUB98", kLow}, kNone, kNone, kNone}},
    {"a leading space makes an empty first item",
     "/H: SUB99",
     {kNone, {"SUB99", kOut}, kNone, kNone, kNone}},
    {"a run of spaces is one separator",
     "/H:A   B",
     {{"A", kOut}, {"B", kOut}, kNone, kNone, kNone}},
    {"a space before a comma",
     "/H:A ,B",
     {{"A", kOut}, kNone, {"B", kOut}, kNone, kNone}},
    {"a space after a comma",
     "/H:A, B",
     {{"A", kOut}, kNone, {"B", kOut}, kNone, kNone}},
    {"only 125 characters after the first three are read",
     "/H:" + std::string(120, ' ') + "ABCDEFG",
     {kNone, {"ABCDE", kOut}, kNone, kNone, kNone}},
};

// Compares unfilled slots too, so an item that strays into a wrong slot or a sixth one that pushes
// out another is noticed.
TEST(HideOptionTest, ParseFillsTheEntries) {
  for (const BuildCase& c : kBuildCases) {
    SCOPED_TRACE(c.label);
    HideFilter hide = ParseHideOption(c.option);
    for (int i = 0; i < HideFilter::kEntries; ++i) {
      SCOPED_TRACE("entry " + std::to_string(i + 1));
      // The expected name goes through a Field<50> to get the same padding as the parsed one; the
      // bare text would differ in length.
      EXPECT_EQ(std::string(hide.entry(i).name.View()),
                Field<50>(c.entries[i].name).View());
      EXPECT_EQ(hide.entry(i).mark, c.entries[i].mark);
    }
  }
}

// The two answers are independent: one option can hide a name outright and its lower ranks as
// well, when two entries carry it.
struct TestCase {
  const char* option;
  std::string name;
  bool hidden;
  bool lower_ranks;
};

// Names match whole and by case: "/H:SUB9" does not hide "SUB99", nor "/h:sub99" "SUB99". A blank
// name is hidden even by "/H:A.L", because the four slots left over are blank with the outright
// mark.
const TestCase kTestCases[] = {
    {"/H:SUB98.L,SUB99", "SUB99", true, false},
    {"/H:SUB98.L,SUB99", "SUB98", false, true},
    {"/H:SUB98.L,SUB99", "SUB9", false, false},
    {"/H:SUB98.L,SUB99", "SUB999", false, false},
    {"/H:SUB9", "SUB99", false, false},
    {"/H:SUB9", "SUB9", true, false},
    {"/h:sub99", "sub99", true, false},
    {"/h:sub99", "SUB99", false, false},
    {"/H:SUB98.l", "SUB98", false, true},
    {"/H:SUB98.X", "SUB98", false, false},
    {"/H:A.L.B", "A", false, true},
    // Plain and ".L" together: the plain entry hides the name outright.
    {"/H:SUB98.L,SUB98", "SUB98", true, true},
    // An inert entry of the same name does not end the low-rank test.
    {"/H:X.Y,X.L", "X", false, true},
    {"/HSUB99", "SUB99", false, false},
    {"/HSUB99", "UB99", true, false},
    {"/H=SUB99", "SUB99", true, false},
    {"/H", "SUB99", false, false},
    {"/H:", "SUB99", false, false},
    {"/H:,A", "A", true, false},
    // Empty entries hide only a blank name (which nobody asks about).
    {"/H:", "", true, false},
    {"/H:A.L", "", true, false},
    // Names are whole 32-character fields: a 33-character item is cut to
    // the 32 characters a section name can hold.
    {"/H:ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345",
     true, false},
};

TEST(HideOptionTest, PlainHideAndLowRankTests) {
  for (const TestCase& c : kTestCases) {
    SCOPED_TRACE(std::string(c.option) + " asked about " + c.name);
    HideFilter hide = ParseHideOption(c.option);
    // A Name is padded or cut to 32 characters, as the parsed slots are, so both sides compare as
    // full fields.
    Name name(c.name);
    EXPECT_EQ(hide.IsHidden(name), c.hidden);
    EXPECT_EQ(hide.HidesLowerRanks(name), c.lower_ranks);
  }
}

// --modern reads three items with nothing but spaces between, the middle
// one THRU or THROUGH, as the node of a THRU range.
TEST(HideRangesTest, ThreeItemsWithThruBetween) {
  // The three vectors run in parallel, one element for each range expected. Items count from 0: in
  // "/H:C,D A THRU B" the items are C, D, A, THRU, B, so the range is entry 2. In "/H:P,Q,R,A THRU
  // B" the "B" would be the sixth item, so no range is found.
  const struct {
    const char* option;
    std::vector<std::string> typed;  // of each range found
    std::vector<int> entries;
    std::vector<bool> lower;
  } kCases[] = {
      {"/H:A THRU B", {"A THRU B"}, {0}, {false}},
      {"/H:X,a   through b.L", {"a through b"}, {1}, {true}},
      {"/H:A THRU B.L,C", {"A THRU B"}, {0}, {true}},
      // A second range would need six items.
      {"/H:A THRU B.L,C Thru D", {"A THRU B"}, {0}, {true}},
      {"/H:C,D A THRU B", {"A THRU B"}, {2}, {false}},
      {"/H:A THRU B.X", {"A THRU B"}, {0}, {false}},
      // Not a range: a comma between, a word missing, another word.
      {"/H:A,THRU B", {}, {}, {}},
      {"/H:A THRU", {}, {}, {}},
      {"/H:A TO B", {}, {}, {}},
      {"/H:A.L THRU B", {}, {}, {}},
      // Past the five items: the filter's limit holds.
      {"/H:P,Q,R,A THRU B", {}, {}, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.option);
    const std::vector<HideRange> ranges = ParseHideRanges(c.option);
    // Must stop the test on a mismatch, since the loop below indexes the expected vectors by the
    // number of ranges found.
    ASSERT_EQ(ranges.size(), c.typed.size());
    for (std::size_t i = 0; i < ranges.size(); ++i) {
      EXPECT_EQ(ranges[i].typed, c.typed[i]);
      EXPECT_EQ(ranges[i].entry, c.entries[i]);
      EXPECT_EQ(ranges[i].lower_ranks, c.lower[i]);
    }
  }
  // The ends are also kept apart, without the suffix: "s9.L" gives "s9".
  const std::vector<HideRange> one = ParseHideRanges("/H:s1 thru s9.L");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].from, "s1");
  EXPECT_EQ(one[0].thru, "s9");
}

}  // namespace
}  // namespace trevica
