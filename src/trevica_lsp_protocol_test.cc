// trevica --lsp through the executable: the base protocol and the
// lifecycle as a broken or careless client meets them. Each session is
// written whole, the input closed, and everything the server wrote is
// taken apart: nothing but framed messages, one response for each
// request, the errors the protocol requires, the exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "lsp/json.h"
#include "test_support/lsp_client.h"
#include "test_support/sanitizers.h"
#include "test_support/temp_dir.h"

namespace trevica {
namespace {

const std::string kExe = TREVICA_EXE;

Json InitializeParams(const std::string& root = "") {
  Json p = Json::Object()
               .Set("processId", Json())
               .Set("capabilities", Json::Object());
  if (!root.empty()) p.Set("rootUri", "file://" + root);
  return p;
}

std::string Init(int id = 1) {
  return LspFrame(LspRequest(id, "initialize", InitializeParams()));
}
std::string Shutdown(int id) {
  return LspFrame(Json::Object()
                      .Set("jsonrpc", "2.0")
                      .Set("id", id)
                      .Set("method", "shutdown"));
}
std::string Exit() {
  return LspFrame(Json::Object().Set("jsonrpc", "2.0").Set("method", "exit"));
}
std::string Hover(int id) {
  return LspFrame(LspRequest(
      id, "textDocument/hover",
      Json::Object()
          .Set("textDocument", Json::Object().Set("uri", "file:///nowhere.cbl"))
          .Set("position", Json::Object().Set("line", 0).Set("character", 0))));
}

// A program the server takes a while to read: the requests after its
// didOpen are all read before it is done.
std::string BusyProgram() {
  std::string text = "       PROCEDURE DIVISION.\n";
  for (int i = 0; i < 40000; ++i) {
    const std::string n = std::to_string(i);
    text += "       P" + n + ".\n           PERFORM P" + std::to_string(i + 1) +
            ".\n";
  }
  return text;
}

struct Session {
  const char* name;
  std::string input;
  // The response each request gets: 0 for a result, else the error code.
  std::map<int, int> responses;
  // The error codes of the responses without an id.
  std::vector<int> null_id_errors;
  int status;
  // From the end of the input to the exit: the protocol's 1 s at the end
  // of input, more for a session whose work outlasts its input.
  double most_seconds = 1.0;
};

// Checks what the server wrote in |session|.
void Check(const Session& session, const LspSessionEnd& end,
           double most_seconds = 1.0) {
  SCOPED_TRACE(session.name);
  ASSERT_EQ(end.status, session.status) << end.err;
  EXPECT_EQ(end.err, "");
  EXPECT_LT(end.seconds_after_input, most_seconds);
  std::vector<Json> messages;
  std::string why;
  ASSERT_TRUE(SplitLspMessages(end.out, &messages, &why)) << why;
  std::map<int, int> got;
  std::vector<int> null_errors;
  for (const Json& m : messages) {
    if (m.Find("method")) continue;  // the server's own notifications
    const Json* id = m.Find("id");
    ASSERT_NE(id, nullptr) << m.Write();
    const Json* error = m.Find("error");
    const int code =
        error ? static_cast<int>(error->Find("code")->integer()) : 0;
    if (!error) {
      EXPECT_NE(m.Find("result"), nullptr) << m.Write();
    }
    if (id->is_null()) {
      ASSERT_NE(error, nullptr) << m.Write();
      null_errors.push_back(code);
      continue;
    }
    ASSERT_TRUE(id->is_integer()) << m.Write();
    EXPECT_EQ(got.count(static_cast<int>(id->integer())), 0u)
        << "two responses: " << m.Write();
    got[static_cast<int>(id->integer())] = code;
  }
  EXPECT_EQ(got, session.responses);
  // Framing errors are answered as the messages are read, the others in
  // turn: their order is not the input's.
  std::vector<int> want = session.null_id_errors;
  std::sort(want.begin(), want.end());
  std::sort(null_errors.begin(), null_errors.end());
  EXPECT_EQ(null_errors, want);
}

TEST(LspProtocolTest, LifecycleAndBrokenMessages) {
  const std::string garbage_block = "Content-Type: x\r\n\r\nnot a header\r\n";
  const std::string bad_length = "Content-Length: 12a\r\n\r\n{}\r\n";
  const std::string short_length =
      "Content-Length: 5\r\n\r\n{\"jsonrpc\":\"2.0\",\"id\":40,\"method\":\"shutdown\"}\r\n";
  const Session sessions[] = {
      {"a request before initialize; a notification dropped; exit without "
       "shutdown",
       Hover(1) +
           LspFrame(LspNotification(
               "textDocument/didOpen",
               Json::Object().Set("textDocument",
                                  Json::Object()
                                      .Set("uri", "file:///x.cbl")
                                      .Set("version", 1)
                                      .Set("text",
                                           "       PROCEDURE DIVISION.\n")))) +
           Init(2) + Exit(),
       {{1, -32002}, {2, 0}},
       {},
       1},
      {"a second initialize; requests after shutdown; exit after it",
       Init(1) + Init(2) + Hover(3) + Shutdown(4) + Hover(5) + Shutdown(6) +
           Exit(),
       {{1, 0}, {2, -32600}, {3, 0}, {4, 0}, {5, -32600}, {6, -32600}},
       {},
       0},
      {"headers without a decimal length, bodies that are no JSON or no "
       "request, unknown methods, params of the wrong shape",
       Init(1) + garbage_block + bad_length + Hover(2) +
           LspFrameText("{\"jsonrpc\": \"2.0\", \"id\": 3,") +
           LspFrameText("[1, 2, 3]") +
           LspFrameText("{\"jsonrpc\": \"2.0\", \"id\": 4}") +
           LspFrameText("{\"jsonrpc\": \"2.0\", \"id\": 5, \"method\": 7}") +
           LspFrame(LspRequest(6, "trevica/unknown")) +
           LspFrame(LspRequest(7, "$/unknown")) +
           LspFrame(LspNotification("$/unknown")) +
           LspFrame(LspNotification("trevica/unknown")) +
           LspFrame(
               LspRequest(8, "textDocument/definition",
                          Json::Object()
                              .Set("textDocument", Json::Object().Set("uri", 5))
                              .Set("position", "here"))) +
           LspFrame(LspRequest(9, "callHierarchy/incomingCalls")) +
           LspFrameText("\xff\xfe") + LspFrameText("{\"s\": \"\xc3\x28\"}") +
           short_length + Hover(10) + Shutdown(11) + Exit(),
       {{1, 0},
        {2, 0},
        {4, -32600},
        {5, -32600},
        {6, -32601},
        {7, -32601},
        {8, -32602},
        {9, -32602},
        {10, 0},
        {11, 0}},
       {-32700, -32600, -32700, -32700, -32700},
       0},
      {"a cancelled request gets one response; a cancel of no request "
       "gets none",
       Init(1) + Hover(2) +
           LspFrame(LspNotification("$/cancelRequest",
                                    Json::Object().Set("id", 2))) +
           LspFrame(LspNotification("$/cancelRequest",
                                    Json::Object().Set("id", 99))) +
           Shutdown(3) + Exit(),
       {{1, 0}, {2, 0}, {3, 0}},
       {},
       0},
      {"a request cancelled while the server is busy gets -32800",
       Init(1) +
           LspFrame(LspNotification(
               "textDocument/didOpen",
               Json::Object().Set("textDocument",
                                  Json::Object()
                                      .Set("uri", "file:///busy/BIG.cbl")
                                      .Set("version", 1)
                                      .Set("text", BusyProgram())))) +
           Hover(2) +
           LspFrame(LspNotification("$/cancelRequest",
                                    Json::Object().Set("id", 2))) +
           Shutdown(3) + Exit(),
       {{1, 0}, {2, -32800}, {3, 0}},
       {},
       0,
       30.0},
      {"the end of input after shutdown",
       Init(1) + Shutdown(2),
       {{1, 0}, {2, 0}},
       {},
       0},
      {"the end of input without shutdown", Init(1), {{1, 0}}, {}, 1},
      {"the client vanishes amid a message",
       Init(1) + "Content-Length: 1000\r\n\r\n{\"jsonrpc\": \"2.0\", \"id\": 2",
       {{1, 0}},
       {},
       1},
  };
  for (const Session& session : sessions) {
    const LspSessionEnd end = RunLspSession(kExe, {"--lsp"}, session.input);
    // A cancelled request's response may be its result or -32800.
    Session expected = session;
    if (expected.responses.count(2) &&
        std::string(session.name).find("cancel") != std::string::npos) {
      std::vector<Json> messages;
      std::string why;
      if (SplitLspMessages(end.out, &messages, &why))
        for (const Json& m : messages)
          if (const Json* id = m.Find("id");
              id && id->is_integer() && id->integer() == 2 && m.Find("error"))
            expected.responses[2] = -32800;
    }
    Check(expected, end, session.most_seconds);
  }
}

TEST(LspProtocolTest, AHundredMegabyteMessageIsReadAndHandled) {
  Json params = Json::Object().Set("pad", std::string(100 << 20, 'x'));
  const Session session = {"a 100 MB message",
                           Init(1) +
                               LspFrame(LspRequest(2, "trevica/unknown",
                                                   std::move(params))) +
                               Hover(3) + Shutdown(4) + Exit(),
                           {{1, 0}, {2, -32601}, {3, 0}, {4, 0}},
                           {},
                           0};
  // Reading 100 MB of JSON takes about a second; the sanitizers' builds
  // take several times that.
  const double most_seconds =
      kAddressSanitizer || kThreadSanitizer ? 60.0 : 5.0;
  Check(session, RunLspSession(kExe, {"--lsp"}, session.input, 90),
        most_seconds);
}

}  // namespace
}  // namespace trevica
