// Whether a program's links view each name they spell in one place, as
// Program::names_kept_once promises.
#ifndef TREVICA_TEST_SUPPORT_NAMES_KEPT_ONCE_H_
#define TREVICA_TEST_SUPPORT_NAMES_KEPT_ONCE_H_

#include <map>
#include <string>

#include "core/program_model.h"

namespace trevica {

inline bool NamesKeptOnce(const Program& program) {
  std::map<std::string, const char*> place;
  for (const Link& link : program.links) {
    for (NameView name : {link.to, link.thru}) {
      if (name.empty()) continue;
      auto [it, added] = place.try_emplace(std::string(name), name.data());
      if (!added && it->second != name.data()) return false;
    }
  }
  return true;
}

}  // namespace trevica

#endif  // TREVICA_TEST_SUPPORT_NAMES_KEPT_ONCE_H_
