/*
 * Compares JSON through a python3 child process and locates the installed Mermaid packages,
 * reporting by string, where empty means no difference or no packages.
 */
#include "test_support/external_tool.h"

#include <unistd.h>

namespace trevica {

std::string PythonJsonDifference(const std::string& document,
                                 const std::string& expected) {
  static const char kScript[] =
      "import json, sys\n"
      "doc = json.load(sys.stdin)\n"
      "exp = json.loads(sys.argv[1])\n"
      "a = json.dumps(doc, ensure_ascii=False, indent=1)\n"
      "b = json.dumps(exp, ensure_ascii=False, indent=1)\n"
      "if a != b:\n"
      "    import difflib\n"
      "    print('\\n'.join(difflib.unified_diff(b.splitlines(), a.splitlines(),\n"
      "                     'expected', 'written', lineterm='')))\n"
      "    sys.exit(1)\n";
  // |document| goes in on stdin and |expected| as argv[1]; the script compares dumped text because
  // equal Python dicts may differ in key order.
  FilterResult r = RunFilter({"python3", "-c", kScript, expected}, document);
  if (r.start != FilterResult::Start::kStarted) return "python3 did not start";
  // Anything on stderr counts as a difference, even with exit status 0.
  if (r.exit_status == 0 && r.err.empty()) return "";
  return r.out + r.err;
}

std::string MermaidPackages() {
  std::string dir = std::string(TREVICA_SOURCE_DIR) + "/.node";
  if (access((dir + "/node_modules/mermaid/package.json").c_str(), R_OK) != 0)
    return "";
  return dir;
}

}  // namespace trevica
