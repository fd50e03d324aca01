/*
 * Two kinds of test pin down how the link table behaves. Small scripted ones feed it a few links
 * through the fixture's helper and compare the results, entries, marks and lookups with values
 * written out by hand. The last one sends the same random links to the table and to a plain array
 * searched from the front, and requires both to agree. In each, links are recorded first, then the
 * end marker is stored, then roots are marked, and a clear stands between one simulated source
 * file and the next.
 */
#include "legacy/link_table.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/hide_filter.h"
#include "gtest/gtest.h"

namespace trevica {
namespace {

using Recorded = LinkTable::Recorded;

// Only trailing spaces go, so a blank name becomes the empty string, which is how the expected
// lists write the callee of a section entry.
std::string Trim(const Name& name) {
  std::string s(name.View());
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// One used entry, names without their padding.
struct Link {
  std::string caller;
  std::string callee;
  std::uint64_t line;
  // An int, though the entry holds a std::uint8_t, because a stream would print that type as a
  // character.
  int repeat;
  // The default is the letter of kUnmarked, so expected lists that leave it out match only as long
  // as MarkRoots has not run.
  char mark = ' ';
};

bool operator==(const Link& a, const Link& b) {
  return a.caller == b.caller && a.callee == b.callee && a.line == b.line &&
         a.repeat == b.repeat && a.mark == b.mark;
}

// googletest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the namespace of Link.
void PrintTo(const Link& l, std::ostream* os) {
  *os << "{" << l.caller << " -> "
      << (l.callee.empty() ? "(section)" : l.callee) << " @" << l.line << " x"
      << l.repeat << " [" << l.mark << "]}";
}

// Goes by link_count, so the end marker appears as the last link once it has been stored.
std::vector<Link> Links(const LinkTable& table) {
  std::vector<Link> out;
  for (int i = 1; i <= table.link_count(); ++i) {
    const LinkEntry& e = table.entry(i);
    out.push_back({Trim(e.caller), Trim(e.callee), e.line, e.repeat,
                   static_cast<char>(e.mark)});
  }
  return out;
}

bool IsCleared(const LinkEntry& e) {
  return e.mark == RootMark::kUnmarked && e.caller.IsBlank() &&
         e.callee.IsBlank() && e.line == 0 && e.repeat == 0;
}

// Every entry after the used ones is in its cleared state.
void ExpectFreeAfterUsed(const LinkTable& table) {
  // Runs through kSlots, so the slot kept for the end marker is checked too. A failed ASSERT
  // leaves only this helper; the calling test goes on.
  for (int i = table.link_count() + 1; i <= LinkTable::kSlots; ++i)
    ASSERT_TRUE(IsCleared(table.entry(i))) << "entry " << i;
}

// Pads the number to four digits: "P" and 7 give P0007.
Name Numbered(const char* prefix, int i) {
  char text[40];
  std::snprintf(text, sizeof text, "%s%04d", prefix, i);
  return Name(text);
}

// The table's own copy of this name sits in an unnamed namespace of its source file and cannot be
// reached from here, so the two must be kept alike.
Name EndMarkerName() {
  Name n;
  n.Fill('\xFF');
  return n;
}

// googletest builds a new fixture for each test, so every test begins with a newly constructed
// table and its own hide list.
class LinkTableTest : public testing::Test {
 protected:
  Recorded Rec(const std::string& caller, const std::string& callee,
               std::uint64_t line) {
    return table_->Record(Name(caller), Name(callee), line, hide_);
  }

  // Handed to Record on every call, so a test can change it halfway and the next link is judged by
  // the new list.
  HideFilter hide_;
  std::unique_ptr<LinkTable> table_ = std::make_unique<LinkTable>();
};

TEST_F(LinkTableTest, NewTableIsCleared) {
  EXPECT_EQ(table_->link_count(), 0);
  ExpectFreeAfterUsed(*table_);
  // Both numbers lie outside 1 to kSlots, so entry() must answer with its spare free entry and not
  // reach outside the array.
  EXPECT_TRUE(IsCleared(table_->entry(0)));
  EXPECT_TRUE(IsCleared(table_->entry(LinkTable::kSlots + 1)));
}

TEST_F(LinkTableTest, RecordMergesAppendsAndDrops) {
  struct Call {
    std::string caller;
    std::string callee;
    std::uint64_t line;
    Recorded result;
  };
  // With one more character the name fills all 32 bytes, so two such names differ in the last byte
  // alone. Adding "1XYZ" is cut back to the same name as adding "1", which makes it the second
  // repeat of that link.
  const std::string n31(31, 'N');
  struct Case {
    const char* label;
    std::vector<Call> calls;
    std::vector<Link> expected;
  };
  const Case cases[] = {
      {"a repeat keeps the first line",
       {{"A", "", 1, Recorded::kAppended},
        {"A", "X", 2, Recorded::kAppended},
        {"A", "X", 5, Recorded::kMerged}},
       {{"A", "", 1, 0}, {"A", "X", 2, 1}}},
      {"the same callee from two sections",
       {{"A", "", 1, Recorded::kAppended},
        {"A", "X", 2, Recorded::kAppended},
        {"B", "", 3, Recorded::kAppended},
        {"B", "X", 4, Recorded::kAppended}},
       {{"A", "", 1, 0}, {"A", "X", 2, 0}, {"B", "", 3, 0}, {"B", "X", 4, 0}}},
      {"a blank caller is dropped",
       {{"", "X", 1, Recorded::kDropped}, {"", "", 2, Recorded::kDropped}},
       {}},
      {"a blank callee repeats the section entry",
       {{"A", "", 1, Recorded::kAppended}, {"A", "", 2, Recorded::kMerged}},
       {{"A", "", 1, 1}}},
      {"a duplicated section name",
       {{"A", "", 1, Recorded::kAppended},
        {"A", "X", 2, Recorded::kAppended},
        {"B", "", 3, Recorded::kAppended},
        {"B", "X", 4, Recorded::kAppended},
        {"A", "", 5, Recorded::kMerged},
        {"A", "X", 6, Recorded::kMerged},
        {"A", "Y", 7, Recorded::kAppended}},
       {{"A", "", 1, 1},
        {"A", "X", 2, 1},
        {"B", "", 3, 0},
        {"B", "X", 4, 0},
        {"A", "Y", 7, 0}}},
      {"line numbers are kept whole",
       {{"A", "", 123456, Recorded::kAppended},
        {"A", "X", 100000, Recorded::kAppended},
        {"A", "Y", 9876543210ull, Recorded::kAppended}},
       {{"A", "", 123456, 0},
        {"A", "X", 100000, 0},
        {"A", "Y", 9876543210ull, 0}}},
      {"names differ in their last byte and in case",
       {{"A", n31 + "1", 1, Recorded::kAppended},
        {"A", n31 + "2", 2, Recorded::kAppended},
        {"A", n31 + "1", 3, Recorded::kMerged},
        {"A", n31 + "1XYZ", 4, Recorded::kMerged},  // cut to 32
        {"A", "x", 5, Recorded::kAppended},
        {"A", "X", 6, Recorded::kAppended}},
       {{"A", n31 + "1", 1, 2},
        {"A", n31 + "2", 2, 0},
        {"A", "x", 5, 0},
        {"A", "X", 6, 0}}},
      {"caller and callee swapped are another link",
       {{"A", "B", 1, Recorded::kAppended},
        {"B", "A", 2, Recorded::kAppended},
        {"A", "A", 3, Recorded::kAppended},
        {"A", "A", 4, Recorded::kMerged}},
       {{"A", "B", 1, 0}, {"B", "A", 2, 0}, {"A", "A", 3, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case starts from an empty table, so the cases do not depend on their order.
    table_->Clear();
    for (const Call& call : c.calls)
      EXPECT_EQ(Rec(call.caller, call.callee, call.line), call.result)
          << call.caller << " -> " << call.callee;
    // The results alone would not show a merged or dropped link that also took up an entry; the
    // whole contents do.
    EXPECT_EQ(Links(*table_), c.expected);
    ExpectFreeAfterUsed(*table_);
  }
}

TEST_F(LinkTableTest, RepeatCountStopsAt99) {
  Rec("A", "", 1);
  for (int i = 0; i < 100; ++i) Rec("A", "X", 10 + i);  // 1 + 99 repeats
  EXPECT_EQ(table_->entry(2).repeat, 99);
  EXPECT_EQ(Rec("A", "X", 500), Recorded::kMerged);  // the 101st
  EXPECT_EQ(table_->entry(2).repeat, 99);
  // Together with the calls above this makes 300 repeats. A std::uint8_t that simply counted on
  // would have wrapped to 44, so 99 shows that the count is held.
  for (int i = 0; i < 200; ++i) Rec("A", "X", 600);
  EXPECT_EQ(Links(*table_),
            (std::vector<Link>{{"A", "", 1, 0}, {"A", "X", 10, 99}}));
}

TEST_F(LinkTableTest, FullTableTakesRepeatsButNoNewLink) {
  ASSERT_EQ(Rec("MAIN", "", 1), Recorded::kAppended);
  // The section entry takes entry 1 and P0001 to P0999 take entries 2 to 1000, which is exactly
  // the capacity.
  for (int i = 1; i <= 999; ++i)
    ASSERT_EQ(table_->Record(Name("MAIN"), Numbered("P", i), 1 + i, hide_),
              Recorded::kAppended);
  ASSERT_EQ(table_->link_count(), 1000);
  const std::vector<Link> full = Links(*table_);

  // Record looks for an earlier pair before it checks for room, so a known link is still counted
  // when the table is full. This one is in entry 1000, index 999 of the expected list.
  EXPECT_EQ(table_->Record(Name("MAIN"), Numbered("P", 999), 2000, hide_),
            Recorded::kMerged);
  EXPECT_EQ(Rec("MAIN", "", 2001), Recorded::kMerged);
  EXPECT_EQ(Rec("MAIN", "NEW", 2002), Recorded::kFull);
  EXPECT_EQ(Rec("OTHER", "", 2003), Recorded::kFull);
  // A blank caller is turned away before the room is checked, hence kDropped and not kFull.
  EXPECT_EQ(Rec("", "NEW", 2004), Recorded::kDropped);

  std::vector<Link> expected = full;
  expected[0].repeat = 1;
  expected[999].repeat = 1;
  EXPECT_EQ(Links(*table_), expected);
  // The slot after the last link must stay free, since StoreEndMarker needs it even when the table
  // is full.
  EXPECT_TRUE(IsCleared(table_->entry(1001)));

  // The same link gave kFull above. Once its callee is hidden the answer is kDropped, because the
  // hide list is asked before the capacity.
  hide_ = {{"NEW"}};
  EXPECT_EQ(Rec("MAIN", "NEW", 2005), Recorded::kDropped);
}

TEST_F(LinkTableTest, PlainHideNamesAreDroppedLowRankNamesKept) {
  // Five names, so that no entry of the list is blank.
  hide_ = {{"SUB98", HideMark::kLowerRanks}, {"SUB99"}, {"S3"}, {"S4"}, {"S5"}};
  EXPECT_EQ(Rec("", "", 1), Recorded::kDropped);
  EXPECT_EQ(Rec("", "X", 1), Recorded::kDropped);
  EXPECT_EQ(Rec("SUB99", "", 1), Recorded::kDropped);
  EXPECT_EQ(Rec("SUB99", "X", 2), Recorded::kDropped);
  EXPECT_EQ(Rec("A", "", 3), Recorded::kAppended);
  EXPECT_EQ(Rec("A", "SUB99", 4), Recorded::kDropped);
  // Hiding goes by the whole name: the quotes are part of this one, and SUB990 only begins like
  // the hidden SUB99, so both are kept.
  EXPECT_EQ(Rec("A", "'SUB99'", 5), Recorded::kAppended);
  EXPECT_EQ(Rec("A", "SUB990", 6), Recorded::kAppended);
  EXPECT_EQ(Rec("A", "SUB98", 7), Recorded::kAppended);
  EXPECT_EQ(Rec("SUB98", "", 8), Recorded::kAppended);
  EXPECT_EQ(Rec("SUB98", "Y", 9), Recorded::kAppended);
  EXPECT_EQ(Links(*table_), (std::vector<Link>{{"A", "", 3, 0},
                                               {"A", "'SUB99'", 5, 0},
                                               {"A", "SUB990", 6, 0},
                                               {"A", "SUB98", 7, 0},
                                               {"SUB98", "", 8, 0},
                                               {"SUB98", "Y", 9, 0}}));
}

TEST_F(LinkTableTest, EndMarkerAndRootMarks) {
  Rec("MAIN", "", 1);
  Rec("MAIN", "A-SEC", 2);
  Rec("MAIN", "'PGM1'", 3);
  Rec("A-SEC", "", 4);
  Rec("A-SEC", "C-SEC", 5);  // a paragraph that shares a section's name
  Rec("A-SEC", "D-SEC", 6);  // a CALL of a data name equal to a section
  Rec("B-SEC", "", 7);
  Rec("C-SEC", "", 8);
  Rec("D-SEC", "", 9);
  Rec("E-SEC", "", 10);
  Rec("E-SEC", "E-SEC", 11);  // performs itself
  table_->StoreEndMarker();
  // Eleven links and the marker, which link_count includes.
  ASSERT_EQ(table_->link_count(), 12);
  const LinkEntry& marker = table_->entry(12);
  EXPECT_EQ(marker.caller, EndMarkerName());
  EXPECT_EQ(marker.callee, EndMarkerName());

  table_->MarkRoots();
  std::string marks;
  for (int i = 1; i <= 12; ++i)
    marks += static_cast<char>(table_->entry(i).mark);
  // A mark belongs to the caller name, so all entries of one section share it. MAIN (1 to 3) and
  // B-SEC (7) are nobody's callee and get M. E-SEC counts as called through its own link, and the
  // marker is S because its callee is its own name.
  EXPECT_EQ(marks, "MMMSSSMSSSSS");
  for (int i = 13; i <= LinkTable::kSlots; ++i)
    ASSERT_TRUE(IsCleared(table_->entry(i))) << i;
}

TEST_F(LinkTableTest, FindSectionGivesTheFirstEntryInTableOrder) {
  Rec("A", "", 1);
  Rec("A", "X", 2);
  Rec("B", "", 3);
  Rec("B", "A", 4);
  Rec("A", "", 5);  // the name again: merged into entry 1
  Rec("A", "Y", 6);
  Rec("C", "Z", 7);  // a caller without a section entry
  struct Case {
    std::string name;
    int entry;
  };
  // The merged fifth call takes no entry, so A to Y is entry 5 and C to Z is entry 6. X and Z
  // occur only as callees and therefore give 0, and case matters in "a".
  const Case cases[] = {{"A", 1}, {"B", 3},    {"C", 6}, {"X", 0},
                        {"Z", 0}, {"NONE", 0}, {"", 0},  {"a", 0}};
  // The second pass asks the same questions once the marker and the marks are in place; neither
  // may change an answer.
  for (int pass = 0; pass < 2; ++pass) {
    for (const Case& c : cases)
      EXPECT_EQ(table_->FindSection(Name(c.name)), c.entry)
          << c.name << (pass ? " after the end marker" : "");
    if (pass == 0) {
      table_->StoreEndMarker();
      table_->MarkRoots();
    }
  }
}

// Fills the table with 1000 links of 2000 names that no other round uses.
void FillWithFreshNames(LinkTable* table, const HideFilter& hide, int round) {
  char prefix[8];
  std::snprintf(prefix, sizeof prefix, "R%dC", round);
  char callee_prefix[8];
  std::snprintf(callee_prefix, sizeof callee_prefix, "R%dD", round);
  for (int i = 1; i <= 1000; ++i)
    ASSERT_EQ(table->Record(Numbered(prefix, i), Numbered(callee_prefix, i), i,
                            hide),
              Recorded::kAppended);
  // Both names are already known but were never recorded as a pair, so this must count as a new
  // link and find no room, not merge.
  ASSERT_EQ(table->Record(Numbered(prefix, 1), Numbered(callee_prefix, 2), 0,
                          hide),
            Recorded::kFull);
  table->StoreEndMarker();
  table->MarkRoots();
}

TEST_F(LinkTableTest, ClearForgetsEverythingOfTheLastFile) {
  // Several full files in a row, each with names of its own: nothing of a
  // file may be left in the table or in its lookup.
  for (int round = 1; round <= 4; ++round) {
    SCOPED_TRACE(round);
    table_->Clear();
    EXPECT_EQ(table_->link_count(), 0);
    ExpectFreeAfterUsed(*table_);
    // In round 1 this name has not been recorded yet; in later rounds it was the first caller of
    // round 1 and must be forgotten.
    EXPECT_EQ(table_->FindSection(Numbered("R1C", 1)), 0);
    FillWithFreshNames(table_.get(), hide_, round);
    ASSERT_EQ(table_->link_count(), 1001);
    // Rounds 1 and 2 ask for a caller of their own, which is in entry 500. Rounds 3 and 4 ask for
    // a name of round 2, which must be gone.
    EXPECT_EQ(table_->FindSection(Numbered(round == 1 ? "R1C" : "R2C", 500)),
              round <= 2 ? 500 : 0);
  }

  // First file: A performs X.
  table_->Clear();
  Rec("A", "", 1);
  Rec("A", "X", 2);
  table_->StoreEndMarker();
  table_->MarkRoots();
  // Second file: X is a section that nobody performs.
  table_->Clear();
  EXPECT_EQ(table_->FindSection(Name("A")), 0);
  EXPECT_EQ(Rec("X", "", 7), Recorded::kAppended);
  EXPECT_EQ(Rec("X", "A", 8), Recorded::kAppended);
  EXPECT_EQ(Rec("A", "", 9), Recorded::kAppended);
  table_->StoreEndMarker();
  table_->MarkRoots();
  // X was a callee in the first file, so an M here shows that the callee flags were cleared as
  // well. The marker's line and repeat are 0 because StoreEndMarker does not set them and relies
  // on the cleared slot.
  EXPECT_EQ(Links(*table_),
            (std::vector<Link>{{"X", "", 7, 0, 'M'},
                               {"X", "A", 8, 0, 'M'},
                               {"A", "", 9, 0, 'S'},
                               {std::string(32, '\xFF'),
                                std::string(32, '\xFF'), 0, 0, 'S'}}));
  EXPECT_EQ(table_->FindSection(Name("A")), 3);
  // Third file: A -> X once more is a new link, in entry 1.
  table_->Clear();
  // The first file had this same pair in entry 2; a pair left in the index would turn this into a
  // merge.
  EXPECT_EQ(Rec("A", "X", 5), Recorded::kAppended);
  EXPECT_EQ(Links(*table_), (std::vector<Link>{{"A", "X", 5, 0}}));
}

// The link table as a plain array searched from entry 1 for every question.
class LinearLinkTable {
 public:
  void Clear() {
    for (LinkEntry& e : entries_) e.Clear();
    count_ = 0;
  }

  Recorded Record(const Name& caller, const Name& callee, std::uint64_t line,
                  const HideFilter& hide) {
    if (caller.IsBlank() || hide.IsHidden(caller)) return Recorded::kDropped;
    if (!callee.IsBlank() && hide.IsHidden(callee)) return Recorded::kDropped;
    // Stops at kCapacity and not kSlots, which leaves the last slot to the end marker.
    for (int i = 0; i < LinkTable::kCapacity; ++i) {
      LinkEntry& e = entries_[i];
      // Blank callers are never stored and entries are filled from the front, so the first blank
      // caller ends the used part: the link is not there and goes here.
      if (e.caller.IsBlank()) {
        ++count_;
        e.caller = caller;
        e.callee = callee;
        e.line = line;
        return Recorded::kAppended;
      }
      if (e.caller == caller && e.callee == callee) {
        if (e.repeat < 99) ++e.repeat;
        return Recorded::kMerged;
      }
    }
    return Recorded::kFull;
  }

  void StoreEndMarker() {
    LinkEntry& e = entries_[count_++];
    e.caller = EndMarkerName();
    e.callee = EndMarkerName();
  }

  void MarkRoots() {
    for (int i = 0; i < count_; ++i) {
      bool called = false;
      // Free slots can be searched along with the rest: their callee is blank, and no used entry
      // has a blank caller.
      for (const LinkEntry& other : entries_)
        if (other.callee == entries_[i].caller) called = true;
      entries_[i].mark = called ? RootMark::kCalled : RootMark::kRoot;
    }
  }

  int FindSection(const Name& name) const {
    for (int i = 0; i < LinkTable::kSlots; ++i) {
      // This test comes first, so a blank name gives 0 at the first free entry instead of matching
      // it.
      if (entries_[i].caller.IsBlank()) return 0;
      if (entries_[i].caller == name) return i + 1;
    }
    return 0;
  }

  // Unlike LinkTable::entry this does not check the range; callers keep to 1 through kSlots.
  const LinkEntry& entry(int i) const { return entries_[i - 1]; }
  int link_count() const { return count_; }

 private:
  LinkEntry entries_[LinkTable::kSlots];
  int count_ = 0;
};

// Keeps the padding and writes unprintable bytes as hex, so that a difference in any of them can
// be read in the failure message.
std::string Describe(const LinkEntry& e) {
  std::string s;
  for (char c :
       std::string(e.caller.View()) + "|" + std::string(e.callee.View())) {
    // Where char is signed, 0xFF would otherwise be negative and print as eight hex digits.
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) {
      s += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      s += hex;
    }
  }
  return s + "|" + std::to_string(e.line) + "|" + std::to_string(e.repeat) +
         "|" + static_cast<char>(e.mark);
}

void ExpectSameEntries(const LinkTable& table, const LinearLinkTable& ref) {
  ASSERT_EQ(table.link_count(), ref.link_count());
  for (int i = 1; i <= LinkTable::kSlots; ++i)
    ASSERT_EQ(Describe(table.entry(i)), Describe(ref.entry(i)))
        << "entry " << i;
}

TEST_F(LinkTableTest, AgreesWithTheLinearTableOnRandomLinks) {
  // A pool of names that look alike to a hash: long names that differ in
  // their last byte, names holding NUL, 0xFF and Shift-JIS bytes, and the
  // end marker's own name, which a source word of 0xFF bytes can produce.
  std::vector<Name> pool;
  for (int i = 0; i < 60; ++i) pool.push_back(Numbered("SEC-", i));
  for (char c : std::string("0123456789")) {
    pool.push_back(Name(std::string(31, 'L') + c));
    pool.push_back(Name(std::string(24, 'M') + c));
  }
  // The length is given because a string built from the bare literal would end at its first NUL
  // and be empty.
  pool.push_back(Name(std::string("\0\0\0", 3)));
  pool.push_back(Name("\xFF\xFE"));
  pool.push_back(Name("\x8F\x89\x8A\xFA\x8F\x88\x97\x9D"));
  pool.push_back(EndMarkerName());

  // The fixed seed makes a failing call come up again on the next run. All draws share this
  // generator, so adding or removing one changes everything drawn after it.
  std::mt19937 rng(20240611);
  auto pick = [&](int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(rng);
  };
  // Small alphabets drive up the repeats: two names and the blank callee make at most 6 pairs for
  // 3000 calls. Large ones offer more pairs than the table holds and so fill it.
  const int kAlphabetSizes[] = {2, 4, 10, 30, 36, 45, 60, 90};
  auto ref = std::make_unique<LinearLinkTable>();
  int rounds = 0;
  int full = 0;
  int capped = 0;
  for (int size : kAlphabetSizes) {
    for (int hidden = 0; hidden < 2; ++hidden, ++rounds) {
      SCOPED_TRACE("alphabet " + std::to_string(size) + ", hide list " +
                   std::to_string(hidden));
      std::vector<Name> names;
      // Names are drawn with repetition, so a round may have fewer different names than its size.
      for (int i = 0; i < size; ++i) names.push_back(pool[pick(pool.size())]);
      HideFilter hide;
      if (hidden) {
        // Hidden names come from the same 60 that open the pool, so links of the round can really
        // meet them.
        for (int i = 0; i < HideFilter::kEntries; ++i)
          hide.SetEntry(i, Trim(Numbered("SEC-", pick(60))),
                        i == 1 ? HideMark::kLowerRanks : HideMark::kOutright);
      }
      table_->Clear();
      ref->Clear();
      for (int call = 0; call < 3000; ++call) {
        // About one caller in 40 is blank and must be dropped; about one callee in four is blank
        // and makes a section entry.
        Name caller = pick(40) == 0 ? Name() : names[pick(size)];
        Name callee = pick(4) == 0 ? Name() : names[pick(size)];
        // A third of the lines have six digits, a tenth of the others lie just above 2 to the
        // 40th, too large for 32 bits, and the rest are below 100000.
        std::uint64_t line = pick(3) == 0    ? 100000ull + pick(900000)
                             : pick(10) == 0 ? (1ull << 40) + pick(1000)
                                             : 1u + pick(99999);
        Recorded got = table_->Record(caller, callee, line, hide);
        Recorded want = ref->Record(caller, callee, line, hide);
        // Stops at the first disagreement, since the two tables would differ from there on anyway.
        ASSERT_EQ(got, want) << "call " << call;
        if (got == Recorded::kFull) ++full;
        ASSERT_EQ(table_->link_count(), ref->link_count()) << "call " << call;
      }
      ExpectSameEntries(*table_, *ref);

      // Asks for the whole pool, not just the names of this round, so that many questions have the
      // answer 0.
      std::vector<Name> questions = pool;
      questions.push_back(Name());
      questions.push_back(Name("NOT-A-NAME"));
      for (const Name& q : questions)
        ASSERT_EQ(table_->FindSection(q), ref->FindSection(q)) << Trim(q);
      // The pool holds the marker's own name, so a link may already have it as caller. The lookup
      // must then still give that earlier entry and not the marker.
      table_->StoreEndMarker();
      ref->StoreEndMarker();
      table_->MarkRoots();
      ref->MarkRoots();
      ExpectSameEntries(*table_, *ref);
      for (const Name& q : questions)
        ASSERT_EQ(table_->FindSection(q), ref->FindSection(q))
            << Trim(q) << " after the end marker";
      // SectionOfCallee answers from the id stored with the entry; this holds it to what a search
      // by name finds, including 0 for a blank callee.
      for (int i = 1; i <= ref->link_count(); ++i)
        ASSERT_EQ(table_->SectionOfCallee(i),
                  ref->FindSection(ref->entry(i).callee))
            << "entry " << i;
      // Caller numbers are equal exactly when caller names are, free
      // entries past the last link included.
      for (int i = 1; i <= LinkTable::kSlots + 1; i += 1 + pick(3))
        for (int j = 1; j <= LinkTable::kSlots + 1; j += 1 + pick(40))
          ASSERT_EQ(table_->CallerId(i) == table_->CallerId(j),
                    table_->entry(i).caller == table_->entry(j).caller ||
                        (i > table_->link_count() && j > table_->link_count()))
              << "entries " << i << " and " << j;
      for (int i = 1; i <= ref->link_count(); ++i)
        if (ref->entry(i).repeat == 99) ++capped;
    }
  }
  // The rounds did reach the limits they are meant to test.
  EXPECT_GT(full, 0);
  EXPECT_GT(capped, 0);
  EXPECT_EQ(rounds, 16);
}

}  // namespace
}  // namespace trevica
