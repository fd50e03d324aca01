// What the server asks of the flow analysis about a unit and a link: a
// unit no path from its program's entry reaches, and a link that is a GO
// TO. Asked through these, so that the answers use the model's fields
// where the model has them and otherwise take every unit as reached.
#ifndef TREVICA_LSP_UNIT_FLOW_H_
#define TREVICA_LSP_UNIT_FLOW_H_

#include "core/program_model.h"

namespace trevica {

namespace unit_flow_detail {
template <class U>
auto Unreachable(const U& unit, int) -> decltype(!unit.reachable) {
  return !unit.reachable;
}
template <class U>
bool Unreachable(const U&, long) {
  return false;
}
}  // namespace unit_flow_detail

// True when the flow analysis found that nothing reaches |unit|.
inline bool UnitUnreachable(const Unit& unit) {
  return unit_flow_detail::Unreachable(unit, 0);
}

// True when |verb| is a GO TO.
constexpr bool IsGoTo(LinkVerb verb) { return LinkVerbName(verb) == "goto"; }

}  // namespace trevica

#endif  // TREVICA_LSP_UNIT_FLOW_H_
