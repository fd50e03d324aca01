// A client of `trevica --lsp` for the tests: runs the executable with its
// standard input and output on pipes, writes a whole session's bytes, and
// takes what it wrote back apart into messages.
#ifndef TREVICA_TEST_SUPPORT_LSP_CLIENT_H_
#define TREVICA_TEST_SUPPORT_LSP_CLIENT_H_

#include <string>
#include <vector>

#include "lsp/json.h"

namespace trevica {

struct LspSessionEnd {
  std::string out;  // every byte written on standard output
  std::string err;  // on standard error
  int status = -1;  // the exit status; -1 when it did not end in time
  double seconds_after_input = 0;  // from the end of the input to the exit
};

// Runs |exe| with |args|, writes |input| to it, then closes its input
// (the client vanishes), and waits up to |timeout| seconds for its end.
LspSessionEnd RunLspSession(const std::string& exe,
                            const std::vector<std::string>& args,
                            const std::string& input, double timeout = 20);

// A message's bytes as a client sends them.
std::string LspFrameText(const std::string& body);
std::string LspFrame(const Json& message);
Json LspRequest(int id, const std::string& method,
                Json params = Json::Object());
Json LspNotification(const std::string& method, Json params = Json::Object());

// Splits |out| into the messages it holds, each "Content-Length: N",
// CR LF CR LF and N bytes of JSON; false (with |*why|) when anything else
// stands in it.
bool SplitLspMessages(const std::string& out, std::vector<Json>* messages,
                      std::string* why);

}  // namespace trevica

#endif  // TREVICA_TEST_SUPPORT_LSP_CLIENT_H_
