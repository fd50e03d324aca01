#include "lsp/unit_flow.h"

#include <gtest/gtest.h>

namespace trevica {
namespace {

// The flow analysis' field is read where the unit has it.
struct WithReachable {
  bool reachable = true;
};
struct WithoutReachable {};

TEST(UnitFlowTest, UnreachableUnitsAreThoseTheModelSaysSo) {
  WithReachable reached, not_reached;
  not_reached.reachable = false;
  EXPECT_FALSE(unit_flow_detail::Unreachable(reached, 0));
  EXPECT_TRUE(unit_flow_detail::Unreachable(not_reached, 0));
  EXPECT_FALSE(unit_flow_detail::Unreachable(WithoutReachable(), 0));
  EXPECT_FALSE(UnitUnreachable(Unit()));
}

}  // namespace
}  // namespace trevica
