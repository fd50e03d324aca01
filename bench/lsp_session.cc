// The language server's bench rows: a generated workspace, a client
// session written to a file, and the replay of that session against
// `trevica --lsp` with the time of each answer.
//
//   lsp_session gen DIR
//     writes DIR/ws/ (2,700 programs in 27 directories, about 46 MB, with
//     their copybooks in DIR/ws/copy/), DIR/BIG.cbl (a program of 10,000
//     lines) and DIR/session.lsp, the session over them.
//   lsp_session replay SESSION COMMAND [ARG...]
//     starts COMMAND (trevica --lsp, perhaps under taskset), replays
//     SESSION and prints one line:
//       INDEX_SECONDS MAX_ANSWER_MS ROUNDS PEAK_RSS_KIB STATUS
//     INDEX_SECONDS from the initialized notification to the log message
//     "trevica: index complete", MAX_ANSWER_MS the longest time from the
//     sending of a request of a round to its answer, PEAK_RSS_KIB the
//     server's peak resident memory (wait4). Exits 1 when an answer is an
//     error or does not show what the session expects of it.
//
// A session file holds one step a line: "send JSON" sends a message,
// "index" waits for the index to be complete, "round" starts a round of
// requests (the time of each of its requests runs from its own sending),
// "expect ID TEXT" waits for the answer of ID and wants TEXT in it.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "lsp/json.h"
#include "lsp/message_framing.h"

namespace {

using trevica::Json;
using Clock = std::chrono::steady_clock;

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// The buffer has room for any int, but the result is six characters wide just for 0 to 999999. A
// longer number would push the text of its line to the right, and Generate relies on the text
// starting at character 6.
std::string Seq(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06d", n);
  return buf;
}

// A fixed-format program: |sections| sections of |paras| paragraphs, each
// performing others, calling programs, one COPY per section.
std::string Program(const std::string& name, int sections, int paras,
                    int lines_per_para, unsigned seed,
                    const std::vector<std::string>& callees) {
  std::string out;
  int line = 0;
  // The sequence number fills columns 1 to 6, so the first character of |text| lands in column 7,
  // the indicator column of fixed-format COBOL. That is why ordinary lines begin with a space and
  // the comment line with an asterisk.
  const auto add = [&](const std::string& text) {
    out += Seq(++line) + text + "\r\n";
  };
  add(" IDENTIFICATION DIVISION.");
  add(" PROGRAM-ID. " + name + ".");
  add(" DATA DIVISION.");
  add(" WORKING-STORAGE SECTION.");
  add(" 01  WS-COUNT            PIC 9(8) VALUE ZERO.");
  add(" PROCEDURE DIVISION.");
  add("     PERFORM S0001.");
  add("     STOP RUN.");
  unsigned r = seed;
  const auto next = [&] {
    // A linear congruential step; unsigned arithmetic wraps, so overflow is harmless here. The
    // lowest bits of such a generator repeat after short periods, so the lowest eight are dropped,
    // which leaves a draw from 0 to 65535.
    r = r * 1103515245u + 12345u;
    return (r >> 8) & 0xFFFF;
  };
  for (int s = 1; s <= sections; ++s) {
    char sec[16];
    std::snprintf(sec, sizeof sec, "S%04d", s);
    add(" " + std::string(sec) + " SECTION.");
    for (int p = 1; p <= paras; ++p) {
      char para[24];
      std::snprintf(para, sizeof para, "P%04d-%d", s, p);
      add(" " + std::string(para) + ".");
      for (int k = 0; k < lines_per_para; ++k) {
        // Of ten picks, 0 to 2 give a PERFORM, 3 a CALL, 4 a comment line and 5 to 9 an ADD. With
        // no callees, pick 3 falls through to the ADD, so a paragraph has the same number of lines
        // either way.
        const unsigned pick = next() % 10;
        if (pick < 3) {
          char target[24];
          std::snprintf(target, sizeof target, "P%04d-%d",
                        1 + static_cast<int>(next() % sections),
                        1 + static_cast<int>(next() % paras));
          add("     PERFORM " + std::string(target) + ".");
        } else if (pick == 3 && !callees.empty()) {
          add("     CALL '" + callees[next() % callees.size()] + "'.");
        } else if (pick == 4) {
          add("*    COMMENT: PERFORM NOTHING HERE.");
        } else {
          add("     ADD 1 TO WS-COUNT GIVING WS-COUNT.");
        }
      }
      // Just the first paragraph of every third section gets a COPY: with 8 sections these are
      // sections 3 and 6. The number drawn is 0 to 199, which matches the copybooks CP000 to CP199
      // that Generate writes.
      if (p == 1 && s % 3 == 0) {
        char copy[16];
        std::snprintf(copy, sizeof copy, "CP%03u", next() % 200);
        add("     COPY " + std::string(copy) + ".");
      }
    }
  }
  return out;
}

int Generate(const std::string& dir) {
  // The results of these calls are not looked at: on a second run the directories exist already,
  // mkdir fails, and the files in them are simply written anew.
  mkdir(dir.c_str(), 0755);
  const std::string ws = dir + "/ws";
  mkdir(ws.c_str(), 0755);
  mkdir((ws + "/copy").c_str(), 0755);
  for (int c = 0; c < 200; ++c) {
    char name[32];
    std::snprintf(name, sizeof name, "/copy/CP%03d.cpy", c);
    WriteFile(ws + name,
              "000100     DISPLAY 'COPYBOOK TEXT'.\r\n"
              "000200     ADD 1 TO WS-COUNT.\r\n");
  }
  std::size_t bytes = 0;
  for (int i = 0; i < 2700; ++i) {
    char sub[32], name[32];
    std::snprintf(sub, sizeof sub, "/sys%02d", i / 100);
    std::snprintf(name, sizeof name, "PG%04d", i);
    // Programs come in hundreds, so the directory is made at the first of each hundred, before
    // anything is written into it: PG0100 creates sys01, and PG0101 to PG0199 follow it there.
    if (i % 100 == 0) mkdir((ws + sub).c_str(), 0755);
    std::vector<std::string> callees;
    for (int k = 1; k <= 3; ++k) {
      char callee[32];
      // The modulus keeps every callee among the generated programs. PG0001 calls from PG0020,
      // PG0033 and PG0046; PG0400 starts at 2813 % 2700, which is PG0113.
      std::snprintf(callee, sizeof callee, "PG%04d", (i * 7 + k * 13) % 2700);
      callees.push_back(callee);
    }
    const std::string text =
        Program(name, 8, 5, 11, static_cast<unsigned>(i) + 1, callees);
    bytes += text.size();
    WriteFile(ws + sub + "/" + name + ".cbl", text);
  }
  // About 10,000 lines: 100 sections of 5 paragraphs of 20 lines.
  const std::string big = Program("BIG", 100, 5, 19, 7, {"PG0001"});
  WriteFile(dir + "/BIG.cbl", big);
  std::size_t big_lines = 0;
  for (char c : big) big_lines += c == '\n';

  // The session: initialize, the index, the big program opened, then 20
  // rounds of a one-line change (paragraph P0050-3 renamed) and the
  // requests at the renamed header, sent at once.
  std::vector<std::string> lines = {""};
  for (char c : big) {
    if (c == '\n')
      lines.push_back("");
    else
      lines.back() += c;
  }
  std::size_t header = 0;
  // Character 6 is where a paragraph header's text begins, after the sequence number. A PERFORM of
  // the same paragraph also contains this string, but further right, so it does not match. The
  // index counts from zero, as protocol positions do: the header is at 5014, on the line numbered
  // 005015.
  for (std::size_t l = 0; l < lines.size(); ++l)
    if (lines[l].find(" P0050-3.") == 6) header = l;
  const std::string uri = "file://" + dir + "/BIG.cbl";
  std::ostringstream s;
  // Replay reads the session line by line, so a message has to fit on one line. The line ends
  // inside the program text survive because JSON strings carry them escaped.
  const auto send = [&](const Json& m) { s << "send " << m.Write() << "\n"; };
  const auto request = [&](int id, const std::string& method, Json params) {
    send(Json::Object()
             .Set("jsonrpc", "2.0")
             .Set("id", id)
             .Set("method", method)
             .Set("params", std::move(params)));
  };
  const auto notify = [&](const std::string& method, Json params) {
    send(Json::Object()
             .Set("jsonrpc", "2.0")
             .Set("method", method)
             .Set("params", std::move(params)));
  };
  request(
      1, "initialize",
      Json::Object()
          .Set("processId", Json())
          .Set("rootUri", "file://" + ws)
          .Set("initializationOptions",
               Json::Object().Set("copyPath", Json::Array().Push(ws + "/copy")))
          .Set("capabilities",
               Json::Object().Set(
                   "textDocument",
                   Json::Object().Set(
                       "documentSymbol",
                       Json::Object().Set("hierarchicalDocumentSymbolSupport",
                                          true)))));
  s << "expect 1 capabilities\n";
  notify("initialized", Json::Object());
  s << "index\n";
  notify("textDocument/didOpen",
         Json::Object().Set("textDocument", Json::Object()
                                                .Set("uri", uri)
                                                .Set("languageId", "cobol")
                                                .Set("version", 1)
                                                .Set("text", big)));
  // Its first answers, before the rounds.
  request(2, "textDocument/documentSymbol",
          Json::Object().Set("textDocument", Json::Object().Set("uri", uri)));
  s << "expect 2 P0050-3\n";
  const auto position = [&](std::size_t line, std::size_t character) {
    return Json::Object()
        .Set("textDocument", Json::Object().Set("uri", uri))
        .Set("position",
             Json::Object()
                 .Set("line", static_cast<std::int64_t>(line))
                 .Set("character", static_cast<std::int64_t>(character)));
  };
  // The ids of the rounds start at 11, six to a round, so the last round ends at 130. Replay
  // leaves ids below 10 out of the longest time, which keeps the initialize request and the first
  // documentSymbol out of it.
  int id = 10;
  std::string old_name = "P0050-3";
  for (int round = 1; round <= 20; ++round) {
    const std::string name = "R" + std::to_string(round) + "-P0050-3";
    // This precedes the "round" step, so Replay writes it at once, outside the batch. The clock of
    // the round starts after that write, and whatever work the server still has to do for the
    // change counts towards the answers.
    notify("textDocument/didChange",
           Json::Object()
               .Set("textDocument",
                    Json::Object().Set("uri", uri).Set("version", round + 1))
               .Set("contentChanges",
                    Json::Array().Push(
                        Json::Object()
                            .Set("range",
                                 Json::Object()
                                     .Set("start",
                                          Json::Object()
                                              .Set("line",
                                                   static_cast<std::int64_t>(
                                                       header))
                                              .Set("character", 7))
                                     .Set("end",
                                          Json::Object()
                                              .Set("line",
                                                   static_cast<std::int64_t>(
                                                       header))
                                              .Set("character",
                                                   static_cast<std::int64_t>(
                                                       7 + old_name.size()))))
                            .Set("text", name))));
    // The next range must cover exactly the name now in the text. Round 1 replaces characters 7 to
    // 14 (P0050-3) with R1-P0050-3, so round 2 has to replace 7 to 17.
    old_name = name;
    s << "round\n";
    request(++id, "textDocument/documentSymbol",
            Json::Object().Set("textDocument", Json::Object().Set("uri", uri)));
    const int symbols = id;
    // The name starts at character 7, so 8 points inside it.
    request(++id, "textDocument/definition", position(header, 8));
    const int definition = id;
    Json refs = position(header, 8);
    refs.Set("context", Json::Object().Set("includeDeclaration", true));
    request(++id, "textDocument/references", refs);
    const int references = id;
    request(++id, "textDocument/prepareCallHierarchy", position(header, 8));
    const int prepare = id;
    // The session is written in advance and a round's requests go out together, so the item cannot
    // be taken from the prepareCallHierarchy answer; it is built here with the key of the renamed
    // paragraph.
    const Json item =
        Json::Object()
            .Set("name", name)
            .Set("kind", 6)
            .Set("uri", uri)
            .Set("range", Json::Object())
            .Set("selectionRange", Json::Object())
            .Set("data",
                 Json::Object().Set("key", "BIG/" + name).Set("file", uri));
    request(++id, "callHierarchy/incomingCalls",
            Json::Object().Set("item", item));
    const int incoming = id;
    request(++id, "callHierarchy/outgoingCalls",
            Json::Object().Set("item", item));
    const int outgoing = id;
    // The name is new in every round, so an answer made from the text before the change does not
    // contain it and fails.
    s << "expect " << symbols << " " << name << "\n";
    s << "expect " << definition << " \"line\":" << header << "\n";
    s << "expect " << references << " \"line\":" << header << "\n";
    s << "expect " << prepare << " " << name << "\n";
    // The bracket asks for an array: an empty one passes, a null result does not.
    s << "expect " << incoming << " [\n";
    s << "expect " << outgoing << " [\n";
  }
  request(++id, "shutdown", Json());
  s << "expect " << id << " null\n";
  notify("exit", Json());
  WriteFile(dir + "/session.lsp", s.str());
  std::printf("workspace %s: 2700 programs, %zu bytes; BIG.cbl %zu lines\n",
              ws.c_str(), bytes, big_lines);
  return 0;
}

// Returns 2 when the session cannot be read or a pipe cannot be made, 1 when an expectation
// failed, else 0. |command| must end with a null pointer, as execvp requires; the tail of argv
// does.
int Replay(const std::string& session, char** command) {
  std::ifstream in(session);
  if (!in) {
    std::fprintf(stderr, "lsp_session: cannot read %s\n", session.c_str());
    return 2;
  }
  int to_server[2], from_server[2];
  if (pipe(to_server) != 0 || pipe(from_server) != 0) return 2;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(to_server[0], 0);
    dup2(from_server[1], 1);
    // The child must not keep the spare pipe ends. Holding the write end of its own input, it
    // would never see the end of that input when the parent closes its side.
    close(to_server[0]);
    close(to_server[1]);
    close(from_server[0]);
    close(from_server[1]);
    execvp(command[0], command);
    _exit(127);
  }
  // Set after the fork, because an ignored signal stays ignored across exec and the server would
  // inherit it. In the parent, a write to a server that has gone now returns an error instead of
  // ending the replay.
  signal(SIGPIPE, SIG_IGN);
  close(to_server[0]);
  // While the parent held this write end, reading would never reach the end of the server's
  // output, and the last pump loop would hang.
  close(from_server[1]);
  const int out = to_server[1];
  trevica::MessageReader reader(
      [fd = from_server[0]](char* buf, std::size_t n) {
        return static_cast<long>(read(fd, buf, n));
      });
  std::map<std::int64_t, Clock::time_point> sent;
  std::map<std::int64_t, std::string> answers;
  std::map<std::int64_t, double> latency_ms;
  bool indexed = false;
  std::string index_message;
  const auto pump = [&]() -> bool {  // reads one message; false at the end
    std::string body;
    if (reader.Next(&body) != trevica::MessageReader::Outcome::kMessage)
      return false;
    // Taken before the parsing, so the time to parse this message is not counted in its own
    // latency.
    const Clock::time_point now = Clock::now();
    Json m;
    std::string error;
    trevica::JsonLimits limits;  // a workspace's symbols are many values
    limits.most_values = std::size_t{1} << 26;
    if (!trevica::ParseJson(body, &m, &error, limits)) {
      std::fprintf(stderr, "lsp_session: an answer that is not JSON: %s\n",
                   error.c_str());
      return true;
    }
    const Json* method = m.Find("method");
    if (method && method->str() == "window/logMessage") {
      const Json* text = m.Path({"params", "message"});
      if (text && text->str().find("trevica: index complete") == 0) {
        indexed = true;
        index_message = text->str();
      }
    }
    const Json* id = m.Find("id");
    // A request from the server has an id as well, from its own numbering; the test for a method
    // keeps it from being stored as an answer.
    if (!method && id && id->is_integer()) {
      answers[id->integer()] = body;
      latency_ms[id->integer()] =
          std::chrono::duration<double, std::milli>(now - sent[id->integer()])
              .count();
    }
    return true;
  };
  const auto write_all = [&](const std::string& bytes) {
    // A pipe may accept only part of the bytes, so the loop goes on from where the last write
    // stopped.
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(out, bytes.data() + done, bytes.size() - done);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  };
  Clock::time_point initialized;
  double index_seconds = -1, max_ms = 0;
  int rounds = 0;
  bool in_round = false, failed = false;
  std::string batch;
  std::vector<std::int64_t> batch_ids;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("send ", 0) == 0) {
      const std::string body = line.substr(5);
      Json m;
      std::string error;
      trevica::ParseJson(body, &m, &error);
      const Json* id = m.Find("id");
      // Inside a round nothing is written or timed yet; the first "expect" sends the whole batch.
      if (in_round) {
        batch += trevica::FrameMessage(body);
        if (id) batch_ids.push_back(id->integer());
        continue;
      }
      if (id) sent[id->integer()] = Clock::now();
      write_all(trevica::FrameMessage(body));
      const Json* method = m.Find("method");
      if (method && method->str() == "initialized") initialized = Clock::now();
    } else if (line == "index") {
      while (!indexed && pump()) {
      }
      index_seconds =
          std::chrono::duration<double>(Clock::now() - initialized).count();
    } else if (line == "round") {
      in_round = true;
      ++rounds;
    } else if (line.rfind("expect ", 0) == 0) {
      if (in_round) {
        // The round's requests go in one write, each timed from it.
        const Clock::time_point now = Clock::now();
        for (std::int64_t id : batch_ids) sent[id] = now;
        write_all(batch);
        batch.clear();
        batch_ids.clear();
        in_round = false;
      }
      std::istringstream words(line.substr(7));
      std::int64_t id = 0;
      words >> id;
      std::string want;
      std::getline(words, want);
      // Only the separating space goes: "expect 11 R1-P0050-3" gives id 11 and the text
      // R1-P0050-3.
      if (!want.empty() && want[0] == ' ') want.erase(0, 1);
      // Answers may arrive in any order. Those read while waiting for another id are kept in
      // |answers|, so their own "expect" finds them without reading.
      while (!answers.count(id) && pump()) {
      }
      // An answer that never came becomes an empty string here, which lacks the wanted text and is
      // reported as a failure.
      const std::string& got = answers[id];
      if (got.find("\"error\"") != std::string::npos ||
          got.find(want) == std::string::npos) {
        std::fprintf(stderr, "lsp_session: answer %lld lacks '%s': %.300s\n",
                     static_cast<long long>(id), want.c_str(), got.c_str());
        failed = true;
      }
      if (id >= 10) max_ms = std::max(max_ms, latency_ms[id]);
    }
  }
  close(out);
  // The remaining output is read to its end before the wait, so a server still writing cannot
  // block on a full pipe and keep wait4 from returning.
  while (pump()) {
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  std::fprintf(stderr, "%s\n", index_message.c_str());
  // A server ended by a signal shows as 128, whichever signal it was. The status is only printed;
  // the replay's own exit code depends on the expectations.
  std::printf("%.3f %.2f %d %ld %d\n", index_seconds, max_ms, rounds,
              usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : 128);
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "gen") == 0) return Generate(argv[2]);
  if (argc >= 4 && std::strcmp(argv[1], "replay") == 0)
    return Replay(argv[2], argv + 3);
  std::fprintf(stderr,
               "usage: lsp_session gen DIR | lsp_session replay SESSION "
               "COMMAND [ARG...]\n");
  return 2;
}
