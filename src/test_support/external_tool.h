// The tools a user would check the program's output with (python3, dot,
// node), run from tests through pipes.
#ifndef TREVICA_TEST_SUPPORT_EXTERNAL_TOOL_H_
#define TREVICA_TEST_SUPPORT_EXTERNAL_TOOL_H_

#include <string>
#include <vector>

#include "graph/filter_process.h"

namespace trevica {

// Skips the test, naming the Debian or npm package, when |program| is not
// in PATH.
#define TREVICA_NEED_TOOL(program, package)                                   \
  do {                                                                        \
    if (!::trevica::FindInPath(program))                                      \
      GTEST_SKIP() << (program) << " is not installed (package " << (package) \
                   << ")";                                                    \
  } while (0)

// python3 loads |document| with its json module (strict) and compares it,
// key order included, with the JSON text |expected|. Empty when they are
// the same; otherwise what python said.
std::string PythonJsonDifference(const std::string& document,
                                 const std::string& expected);

// The directory of the npm packages the Mermaid test needs, as .ci/run
// installs them; empty when they are not there.
std::string MermaidPackages();

}  // namespace trevica

#endif  // TREVICA_TEST_SUPPORT_EXTERNAL_TOOL_H_
