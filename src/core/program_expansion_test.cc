#include "core/program_expansion.h"
#include "test_support/kept_name.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace trevica {
namespace {

// S1 SECTION with paragraphs P1, P2; S2 SECTION with P3; Q outside any
// section (a paragraph program's paragraph after the sections).
Program SampleProgram() {
  Program p;
  p.units = {{"S1", UnitKind::kSection, 10, -1},
             {"P1", UnitKind::kParagraph, 11, 0},
             {"P2", UnitKind::kParagraph, 15, 0},
             {"S2", UnitKind::kSection, 20, -1},
             {"P3", UnitKind::kParagraph, 21, 3},
             {"Q", UnitKind::kParagraph, 30, -1}};
  auto link = [](int from, std::string to, std::uint64_t line, int to_unit,
                 std::uint32_t count = 1, LinkVerb verb = LinkVerb::kPerform) {
    Link l;
    l.from = from;
    l.to = KeptName(to);
    l.line = line;
    l.to_unit = to_unit;
    l.count = count;
    l.verb = verb;
    return l;
  };
  p.links = {link(0, "S2", 10, 3),    // S1 itself
             link(1, "Q", 12, 5, 2),  // in P1
             link(2, "S2", 16, 3),    // in P2, merges with S1's
             link(2, "'SUB'", 17, -1, 1, LinkVerb::kCall),
             link(4, "Q", 22, 5),  // in P3
             link(5, "P3", 31, 4)};
  return p;
}

std::vector<std::string> Names(const Program& p,
                               const std::vector<int>& units) {
  std::vector<std::string> names;
  for (int u : units)
    names.push_back(p.units[static_cast<std::size_t>(u)].name);
  return names;
}

TEST(UnitsOfNodeTest, RangesFollowTheKindsOfTheirEnds) {
  const Program p = SampleProgram();
  const struct {
    int from, thru;
    std::vector<std::string> units;
  } cases[] = {
      {0, -1, {"S1", "P1", "P2"}},             // a section and its paragraphs
      {1, -1, {"P1"}},                         // one paragraph
      {0, 3, {"S1", "P1", "P2", "S2", "P3"}},  // two sections
      {1, 2, {"P1", "P2"}},                    // two paragraphs of one section
      {2, 1, {"P2"}},                          // THRU end before its start
      {2, 4, {"P2"}},                          // across sections
      {1, 5, {"P1"}},  // a section's paragraph and one outside
  };
  std::vector<int> units;
  for (const auto& c : cases) {
    UnitsOfNode(p, c.from, c.thru, &units);
    EXPECT_EQ(Names(p, units), c.units) << c.from << " THRU " << c.thru;
  }
}

TEST(NodeExpanderTest, MergesTheLinksOfAllUnitsInStatementOrder) {
  const Program p = SampleProgram();
  NodeExpander expander(p);
  std::vector<Child> children;

  expander.Expand(0, -1, &children);  // S1 with P1 and P2
  ASSERT_EQ(children.size(), 3u);
  EXPECT_EQ(children[0].link->to, "S2");
  EXPECT_EQ(children[0].count, 2u);  // once in S1, once in P2
  EXPECT_EQ(children[0].link->line, 10u);
  EXPECT_EQ(children[1].link->to, "Q");
  EXPECT_EQ(children[1].count, 2u);
  EXPECT_EQ(children[2].link->to, "'SUB'");

  expander.Expand(2, -1, &children);  // P2 alone
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[0].link->line, 16u);

  expander.Expand(0, 3, &children);  // S1 THRU S2 adds P3's link to Q
  ASSERT_EQ(children.size(), 3u);
  EXPECT_EQ(children[1].count, 3u);
}

// The children of a node by the rule itself: every link of the node's
// units in statement order, merged into the first of the same verb,
// target and THRU end.
std::vector<Child> PlainChildren(const Program& p, int from, int thru) {
  std::vector<int> units;
  UnitsOfNode(p, from, thru, &units);
  std::vector<Child> children;
  for (const Link& link : p.links) {
    bool in_node = false;
    for (int u : units) in_node = in_node || link.from == u;
    if (!in_node) continue;
    bool merged = false;
    for (Child& c : children) {
      if (c.link->verb == link.verb && c.link->to == link.to &&
          c.link->thru == link.thru) {
        c.count += link.count;
        merged = true;
        break;
      }
    }
    if (!merged) children.push_back({&link, link.count});
  }
  return children;
}

TEST(NodeExpanderTest, NodesWithManyLinksMergeAsTheRuleSays) {
  // Sections of up to a hundred paragraphs, each with a few links to a
  // small set of targets, so that a section's node has hundreds of links
  // and every kind of repeat: the same target by another verb, with and
  // without THRU, in the same unit and in another.
  std::uint64_t state = 20261223;
  auto below = [&state](std::uint64_t n) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return (state >> 33) % n;
  };
  const std::vector<std::string> targets = {"A",     "B",
                                            "C-1",   "D-LONGER-NAME-THAN-SSO",
                                            "'SUB'", "E"};
  for (int round = 0; round < 20; ++round) {
    Program p;
    int section = -1;
    const int units = 2 + static_cast<int>(below(300));
    for (int u = 0; u < units; ++u) {
      const bool is_section = u == 0 || below(40) == 0;
      p.units.push_back({"U" + std::to_string(u),
                         is_section ? UnitKind::kSection : UnitKind::kParagraph,
                         static_cast<std::uint64_t>(u),
                         is_section ? -1 : section});
      if (is_section) section = u;
    }
    // Half of the programs keep each name once, as the readers do; the
    // others keep it anew for every link.
    std::map<std::string, NameView> once;
    p.names_kept_once = round % 2 == 0;
    auto name = [&](const std::string& text) {
      if (!p.names_kept_once) return KeptName(text);
      auto [it, added] = once.try_emplace(text);
      if (added) it->second = p.names->Keep(text);
      return it->second;
    };
    const int links = static_cast<int>(below(1500));
    for (int i = 0; i < links; ++i) {
      Link l;
      l.from = static_cast<int>(below(static_cast<std::uint64_t>(units)));
      l.to = name(targets[below(targets.size())]);
      if (below(4) == 0) l.thru = name(targets[below(targets.size())]);
      l.verb = below(5) == 0 ? LinkVerb::kCall : LinkVerb::kPerform;
      l.count = 1 + static_cast<std::uint32_t>(below(3));
      l.line = static_cast<std::uint64_t>(i);
      p.links.push_back(l);
    }
    NodeExpander expander(p);
    std::vector<Child> children;
    for (int from = 0; from < units; ++from) {
      for (int thru :
           {-1, static_cast<int>(below(static_cast<std::uint64_t>(units)))}) {
        expander.Expand(from, thru, &children);
        const std::vector<Child> want = PlainChildren(p, from, thru);
        ASSERT_EQ(children.size(), want.size())
            << "round " << round << ", " << from << " THRU " << thru;
        for (std::size_t c = 0; c < want.size(); ++c) {
          EXPECT_EQ(children[c].link, want[c].link);
          EXPECT_EQ(children[c].count, want[c].count);
        }
      }
    }
  }
}

}  // namespace
}  // namespace trevica
