// What a node of the chart expands to: the links written in a unit (a
// section with its paragraphs, a paragraph, the entry of a program) or in
// a THRU range of units, merged per verb, target and THRU end, in the
// order of their first statement. The chart, the roots of a program and
// the views all follow this one rule.
#ifndef TREVICA_CORE_PROGRAM_EXPANSION_H_
#define TREVICA_CORE_PROGRAM_EXPANSION_H_

#include <cstdint>
#include <vector>

#include "core/program_model.h"

namespace trevica {

struct Child {
  const Link* link = nullptr;  // the first link of the group
  std::uint32_t count = 0;     // statements of the whole group
};

// The units a node stands for, in source order: a section and its
// paragraphs, or one paragraph or entry; for the range |from| THRU |thru|,
// every section from one to the other when both are sections, every
// paragraph from one to the other when both are paragraphs of one section
// (or both outside sections), and otherwise |from| alone. |thru| is -1
// for a plain unit.
void UnitsOfNode(const Program& program, int from, int thru,
                 std::vector<int>* units);

// Which of those rules a node follows: no unit at all (|from| is none), a
// range of sections, a range of paragraphs of one section (or outside
// sections), or |from| alone.
enum class NodeShape { kNone, kOne, kSections, kParagraphs };
NodeShape ShapeOfNode(const Program& program, int from, int thru);

// The children of nodes of one program. Built once per program; a node's
// children cost the links of its own units, not those of the program.
class NodeExpander {
 public:
  explicit NodeExpander(const Program& program);

  // The children of the node |from| [THRU |thru|] (|thru| -1 for none):
  // the links written in UnitsOfNode, merged per verb, target and THRU
  // end, in the order of their first statement, counts added up.
  void Expand(int from, int thru, std::vector<Child>* children);

  // Calls |visit| with the index of each link written in |unit|, in
  // ascending order.
  template <typename Visit>
  void ForEachLinkOf(int unit, Visit visit) const {
    const auto u = static_cast<std::size_t>(unit);
    for (int k = first_link_[u]; k < first_link_[u + 1]; ++k)
      visit(own_links_.empty() ? k : own_links_[static_cast<std::size_t>(k)]);
  }
  // Whether any link is written in |unit|.
  bool HasLinks(int unit) const {
    const auto u = static_cast<std::size_t>(unit);
    return first_link_[u + 1] > first_link_[u];
  }

 private:
  const Program& program_;
  // Gathers into links_ the links written in UnitsOfNode (into units_),
  // unit by unit.
  void LinksOfNode(int from, int thru);

  const bool by_place_;  // names told apart by where they lie
  // The links written in unit u, ascending: own_links_[first_link_[u]]
  // up to own_links_[first_link_[u + 1]]; when own_links_ is empty (the
  // links stand in the order of their units), the links first_link_[u]
  // up to first_link_[u + 1] themselves.
  std::vector<int> first_link_;
  std::vector<int> own_links_;
  std::vector<int> units_;
  std::vector<int> links_;
  // While a node has many links: its children by verb, target and THRU
  // end, open addressing, with the hash of each.
  struct Slot {
    std::size_t hash = 0;
    // The child's verb and names.
    const char* to = nullptr;
    const char* thru = nullptr;
    std::size_t to_size = 0;
    std::size_t thru_size = 0;
    int child = 0;  // child index + 1, or 0 for a free slot
    LinkVerb verb = LinkVerb::kPerform;
  };
  std::vector<Slot> slots_;
};

}  // namespace trevica

#endif  // TREVICA_CORE_PROGRAM_EXPANSION_H_
