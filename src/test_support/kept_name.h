// Names for the models tests build by hand: a link views its names, so
// they are kept here for the whole test run.
#ifndef TREVICA_TEST_SUPPORT_KEPT_NAME_H_
#define TREVICA_TEST_SUPPORT_KEPT_NAME_H_

#include <string_view>

#include "core/name_store.h"

namespace trevica {

inline NameView KeptName(std::string_view name) {
  static NameStore store;
  return store.Keep(name);
}

}  // namespace trevica

#endif  // TREVICA_TEST_SUPPORT_KEPT_NAME_H_
