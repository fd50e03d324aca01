// The number of links the link table holds: LINK-TBL's 1000 entries. The
// name index is sized from it, and the chart heading shows it.
#ifndef TREVICA_LEGACY_LINK_TABLE_CAPACITY_H_
#define TREVICA_LEGACY_LINK_TABLE_CAPACITY_H_

namespace trevica {

inline constexpr int kLinkTableCapacity = 1000;

}  // namespace trevica

#endif  // TREVICA_LEGACY_LINK_TABLE_CAPACITY_H_
