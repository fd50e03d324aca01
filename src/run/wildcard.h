#ifndef TREVICA_RUN_WILDCARD_H_
#define TREVICA_RUN_WILDCARD_H_

#include <string_view>

namespace trevica {

// Matches |name| against |pattern| byte for byte: "*" stands for any run of
// bytes (empty and "." included), "?" for any one byte, and every other
// byte only for itself.
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace trevica

#endif  // TREVICA_RUN_WILDCARD_H_
