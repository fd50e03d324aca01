/*
 * Runs a language server over two file descriptors. A detached thread reads and parses messages
 * into an inbox; the main thread takes them out in order, answers requests, follows the open
 * documents and sends diagnostics. Indexing has threads of its own, and its models come back
 * through the same inbox as one event, so the index is changed on the main thread alone.
 * Cancellations go around the queue, through sets of request ids under the inbox's lock. Indexing
 * threads use the server object, so it must stay in place for as long as they run.
 */
#include "lsp/language_server.h"

#include <errno.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "lsp/answers.h"
#include "lsp/file_uri.h"
#include "lsp/json.h"
#include "lsp/message_framing.h"
#include "lsp/open_documents.h"
#include "lsp/workspace_index.h"
#include "modern/copybook_search.h"
#include "modern/modern_scan.h"
#include "util/processors.h"

namespace trevica {
namespace {

// JSON-RPC and protocol error codes.
constexpr int kParseError = -32700;
// Also the answer to a request after shutdown, and to an exception other than BadParams thrown
// while answering.
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kServerNotInitialized = -32002;
constexpr int kRequestCancelled = -32800;

// Thrown by a handler whose params are not of the shape its method takes.
struct BadParams {
  // Follows "invalid params: " in the reply to a request; for a notification it goes to the log.
  std::string what;
};

// Writes whole messages to the output, from any thread.
class Output {
 public:
  explicit Output(int fd) : fd_(fd) {}
  // The message is turned into text before the lock is taken, so threads wait for each other just
  // during the write. Header and body go out under one lock, since indexing workers send progress
  // while the main thread sends answers, and an interleaved message would break the framing. The
  // length counts bytes, not characters.
  void Send(const Json& message) {
    const std::string body = message.Write();
    const std::string head =
        "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    std::lock_guard<std::mutex> hold(lock_);
    if (WriteAll(head)) WriteAll(body);
  }
  // A null id stands for a message whose id could not be read.
  void Error(const Json& id, int code, const std::string& message) {
    Send(Json::Object()
             .Set("jsonrpc", "2.0")
             .Set("id", id)
             .Set("error",
                  Json::Object().Set("code", code).Set("message", message)));
  }

 private:
  // False when the client is gone.
  bool WriteAll(std::string_view bytes) {
    std::size_t done = 0;
    // A write to a pipe may take fewer bytes than asked, so the rest is offered again. A signal is
    // no failure; a result of zero counts as one, or the loop could spin.
    while (done < bytes.size()) {
      const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  int fd_;
  std::mutex lock_;
};

// What the main thread handles, in order.
struct Event {
  enum class Kind { kMessage, kEnd, kIndexed };
  Kind kind = Kind::kMessage;
  Json message;
  std::vector<FileModel> models;  // kIndexed
  std::size_t generation = 0;     // kIndexed: of the walk
};

// Shared by the reading thread and the main thread; the reading thread
// may outlive the server, so it holds this by a shared pointer.
struct Inbox {
  // Guards the queue and both id sets below.
  std::mutex lock;
  std::condition_variable ready;
  std::deque<Event> events;
  // Ids are kept as written JSON, so the number 1 and the string "1" stay apart: the second keeps
  // its quotes.
  std::set<std::string> pending;    // ids of requests not yet answered
  std::set<std::string> cancelled;  // of them, those cancelled

  // The lock is released before the notification, so the woken thread does not run straight into
  // it.
  void Push(Event e) {
    {
      std::lock_guard<std::mutex> hold(lock);
      events.push_back(std::move(e));
    }
    ready.notify_one();
  }
  // Just a snapshot: the reading thread may push right after. PublishDue uses it as a hint that
  // more work is waiting.
  bool Empty() {
    std::lock_guard<std::mutex> hold(lock);
    return events.empty();
  }
  Event Pop() {
    std::unique_lock<std::mutex> hold(lock);
    // The predicate covers an event pushed before the wait began as well as a spurious wakeup.
    ready.wait(hold, [&] { return !events.empty(); });
    Event e = std::move(events.front());
    events.pop_front();
    return e;
  }
};

// Takes a null pointer for a missing id. A null, boolean or structured id is not valid.
bool ValidId(const Json* id) {
  return id && (id->is_string() || id->is_number());
}

// Body of the reading thread. It touches the inbox and the output, which it co-owns, and nothing
// else of the server, so it may still be blocked in read when the server is gone.
void ReadInput(int fd, std::shared_ptr<Inbox> inbox,
               std::shared_ptr<Output> output) {
  MessageReader reader([fd](char* buf, std::size_t size) -> long {
    for (;;) {
      const ssize_t n = read(fd, buf, size);
      if (n < 0 && errno == EINTR) continue;
      return static_cast<long>(n);
    }
  });
  std::string body;
  for (;;) {
    const MessageReader::Outcome outcome = reader.Next(&body);
    if (outcome == MessageReader::Outcome::kEnd) break;
    // The id of a skipped message is unknown, so the error carries a null one; reading goes on
    // with the next message.
    if (outcome == MessageReader::Outcome::kTooLarge) {
      output->Error(Json(), kParseError, "message longer than 256 MiB");
      continue;
    }
    Json message;
    std::string error;
    const bool parsed = ParseJson(body, &message, &error);
    // Swapping with a fresh string gives the memory back, where clear() would keep the capacity of
    // a large message while the thread waits for the next one.
    std::string().swap(body);
    if (!parsed) {
      output->Error(Json(), kParseError, "not JSON: " + error);
      continue;
    }
    const Json* method = message.is_object() ? message.Find("method") : nullptr;
    const Json* id = message.is_object() ? message.Find("id") : nullptr;
    // Handled here and not queued: behind the request it names, a cancellation would be seen after
    // the answer had gone out.
    if (method && method->is_string() && method->str() == "$/cancelRequest" &&
        !id) {
      const Json* which = message.Path({"params", "id"});
      if (ValidId(which)) {
        std::lock_guard<std::mutex> hold(inbox->lock);
        const std::string key = which->Write();
        // Ids that are not pending are ignored. Otherwise a cancellation that arrives after the
        // answer would stay in the set and hit a later request that reuses the id.
        if (inbox->pending.count(key)) inbox->cancelled.insert(key);
      }
      continue;
    }
    // The id is entered before the message is pushed. The other way round, the main thread could
    // answer and call Done first, and the id would then stay pending for good.
    if (method && ValidId(id)) {
      std::lock_guard<std::mutex> hold(inbox->lock);
      inbox->pending.insert(id->Write());
    }
    Event e;
    e.message = std::move(message);
    inbox->Push(std::move(e));
  }
  // The end travels through the queue as well, so messages read before it are still handled.
  Event end;
  end.kind = Event::Kind::kEnd;
  inbox->Push(std::move(end));
}

// Returns a reference into parent, which must outlive its use. Handlers call this without checks
// of their own, as the exception leads to an error reply or a log line.
const Json& Need(const Json& parent, std::string_view key, Json::Type type) {
  const Json* j = parent.Find(key, type);
  if (!j) throw BadParams{std::string(key) + " missing or of the wrong type"};
  return *j;
}

// Refuses fractions and negative numbers. The sign is checked before the cast, which would turn -1
// into a huge line number.
std::size_t NeedCount(const Json& parent, std::string_view key) {
  const Json& j = Need(parent, key, Json::Type::kNumber);
  if (!j.is_integer() || j.integer() < 0)
    throw BadParams{std::string(key) + " is not a count"};
  return static_cast<std::size_t>(j.integer());
}

// Members are used by the main thread without a lock. Indexing threads share some of them: they
// read files through overlay_, read options_ and work_done_progress_, send through output_ and
// push to inbox_.
class Server {
 public:
  // overlay_ holds a pointer to docs_, and index_ holds a callback into this object, so a Server
  // must not change its address. fs is passed on as a plain pointer and must stay valid as long as
  // files are read.
  Server(int out_fd, FileSystem* fs, const ServerOptions& options)
      : output_(std::make_shared<Output>(out_fd)),
        inbox_(std::make_shared<Inbox>()),
        options_(options),
        overlay_(&docs_, fs),
        index_([this](const std::string& path) { return TextOf(path); }) {
    // A log file that cannot be opened leaves log_ null, which turns logging off.
    if (options_.log_file == "-")
      log_ = stderr;
    else if (!options_.log_file.empty())
      log_ = std::fopen(options_.log_file.c_str(), "a");
    copy_ = options_.copy;
    MakeCopybookSearch();
  }
  // Indexing threads use the members, so they are joined before anything is destroyed. This can
  // wait for a long walk, which is why Serve tries EndIndexing first.
  ~Server() {
    StopIndexing();
    if (log_ && log_ != stderr) std::fclose(log_);
  }

  // Handles events until the input ends or an exit notification comes. The status is 0 if a
  // shutdown request came before that, else 1.
  int Serve(int in_fd) {
    std::thread reader(ReadInput, in_fd, inbox_, output_);
    reader.detach();
    for (;;) {
      Event e = inbox_->Pop();
      if (e.kind == Event::Kind::kEnd) break;
      if (e.kind == Event::Kind::kIndexed) {
        TakeIndex(std::move(e));
        continue;
      }
      Handle(e.message);
      if (exit_) break;
      PublishDue();
    }
    // Tells ServeLanguageServer whether the object may be destroyed.
    abandoned_ = !EndIndexing();
    return shut_down_ ? 0 : 1;
  }

 private:
  // In kWaiting no request but initialize is taken, and in kShutDown none. Notifications other
  // than exit are dropped outside kRunning.
  enum class State { kWaiting, kRunning, kShutDown };

  void Log(const std::string& line) {
    if (!log_) return;
    std::fprintf(log_, "%s\n", line.c_str());
    // Flushed line by line, so the log shows how far the server got if the process dies.
    std::fflush(log_);
  }

  // The id is forgotten before the answer goes out. Once the client has the answer it may use the
  // id again, and a Done after that could erase the entry of the new request.
  void Respond(const Json& id, Json result) {
    Done(id);
    output_->Send(Json::Object()
                      .Set("jsonrpc", "2.0")
                      .Set("id", id)
                      .Set("result", std::move(result)));
  }
  void Fail(const Json& id, int code, const std::string& message) {
    Done(id);
    output_->Error(id, code, message);
  }
  // Erases from both sets, so that cancelled stays a subset of pending.
  void Done(const Json& id) {
    std::lock_guard<std::mutex> hold(inbox_->lock);
    const std::string key = id.Write();
    inbox_->pending.erase(key);
    inbox_->cancelled.erase(key);
  }
  bool Cancelled(const Json& id) {
    std::lock_guard<std::mutex> hold(inbox_->lock);
    return inbox_->cancelled.count(id.Write()) > 0;
  }
  void Notify(std::string method, Json params) {
    output_->Send(Json::Object()
                      .Set("jsonrpc", "2.0")
                      .Set("method", std::move(method))
                      .Set("params", std::move(params)));
  }
  // Ids run "trevica/1", "trevica/2" and so on. Nothing waits for the answers, which HandleMessage
  // drops. This is called on the main thread alone, so the counter needs no lock; indexing workers
  // send notifications instead.
  void Request(std::string method, Json params) {
    output_->Send(Json::Object()
                      .Set("jsonrpc", "2.0")
                      .Set("id", "trevica/" + std::to_string(++requests_))
                      .Set("method", std::move(method))
                      .Set("params", std::move(params)));
  }

  void Handle(const Json& message) {
    if (!log_) return HandleMessage(message);
    // The time logged is that of the handling and leaves out the wait in the inbox.
    const auto start = std::chrono::steady_clock::now();
    HandleMessage(message);
    const Json* method = message.Find("method");
    Log((method && method->is_string() ? method->str() : "(no method)") + " " +
        std::to_string(std::chrono::duration<double, std::milli>(
                           std::chrono::steady_clock::now() - start)
                           .count()) +
        " ms");
  }

  // Checks run from the outside in: shape of the message, notification or request, cancellation,
  // state, and then the method. Each path that replies to a valid id goes through Done, directly
  // or by way of Respond or Fail, so the id leaves the pending set.
  void HandleMessage(const Json& message) {
    if (!message.is_object()) {
      output_->Error(Json(), kInvalidRequest, "not a request or notification");
      return;
    }
    const Json* id = message.Find("id");
    const Json* method = message.Find("method");
    const Json* version = message.Find("jsonrpc");
    const Json* params = message.Find("params");
    const bool valid_id = ValidId(id);
    if (!method && valid_id &&
        (message.Find("result") || message.Find("error")))
      return;  // the answer to a request of the server's
    const Json reply_id = valid_id ? *id : Json();
    // Null params count as absent. An id that is present but of the wrong kind makes the message
    // invalid instead of turning it into a notification, and the error then carries a null id.
    if (!method || !method->is_string() || !version || !version->is_string() ||
        version->str() != "2.0" || (id && !valid_id) ||
        (params && !params->is_null() && !params->is_object() &&
         !params->is_array())) {
      if (valid_id) Done(*id);
      output_->Error(reply_id, kInvalidRequest,
                     "not a request or notification");
      return;
    }
    // Static so that p can refer to it: params are handed to the handlers by reference, without a
    // copy of what may be a whole document.
    static const Json kNoParams = Json::Object();
    const Json& p = params && !params->is_null() ? *params : kNoParams;
    const std::string& name = method->str();
    if (!id) {
      Notification(name, p);
      return;
    }
    // Cancelled while it was still queued: answered without doing the work.
    if (Cancelled(*id)) {
      Fail(*id, kRequestCancelled, "cancelled");
      return;
    }
    if (state_ == State::kWaiting && name != "initialize") {
      Fail(*id, kServerNotInitialized, "the server is not initialized");
      return;
    }
    if (state_ == State::kShutDown) {
      Fail(*id, kInvalidRequest, "the server is shut down");
      return;
    }
    try {
      Json result;
      if (!Answer(name, p, &result)) {
        Fail(*id, kMethodNotFound, "unknown method " + name);
        return;
      }
      // A second look, for a cancellation that the reading thread noted while the answer was being
      // made. The result is dropped.
      if (Cancelled(*id)) {
        Fail(*id, kRequestCancelled, "cancelled");
        return;
      }
      Respond(*id, std::move(result));
    } catch (const BadParams& bad) {
      // BadParams does not derive from std::exception, so it needs a handler of its own. Turning
      // both into replies keeps one bad request from ending the session.
      Fail(*id, kInvalidParams, "invalid params: " + bad.what);
    } catch (const std::exception& e) {
      Fail(*id, kInvalidRequest, std::string("request failed: ") + e.what());
    }
  }

  void Notification(const std::string& name, const Json& p) {
    // Honoured in every state, so a client can end a server that it never initialized.
    if (name == "exit") {
      exit_ = true;
      return;
    }
    if (state_ != State::kRunning) return;
    try {
      if (name == "initialized") {
        Initialized();
      } else if (name == "textDocument/didOpen") {
        const Json& doc = Need(p, "textDocument", Json::Type::kObject);
        const std::string path =
            PathOfDoc(Need(doc, "uri", Json::Type::kString));
        const Json* version = doc.Find("version", Json::Type::kNumber);
        // The arguments are evaluated before the call, so a missing text throws while docs_ is
        // still untouched. A missing version counts as 0.
        docs_.Open(path, version ? version->integer() : 0,
                   Need(doc, "text", Json::Type::kString).str());
        // Must follow the change to docs_, because rereading goes through the overlay built on it.
        // The diagnostics wait for PublishDue.
        TextChanged(path);
        PublishLater(path);
      } else if (name == "textDocument/didChange") {
        DidChange(p);
      } else if (name == "textDocument/didClose") {
        const Json& doc = Need(p, "textDocument", Json::Type::kObject);
        const std::string path =
            PathOfDoc(Need(doc, "uri", Json::Type::kString));
        // Once closed, the document no longer hides the file: TextOf turns to the disk, and what
        // was indexed from the editor's text has to be read again.
        docs_.Close(path);
        TextChanged(path);
      } else if (name == "workspace/didChangeWatchedFiles") {
        WatchedFiles(p);
      } else if (name == "workspace/didChangeWorkspaceFolders") {
        FoldersChanged(p);
      }
    } catch (const BadParams& bad) {
      // A notification has no reply to carry the error.
      Log("notification " + name + ": " + bad.what);
    }
  }

  static std::string PathOfDoc(const Json& uri) {
    std::string path;
    if (!PathOfUri(uri.str(), &path)) throw BadParams{"not a file URI"};
    return path;
  }
  // The character stays in the units agreed on in Initialize; Answers is given client_, which
  // holds that encoding.
  DocPosition PositionOf(const Json& p) {
    const Json& doc = Need(p, "textDocument", Json::Type::kObject);
    const Json& pos = Need(p, "position", Json::Type::kObject);
    DocPosition at;
    at.path = PathOfDoc(Need(doc, "uri", Json::Type::kString));
    at.line = NeedCount(pos, "line");
    at.character = NeedCount(pos, "character");
    return at;
  }
  // Whether |path| is open or in the workspace.
  bool Known(const std::string& path) {
    return docs_.Find(path) || !index_.Holding(path).empty();
  }

  // False means an unknown method. A position in a file that is neither open nor indexed gets null
  // as its result, not an error.
  bool Answer(const std::string& name, const Json& p, Json* result) {
    Answers answers(&index_, client_);
    if (name == "initialize") {
      // HandleMessage turns this exception into an invalid request error; the running session is
      // left as it was.
      if (state_ != State::kWaiting)
        throw std::runtime_error("initialize was already asked");
      *result = Initialize(p);
    } else if (name == "shutdown") {
      // The reply goes out after the indexing threads have been joined. shut_down_ is what later
      // makes the exit status 0.
      state_ = State::kShutDown;
      shut_down_ = true;
      StopIndexing();
      *result = Json();
    } else if (name == "textDocument/documentSymbol") {
      const Json& doc = Need(p, "textDocument", Json::Type::kObject);
      const std::string path = PathOfDoc(Need(doc, "uri", Json::Type::kString));
      *result = Known(path) ? answers.DocumentSymbols(path) : Json();
    } else if (name == "workspace/symbol") {
      *result =
          answers.WorkspaceSymbols(Need(p, "query", Json::Type::kString).str());
    } else if (name == "textDocument/definition") {
      const DocPosition at = PositionOf(p);
      *result = Known(at.path) ? answers.Definition(at) : Json();
    } else if (name == "textDocument/references") {
      const DocPosition at = PositionOf(p);
      const Json* context = p.Find("context", Json::Type::kObject);
      const Json* decl =
          context ? context->Find("includeDeclaration", Json::Type::kBool)
                  : nullptr;
      *result = Known(at.path)
                    ? answers.References(at, decl && decl->bool_value())
                    : Json();
    } else if (name == "textDocument/prepareCallHierarchy") {
      const DocPosition at = PositionOf(p);
      *result = Known(at.path) ? answers.PrepareCallHierarchy(at) : Json();
    } else if (name == "callHierarchy/incomingCalls") {
      *result = answers.IncomingCalls(Need(p, "item", Json::Type::kObject));
    } else if (name == "callHierarchy/outgoingCalls") {
      *result = answers.OutgoingCalls(Need(p, "item", Json::Type::kObject));
    } else if (name == "textDocument/hover") {
      const DocPosition at = PositionOf(p);
      *result = Known(at.path) ? answers.Hover(at) : Json();
    } else {
      return false;
    }
    return true;
  }

  // initialize: what the client can do, where the workspace is, and the
  // server's capabilities.
  Json Initialize(const Json& p) {
    // Without capabilities an empty object is read instead, so each lookup below finds nothing and
    // the plainest behaviour is chosen.
    const Json* caps = p.Find("capabilities", Json::Type::kObject);
    static const Json kNone = Json::Object();
    const Json& c = caps ? *caps : kNone;
    const auto flag = [&](std::initializer_list<std::string_view> path) {
      const Json* j = c.Path(path);
      return j && j->is_bool() && j->bool_value();
    };
    // UTF-16 is the protocol's default and stays when the client lists neither of the others. The
    // first of utf-8 and utf-32 in the client's order wins, and utf-16 is passed over: "utf-16",
    // "utf-8" gives UTF-8.
    client_.encoding = PositionEncoding::kUtf16;
    if (const Json* list = c.Path({"general", "positionEncodings"})) {
      for (const Json& e : list->items()) {
        if (!e.is_string()) continue;
        if (e.str() == "utf-8") {
          client_.encoding = PositionEncoding::kUtf8;
          break;
        }
        if (e.str() == "utf-32") {
          client_.encoding = PositionEncoding::kUtf32;
          break;
        }
      }
    }
    client_.hierarchical_symbols = flag({"textDocument", "documentSymbol",
                                         "hierarchicalDocumentSymbolSupport"});
    client_.link_support = flag({"textDocument", "definition", "linkSupport"});
    if (const Json* formats =
            c.Path({"textDocument", "hover", "contentFormat"}))
      for (const Json& f : formats->items())
        if (f.is_string() && f.str() == "markdown")
          client_.markdown_hover = true;
    if (const Json* tags = c.Path(
            {"textDocument", "publishDiagnostics", "tagSupport", "valueSet"}))
      for (const Json& t : tags->items())
        if (t.is_integer() && t.integer() == 1) client_.diagnostic_tags = true;
    work_done_progress_ = flag({"window", "workDoneProgress"});
    watch_registration_ =
        flag({"workspace", "didChangeWatchedFiles", "dynamicRegistration"});

    if (const Json* folders = p.Find("workspaceFolders", Json::Type::kArray)) {
      for (const Json& f : folders->items()) {
        const Json* uri = f.Find("uri", Json::Type::kString);
        std::string path;
        if (uri && PathOfUri(uri->str(), &path)) roots_.push_back(path);
      }
    }
    // The older fields count when no folder gave a path. rootPath is looked at if rootUri is not a
    // string, and must be absolute. With no root at all the index starts out without any walked
    // files.
    if (roots_.empty()) {
      std::string path;
      if (const Json* uri = p.Find("rootUri", Json::Type::kString)) {
        if (PathOfUri(uri->str(), &path)) roots_.push_back(path);
      } else if (const Json* root = p.Find("rootPath", Json::Type::kString)) {
        if (!root->str().empty() && root->str()[0] == '/')
          roots_.push_back(TidyPath(root->str()));
      }
    }
    if (const Json* init =
            p.Find("initializationOptions", Json::Type::kObject)) {
      // Relative directories sent by the client are resolved against the first root, while those
      // from the options are resolved against the working directory in MakeCopybookSearch. With
      // the root /w, "cpy" becomes /w/cpy.
      const std::string base =
          roots_.empty() ? options_.working_dir : roots_[0];
      if (const Json* paths = init->Find("copyPath", Json::Type::kArray)) {
        std::vector<std::string> dirs;
        for (const Json& d : paths->items())
          if (d.is_string() && !d.str().empty())
            dirs.push_back(TidyPath(d.str(), base));
        // The client's directories are placed ahead of those from the options.
        dirs.insert(dirs.end(), copy_.paths.begin(), copy_.paths.end());
        copy_.paths = std::move(dirs);
      }
      // Unlike the directories, these replace the extensions from the options. A missing dot is
      // added, so "cpy" becomes ".cpy"; an empty entry is kept.
      if (const Json* exts = init->Find("copyExt", Json::Type::kArray)) {
        copy_.extensions.clear();
        for (const Json& e : exts->items())
          if (e.is_string()) {
            std::string ext = e.str();
            if (!ext.empty() && ext[0] != '.') ext = "." + ext;
            copy_.extensions.push_back(ext);
          }
      }
      MakeCopybookSearch();
    }
    state_ = State::kRunning;

    // Sync kind 2 asks for incremental changes, the form with ranges that DidChange takes apart.
    // The encoding is sent back because the client has to count characters the way the server
    // does.
    return Json::Object()
        .Set("capabilities",
             Json::Object()
                 .Set("positionEncoding",
                      std::string(PositionEncodingName(client_.encoding)))
                 .Set("textDocumentSync",
                      Json::Object().Set("openClose", true).Set("change", 2))
                 .Set("documentSymbolProvider", true)
                 .Set("workspaceSymbolProvider", true)
                 .Set("definitionProvider", true)
                 .Set("referencesProvider", true)
                 .Set("callHierarchyProvider", true)
                 .Set("hoverProvider", true)
                 .Set("workspace",
                      Json::Object().Set("workspaceFolders",
                                         Json::Object()
                                             .Set("supported", true)
                                             .Set("changeNotifications",
                                                  true))))
        .Set("serverInfo", Json::Object()
                               .Set("name", "trevica")
                               .Set("version", options_.version));
  }

  // Resolves directories in a copy, leaving copy_ as it was given. The search is replaced by a new
  // object, not altered: a running indexing may still be using the old one through its shared
  // pointer.
  void MakeCopybookSearch() {
    CopySearchOptions copy = copy_;
    for (std::string& dir : copy.paths)
      dir = TidyPath(dir, options_.working_dir);
    for (std::string& dir : copy.cobcpy)
      dir = TidyPath(dir, options_.working_dir);
    copybooks_ = std::make_shared<CopybookSearch>(copy, &overlay_);
  }

  void Initialized() {
    if (watch_registration_) {
      Json watchers = Json::Array();
      std::vector<std::string> exts = SourceExtensions();
      // Extensions are stored with their dot and the patterns add one, so it is cut off. An empty
      // entry or a lone dot would leave nothing to match and is skipped.
      for (const std::string& e : copy_.extensions)
        if (e.size() > 1) exts.push_back(e.substr(1));
      std::set<std::string> seen;
      for (const std::string& e : exts) {
        std::string lower = e, upper = e;
        for (char& ch : lower)
          if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        for (char& ch : upper)
          if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        for (const std::string& form : {lower, upper})
          if (seen.insert(form).second)
            watchers.Push(Json::Object().Set("globPattern", "**/*." + form));
      }
      Request("client/registerCapability",
              Json::Object().Set(
                  "registrations",
                  Json::Array().Push(
                      Json::Object()
                          .Set("id", "trevica/watched-files")
                          .Set("method", "workspace/didChangeWatchedFiles")
                          .Set("registerOptions",
                               Json::Object().Set("watchers", watchers)))));
    }
    // Started here and not in Initialize, because indexing may send a request for a progress token
    // and the client has to have the initialize result before that.
    StartIndexing(roots_);
  }

  // The walk of |roots| and the reading of their sources, on threads of
  // their own; the models come back as one event.
  void StartIndexing(std::vector<std::string> roots) {
    // The old thread has to be joined first: assigning to a std::thread that is still joinable
    // ends the process.
    StopIndexing();
    // A new flag for each run. The earlier one may have been set to true by StopIndexing.
    stop_ = std::make_shared<std::atomic<bool>>(false);
    // A run that ended just before it was stopped may have its event in the inbox already. The
    // number lets TakeIndex tell it from the current run.
    const std::size_t generation = ++generation_;
    if (work_done_progress_) {
      Request("window/workDoneProgress/create",
              Json::Object().Set("token", "trevica/index"));
      Progress(Json::Object()
                   .Set("kind", "begin")
                   .Set("title", "trevica: indexing")
                   .Set("cancellable", false)
                   .Set("percentage", 0));
    }
    finished_ = std::make_shared<std::atomic<bool>>(false);
    // The flags and the copybook search are captured as shared pointers, so the run keeps those it
    // began with even if the server replaces its own. Through this it still needs the server
    // itself to stay alive.
    indexer_ = std::thread([this, roots = std::move(roots), stop = stop_,
                            finished = finished_, generation,
                            copybooks = copybooks_] {
      // Sets the flag on every return, the early ones included. Being declared first it is
      // destroyed last, so EndIndexing sees the flag after the lists and models below are gone.
      struct Finished {
        std::atomic<bool>* flag;
        ~Finished() { flag->store(true); }
      } on_return{finished.get()};
      std::vector<std::string> paths;
      for (const std::string& root : roots) {
        if (stop->load()) return;
        std::vector<std::string> found =
            options_.walk ? options_.walk(root) : WalkSources(&overlay_, root);
        for (std::string& f : found) paths.push_back(TidyPath(f));
      }
      // Sized up front, so each worker writes to slots of its own without a lock. The flags are
      // chars because neighbouring elements of a vector<bool> share bytes, and writing them from
      // several threads would be a race.
      std::vector<FileModel> models(paths.size());
      std::vector<char> read(paths.size(), 0);
      std::atomic<std::size_t> next{0};
      std::atomic<std::size_t> done{0};
      // Between 1 and 64 workers. With no files the one or more workers find the first index out
      // of range and return, and an empty result is still delivered.
      const unsigned threads =
          std::max(1u, std::min<unsigned>(UsableProcessors(), 64));
      std::vector<std::thread> workers;
      std::mutex progress_lock;
      int last_percent = 0;
      for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
          // One scanner for each worker, so that no scanning state is shared between threads.
          ModernScanner scanner;
          scanner.ReadAlone();
          for (;;) {
            if (stop->load()) return;
            // Hands out each index once, so a worker with small files simply takes more of them.
            const std::size_t i = next.fetch_add(1);
            if (i >= paths.size()) return;
            read[i] = ReadSource(&scanner, &overlay_, copybooks.get(), paths[i],
                                 &models[i]);
            // The value counts this file too. Getting here means that there is at least one path,
            // so the division below is not by zero.
            const std::size_t d = done.fetch_add(1) + 1;
            if (work_done_progress_) {
              const int percent = static_cast<int>(d * 100 / paths.size());
              std::lock_guard<std::mutex> hold(progress_lock);
              // Reports are at least ten points apart: with 50 files the fifth gives 10 and is
              // sent, the sixth gives 12 and is not. A worker that arrives late with a lower
              // figure is dropped, and sending under the lock keeps the figures rising. The end is
              // reported by TakeIndex, hence no 100.
              if (percent >= last_percent + 10 && percent < 100) {
                last_percent = percent;
                Progress(Json::Object()
                             .Set("kind", "report")
                             .Set("message", std::to_string(d) + "/" +
                                                 std::to_string(paths.size()))
                             .Set("percentage", percent));
              }
            }
          }
        });
      }
      // The workers refer to the locals of this thread, so they must be gone before any return
      // below.
      for (std::thread& w : workers) w.join();
      // A stopped run delivers nothing, as its models may be incomplete.
      if (stop->load()) return;
      Event e;
      e.kind = Event::Kind::kIndexed;
      e.generation = generation;
      // Files that could not be read are left out.
      for (std::size_t i = 0; i < paths.size(); ++i)
        if (read[i]) e.models.push_back(std::move(models[i]));
      inbox_->Push(std::move(e));
    });
  }

  // Blocks until the thread has ended. Does nothing if no indexing was started or the last one is
  // already joined.
  void StopIndexing() {
    if (stop_) stop_->store(true);
    if (indexer_.joinable()) indexer_.join();
  }

  // Stops the indexing at the end of the session, waiting for it a
  // while: a walk of a large tree is not cut short, and the process is to
  // end soon after its input. False when it is still going; the server
  // then stays in place for the threads that use it.
  bool EndIndexing() {
    if (stop_) stop_->store(true);
    if (!indexer_.joinable()) return true;
    // At least 500 waits of a millisecond, so half a second or somewhat more. finished_ is set
    // whenever indexer_ is joinable, since StartIndexing sets both.
    for (int i = 0; i < 500 && !finished_->load(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!finished_->load()) {
      indexer_.detach();
      return false;
    }
    // Short, as the flag is raised at the very end of the thread's work.
    indexer_.join();
    return true;
  }

 public:
  // Meaningful once Serve has returned. When true the object must not be destroyed.
  bool abandoned() const { return abandoned_; }

 private:
  // The token is the one StartIndexing has the client create. Called by indexing workers as well
  // as the main thread.
  void Progress(Json value) {
    Notify("$/progress", Json::Object()
                             .Set("token", "trevica/index")
                             .Set("value", std::move(value)));
  }

  void TakeIndex(Event e) {
    if (indexer_.joinable()) indexer_.join();
    for (FileModel& model : e.models) {
      const std::string path = TidyPath(model.source);
      if (docs_.Find(path)) continue;  // read from the editor's text since
      index_.Put(std::move(model));
    }
    // A superseded run still adds its models, but the announcement is left to the newer run, which
    // would otherwise see its progress closed early.
    if (e.generation != generation_) return;
    const std::string done =
        "trevica: index complete, " + std::to_string(index_.size()) + " files";
    if (work_done_progress_)
      Progress(Json::Object().Set("kind", "end").Set("message", done));
    Notify("window/logMessage",
           Json::Object().Set("type", 4).Set("message", done));
    // What was published for an open document may have been worked out before the files it refers
    // to were indexed.
    for (const std::string& path : docs_.Paths()) Publish(path);
  }

  // All changes are taken apart before the document is touched, so a malformed one throws and
  // leaves the text as it was, not half changed.
  void DidChange(const Json& p) {
    const Json& doc = Need(p, "textDocument", Json::Type::kObject);
    const std::string path = PathOfDoc(Need(doc, "uri", Json::Type::kString));
    const Json* version = doc.Find("version", Json::Type::kNumber);
    std::vector<TextChange> changes;
    for (const Json& c :
         Need(p, "contentChanges", Json::Type::kArray).items()) {
      if (!c.is_object()) throw BadParams{"a change that is no object"};
      TextChange change;
      change.text = Need(c, "text", Json::Type::kString).str();
      // A change with a range replaces just that span; one without it carries the whole text.
      if (const Json* range = c.Find("range", Json::Type::kObject)) {
        change.whole = false;
        const Json& start = Need(*range, "start", Json::Type::kObject);
        const Json& end = Need(*range, "end", Json::Type::kObject);
        change.start_line = NeedCount(start, "line");
        change.start_character = NeedCount(start, "character");
        change.end_line = NeedCount(end, "line");
        change.end_character = NeedCount(end, "character");
      }
      changes.push_back(std::move(change));
    }
    // The encoding is needed to turn the client's characters into places in the text. If the
    // change is not taken, index and diagnostics stay as they are.
    if (!docs_.Change(path, version ? version->integer() : 0, changes,
                      client_.encoding))
      return;
    TextChanged(path);
    PublishLater(path);
  }

  // The text of |path| is new (opened, changed, closed, changed on
  // disk): it is read again, and so is every file that copies it.
  void TextChanged(const std::string& path) {
    {
      // Dropped first, so that a later TextOf does not return the old text from the cache.
      auto it = disk_texts_.find(path);
      if (it != disk_texts_.end()) disk_texts_.erase(it);
    }
    // Fetched before Reread, which may change what the index knows about this path.
    const std::vector<std::string> copiers = index_.CopiersOf(path);
    // A file that is copied by others, lacks a source extension and is not indexed is treated as a
    // pure copybook: its copiers are read again, but it gets no model of its own.
    if (HasSourceExtension(path) || copiers.empty() || index_.Find(path))
      Reread(path);
    // A file that copies itself was read above or is left alone.
    for (const std::string& c : copiers)
      if (c != path) Reread(c);
    index_.TextChanged(path);
  }

  // Runs on the main thread with a scanner made at first use and then kept, apart from those of
  // the indexing workers. A file that can no longer be read, such as a deleted one, leaves the
  // index.
  void Reread(const std::string& path) {
    if (!scanner_) scanner_ = std::make_unique<ModernScanner>();
    FileModel model;
    if (ReadSource(scanner_.get(), &overlay_, copybooks_.get(), path, &model))
      index_.Put(std::move(model));
    else
      index_.Remove(path);
  }

  // The diagnostics of documents just opened or changed go out once the
  // messages already read are handled (the requests sent with a change
  // are answered first), or half a second after the change at the latest.
  void PublishLater(const std::string& path) {
    // Records the time of the first waiting change, not the latest, so steady typing cannot put
    // the diagnostics off. With changes at 0, 300 and 600 ms and the inbox never empty, they go
    // out after the third.
    if (due_.empty()) due_since_ = std::chrono::steady_clock::now();
    due_.insert(path);
  }
  void PublishDue() {
    if (due_.empty()) return;
    if (!inbox_->Empty() && std::chrono::steady_clock::now() - due_since_ <
                                std::chrono::milliseconds(500))
      return;
    // Emptying the set makes the next PublishLater start a new half second.
    std::set<std::string> due;
    due.swap(due_);
    for (const std::string& path : due) Publish(path);
  }

  void Publish(const std::string& path) {
    // A document closed while it was waiting gets nothing. The version sent along tells the client
    // which text the diagnostics belong to.
    std::shared_ptr<const OpenDocument> doc = docs_.Find(path);
    if (!doc) return;
    Answers answers(&index_, client_);
    Notify("textDocument/publishDiagnostics",
           Json::Object()
               .Set("uri", UriOfPath(path))
               .Set("version", Json(doc->version))
               .Set("diagnostics", answers.Diagnostics(path)));
  }

  void WatchedFiles(const Json& p) {
    // The copybooks found before may have moved.
    MakeCopybookSearch();
    // Drops all kept texts, not just those of the paths named below.
    disk_texts_.clear();
    // The kind of change is not looked at: Reread finds out by reading, and removes a file that is
    // gone. Entries without a usable URI are skipped and the rest still handled.
    for (const Json& c : Need(p, "changes", Json::Type::kArray).items()) {
      const Json* uri = c.Find("uri", Json::Type::kString);
      std::string path;
      if (!uri || !PathOfUri(uri->str(), &path)) continue;
      if (docs_.Find(path)) continue;  // the editor's text stands
      TextChanged(path);
    }
    // A changed copybook can affect documents other than itself, so all open ones are published
    // again.
    for (const std::string& path : docs_.Paths()) Publish(path);
  }

  void FoldersChanged(const Json& p) {
    const Json& event = Need(p, "event", Json::Type::kObject);
    const auto paths_of = [&](std::string_view key) {
      std::vector<std::string> out;
      if (const Json* list = event.Find(key, Json::Type::kArray))
        for (const Json& f : list->items()) {
          const Json* uri = f.Find("uri", Json::Type::kString);
          std::string path;
          if (uri && PathOfUri(uri->str(), &path)) out.push_back(path);
        }
      return out;
    };
    for (const std::string& removed : paths_of("removed")) {
      roots_.erase(std::remove(roots_.begin(), roots_.end(), removed),
                   roots_.end());
      // The slash is part of the comparison: removing /w/app takes /w/app/x but leaves /w/app2/x.
      // Documents open in the editor stay indexed.
      for (IndexedFile* f : index_.All())
        if (f->path.compare(0, removed.size() + 1, removed + "/") == 0 &&
            !docs_.Find(f->path))
          index_.Remove(f->path);
    }
    const std::vector<std::string> added = paths_of("added");
    roots_.insert(roots_.end(), added.begin(), added.end());
    // Walks all the roots, not just the added ones, because starting stops a walk that may still
    // be going on in the older ones. Removing folders needs no walk.
    if (!added.empty()) StartIndexing(roots_);
  }

  // The text of |path|: the editor's when it is open, else the file's,
  // a few of which are kept.
  std::shared_ptr<const TextLines> TextOf(const std::string& path) {
    // Called by the index through the callback given in the constructor. Returns null if the file
    // cannot be opened.
    if (std::shared_ptr<const OpenDocument> doc = docs_.Find(path))
      return doc->lines;
    auto it = disk_texts_.find(path);
    if (it != disk_texts_.end()) return it->second;
    int err = 0;
    const int handle = overlay_.OpenRead(path, &err);
    if (handle < 0) return nullptr;
    std::string bytes;
    char buf[1 << 16];
    for (;;) {
      const long n = overlay_.Read(handle, buf, sizeof buf, &err);
      if (n <= 0) break;
      bytes.append(buf, static_cast<std::size_t>(n));
    }
    overlay_.Close(handle, &err);
    auto text = std::make_shared<const TextLines>(
        TextLines::FromFileBytes(std::move(bytes)));
    // A full cache is emptied as a whole before the new entry goes in, so it holds at most 64
    // texts. Callers that still hold a text keep it through their shared pointer.
    if (disk_texts_.size() >= kKeptTexts) disk_texts_.clear();
    disk_texts_[path] = text;
    return text;
  }

  static constexpr std::size_t kKeptTexts = 64;

  // Both are co-owned by the reading thread, which may outlast this object.
  std::shared_ptr<Output> output_;
  std::shared_ptr<Inbox> inbox_;
  ServerOptions options_;
  // The options merged with what the client sent; MakeCopybookSearch resolves its relative
  // directories.
  CopySearchOptions copy_;
  std::FILE* log_ = nullptr;
  // Declared ahead of overlay_ and index_, which depend on it: members are destroyed in reverse
  // order.
  OpenDocuments docs_;
  OverlayFileSystem overlay_;
  WorkspaceIndex index_;
  std::shared_ptr<CopybookSearch> copybooks_;
  std::unique_ptr<ModernScanner> scanner_;
  std::map<std::string, std::shared_ptr<const TextLines>> disk_texts_;
  std::set<std::string> due_;  // documents whose diagnostics are due
  std::chrono::steady_clock::time_point due_since_;
  ClientAbilities client_;
  State state_ = State::kWaiting;
  bool shut_down_ = false;
  bool exit_ = false;
  bool work_done_progress_ = false;
  bool watch_registration_ = false;
  // Folders to index, from initialize and later folder changes.
  std::vector<std::string> roots_;
  std::uint64_t requests_ = 0;
  std::size_t generation_ = 0;
  // Null until the first indexing starts, hence the checks before use.
  std::shared_ptr<std::atomic<bool>> stop_;
  std::shared_ptr<std::atomic<bool>> finished_;  // of the last indexing
  std::thread indexer_;
  bool abandoned_ = false;
};

}  // namespace

int ServeLanguageServer(int in_fd, int out_fd, FileSystem* fs,
                        const ServerOptions& options) {
  // Kept on the heap so that it can be left behind. Destroying it while an indexing thread still
  // runs would take the members away from under that thread, and fs has to stay valid for it too.
  auto server = std::make_unique<Server>(out_fd, fs, options);
  const int status = server->Serve(in_fd);
  // An indexing still going uses the server until the process ends.
  if (server->abandoned()) server.release();
  return status;
}

}  // namespace trevica
