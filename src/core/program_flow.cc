#include "core/program_flow.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace trevica {

namespace {

constexpr int kNoReturn = -1;

class FlowWalk {
 public:
  explicit FlowWalk(const Program& program) : program_(program) {
    const std::size_t n = program.units.size();
    last_.resize(n);
    for (std::size_t u = 0; u < n; ++u) {
      last_[u] = static_cast<int>(u);
      const int s = program.units[u].section;
      if (program.units[u].kind == UnitKind::kParagraph && s >= 0)
        last_[static_cast<std::size_t>(s)] = static_cast<int>(u);
    }
    first_link_.assign(n + 1, 0);
    for (const Link& link : program.links)
      if (link.from >= 0 && static_cast<std::size_t>(link.from) < n)
        ++first_link_[static_cast<std::size_t>(link.from) + 1];
    for (std::size_t u = 0; u < n; ++u) first_link_[u + 1] += first_link_[u];
    links_.resize(static_cast<std::size_t>(first_link_[n]));
    std::vector<int> at(first_link_.begin(), first_link_.end() - 1);
    for (std::size_t i = 0; i < program.links.size(); ++i) {
      const int from = program.links[i].from;
      if (from >= 0 && static_cast<std::size_t>(from) < n)
        links_[static_cast<std::size_t>(at[static_cast<std::size_t>(from)]++)] =
            static_cast<int>(i);
    }
  }

  // Walks from the starts; false when the pairs visited would pass
  // |bound|. With |returns| false every context is none.
  bool Run(bool returns, std::size_t bound, std::vector<char>* reached) {
    returns_ = returns;
    bound_ = bound;
    reached_ = reached;
    reached_->assign(program_.units.size(), 0);
    backs_.assign(program_.units.size() * kBacksKept, kUnseen);
    more_seen_.clear();
    more_count_ = 0;
    seen_count_ = 0;
    todo_.clear();
    over_ = false;
    const std::size_t n = program_.units.size();
    for (std::size_t u = 0; u < n; ++u) {
      const Unit& x = program_.units[u];
      const int i = static_cast<int>(u);
      if (x.kind == UnitKind::kEntry || (x.flow & UnitFlow::kStart) ||
          (x.flow & UnitFlow::kEntry))
        Visit(i, kNoReturn);
      // A declarative section runs when its condition arises, and returns
      // at its end.
      // So does a section invoked as a function.
      if (x.kind == UnitKind::kSection &&
          (x.flow & (UnitFlow::kDeclarative | UnitFlow::kInvoked)))
        Visit(i, last_[u]);
    }
    std::vector<char> handled(program_.sql_handlers.size(), 0);
    std::vector<int> sql_reached(handled.empty() ? 0 : n + 1, 0);
    for (;;) {
      Drain();
      if (over_) return false;
      if (handled.empty()) return true;
      // The WHENEVER labels whose WHENEVER, or an SQL statement after it,
      // stands in a reached unit.
      for (std::size_t u = 0; u < n; ++u)
        sql_reached[u + 1] =
            sql_reached[u] +
            ((*reached_)[u] && (program_.units[u].flow & UnitFlow::kSql) != 0);
      bool more = false;
      for (std::size_t h = 0; h < handled.size(); ++h) {
        const SqlHandler& s = program_.sql_handlers[h];
        if (handled[h] || s.first < 0 || s.to_unit < 0) continue;
        const auto first = static_cast<std::size_t>(s.first);
        const auto last = static_cast<std::size_t>(s.last);
        if ((*reached_)[first] || sql_reached[last + 1] > sql_reached[first]) {
          handled[h] = 1;
          Visit(s.to_unit, kNoReturn);
          more = true;
        }
      }
      if (!more) return true;
    }
  }

 private:
  // The unit control falls into from the end of |u|; -1 for none.
  int Next(int u) const {
    const auto next = static_cast<std::size_t>(u) + 1;
    if (next >= program_.units.size()) return -1;
    const Unit& x = program_.units[static_cast<std::size_t>(u)];
    const Unit& y = program_.units[next];
    // The DECLARATIVES and each of their sections end their own flow.
    if ((x.flow & UnitFlow::kDeclarative) &&
        (!(y.flow & UnitFlow::kDeclarative) || y.kind == UnitKind::kSection))
      return -1;
    return static_cast<int>(next);
  }
  // The return point of a PERFORM or SORT of |link|'s range.
  int RangeEnd(const Link& link) const {
    const int end = link.thru_unit >= 0 ? link.thru_unit : link.to_unit;
    return last_[static_cast<std::size_t>(end)];
  }

  void Visit(int unit, int back) {
    if (unit < 0 || over_) return;
    if (!returns_) back = kNoReturn;
    // Most units are reached in few contexts: they are kept beside the
    // unit, any more in a table.
    int* backs = &backs_[static_cast<std::size_t>(unit) * kBacksKept];
    int i = 0;
    while (i < kBacksKept && backs[i] != kUnseen && backs[i] != back) ++i;
    if (i < kBacksKept) {
      if (backs[i] == back) return;
      backs[i] = back;
    } else if (!SeenAgain(unit, back)) {
      return;
    }
    if (++seen_count_ > bound_) {
      over_ = true;
      return;
    }
    todo_.push_back({unit, back});
  }

  // Keeps the pair (|unit|, |back|) in more_seen_; false when it was there.
  bool SeenAgain(int unit, int back) {
    if ((more_count_ + 1) * 2 > more_seen_.size()) {
      std::vector<std::uint64_t> old(
          std::max<std::size_t>(64, more_seen_.size() * 2), 0);
      old.swap(more_seen_);
      for (std::uint64_t k : old)
        if (k != 0) *Slot(k) = k;
    }
    const std::uint64_t key =
        ((static_cast<std::uint64_t>(static_cast<std::uint32_t>(unit)) << 32) |
         static_cast<std::uint32_t>(back + 1)) +
        1;
    std::uint64_t* slot = Slot(key);
    if (*slot == key) return false;
    *slot = key;
    ++more_count_;
    return true;
  }
  std::uint64_t* Slot(std::uint64_t key) {
    const std::size_t mask = more_seen_.size() - 1;
    std::size_t at =
        static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
    while (more_seen_[at] != 0 && more_seen_[at] != key) at = (at + 1) & mask;
    return &more_seen_[at];
  }

  void Drain() {
    while (!todo_.empty() && !over_) {
      const auto [u, back] = todo_.back();
      todo_.pop_back();
      const auto at = static_cast<std::size_t>(u);
      // What a PERFORM, SORT or handler reaches is the same in every
      // context: its links are followed the first time the unit is
      // reached; GO TO and ALTER each time.
      const bool first_time = !(*reached_)[at];
      (*reached_)[at] = 1;
      for (int k = first_link_[at]; k < first_link_[at + 1]; ++k) {
        const Link& link = program_.links[static_cast<std::size_t>(
            links_[static_cast<std::size_t>(k)])];
        if (CallsProgram(link.verb) || link.to_unit < 0) continue;
        if (!first_time && link.verb != LinkVerb::kGoto &&
            link.verb != LinkVerb::kAlter)
          continue;
        switch (link.verb) {
          case LinkVerb::kPerform:
          case LinkVerb::kSort:
            Visit(link.to_unit, RangeEnd(link));
            break;
          case LinkVerb::kCicsHandle:
            Visit(link.to_unit, kNoReturn);
            break;
          default:  // GO TO and ALTER leave in the same context
            Visit(link.to_unit, back);
            break;
        }
      }
      const Unit& x = program_.units[at];
      if (u == back) continue;  // the end of the range performed: back
      if (x.flow & UnitFlow::kExitSection) {
        // On at the end of the section's last unit.
        const int section = x.kind == UnitKind::kSection ? u : x.section;
        if (section >= 0) {
          const int last = last_[static_cast<std::size_t>(section)];
          if (last != back) Visit(Next(last), back);
          continue;
        }
      }
      if (x.falls_through) Visit(Next(u), back);
    }
  }

  const Program& program_;
  std::vector<int> last_;  // per unit: the last unit of its node
  std::vector<int> first_link_;
  std::vector<int> links_;  // link indices by unit
  bool returns_ = true;
  std::size_t bound_ = 0;
  bool over_ = false;
  std::vector<char>* reached_ = nullptr;
  static constexpr int kUnseen = -2;
  // Per unit, its first kBacksKept contexts, kUnseen where none.
  static constexpr int kBacksKept = 3;
  std::vector<int> backs_;
  std::vector<std::uint64_t> more_seen_;  // (unit, context) + 1, or 0
  std::size_t more_count_ = 0;
  std::size_t seen_count_ = 0;
  struct Pair {
    int unit;
    int back;
  };
  std::vector<Pair> todo_;
};

}  // namespace

void FindFlow(Program* program, std::size_t bound_factor) {
  std::vector<Unit>& units = program->units;
  for (Unit& u : units) {
    const bool exits =
        (u.flow & UnitFlow::kExitProgram) && program->exit_program_returns;
    u.falls_through =
        !(u.flow & (UnitFlow::kTransfers | UnitFlow::kExitSection)) && !exits;
  }
  bool exact = program->flow_exact;
  for (const Link& link : program->links)
    if (!CallsProgram(link.verb) && link.to_unit < 0) exact = false;
  for (const SqlHandler& h : program->sql_handlers)
    if (h.to_unit < 0) exact = false;
  if (!exact) {
    // The reading missed procedure text: anything may be reached.
    for (Unit& u : units) u.reachable = true;
    program->flow_exact = false;
    return;
  }
  FlowWalk walk(*program);
  std::vector<char> reached;
  const std::size_t bound =
      bound_factor * (units.size() + program->links.size());
  if (!walk.Run(true, bound, &reached)) {
    walk.Run(false, static_cast<std::size_t>(-1), &reached);
    program->flow_exact = false;
  }
  for (std::size_t u = 0; u < units.size(); ++u)
    units[u].reachable = reached[u];
  // A section is reached when its own unit or any of its paragraphs is.
  for (std::size_t u = 0; u < units.size(); ++u) {
    const Unit& x = units[u];
    if (x.kind == UnitKind::kParagraph && x.section >= 0 && reached[u])
      units[static_cast<std::size_t>(x.section)].reachable = true;
  }
}

}  // namespace trevica
