// The Debug Adapter Protocol session: requests in, responses and events out, over one
// loopback connection. A client that sends what cannot be read is dropped; one that
// vanishes takes its breakpoints with it and the game runs on.
#include "app/debug_server.h"

#include <allegro5/allegro.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "app/game.h"
#include "base/log.h"
#include "objects/object.h"
#include "render/banner.h"
#include "scripting/scribe.h"

using json = nlohmann::json;

namespace {

// This is 16 MiB of bytes queued but not yet taken by the peer.
constexpr size_t MAX_UNSENT = 16u << 20;  // a client that reads nothing is dropped
constexpr const char* PAUSED_TEXT = "paused (debugger)";

// A missing field, or one that is not an integer (a float or a string), gives the fallback.
int int_arg(const json& args, const char* name, int fallback) {
  auto field = args.find(name);
  return field != args.end() && field->is_number_integer() ? field->get<int>() : fallback;
}

std::string str_arg(const json& args, const char* name) {
  auto field = args.find(name);
  return field != args.end() && field->is_string() ? field->get<std::string>() : "";
}

std::string lower(std::string s) {
  // The cast to unsigned char keeps std::tolower defined for bytes above 127. Lower-case keys let
  // client_paths match paths whatever their case.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The "error" filter named here is the one setExceptionBreakpoints looks for.
json capabilities() {
  return {{"supportsConfigurationDoneRequest", true},
          {"supportsConditionalBreakpoints", true},
          {"supportsHitConditionalBreakpoints", true},
          {"supportsLogPoints", true},
          {"supportsEvaluateForHovers", true},
          {"supportsSetVariable", true},
          {"supportsExceptionInfoRequest", true},
          {"exceptionBreakpointFilters",
           json::array({{{"filter", "error"},
                         {"label", "Script errors"},
                         {"description", "Stop where a script raises an error no script catches"},
                         {"default", true}}})}};
}

}  // namespace

DEBUG_SERVER::DEBUG_SERVER(THE_GAME* g) : game(g) {
  debugger = std::make_unique<SCRIPT_DEBUGGER>(game->scribe(), this);
  // The scribe calls this debugger from now on. The destructor unhooks it before freeing it, so
  // the scribe never holds a freed debugger.
  game->scribe()->set_debugger(debugger.get());
}

DEBUG_SERVER::~DEBUG_SERVER() {
  if (client.is_open()) {
    send_event("exited", {{"exitCode", fatal_code() != 0 ? 1 : 0}});
    send_event("terminated", json::object());
    // The wait is at most 100 rounds of 10 ms, about a second, and it stops early once everything
    // is sent or a flush fails.
    for (int i = 0; i < 100 && client.pending() > 0 && client.flush(); ++i) {
      client.wait_readable(10);  // the last words, given a moment to leave
    }
  }
  game->scribe()->set_debugger(nullptr);
  debugger.reset();
}

bool DEBUG_SERVER::start(int port) {
  std::string why;
  if (!listener.listen(port, &why)) {
    log_bug("Debugger: cannot listen on 127.0.0.1:%d: %s", port, why.c_str());
    return false;
  }
  log_line("Debugger: listening on 127.0.0.1:%d", listener.port());
  // The log is flushed at once, so the line is there while the game runs on.
  flush_report();  // a client waiting for the port reads it from the log
  return true;
}

// --- the connection

void DEBUG_SERVER::accept_client() {
  // Every waiting connection is taken in one go, and only the first while none is open becomes the
  // client. A new client starts with a fresh reader and with neither initialize nor
  // configurationDone.
  for (;;) {
    TCP_STREAM next = listener.accept();
    if (!next.is_open()) return;
    if (client.is_open()) {
      log_line("Debugger: a second client was turned away");
      continue;  // closed as it goes out of scope
    }
    client = std::move(next);
    connected = true;
    reader = MESSAGE_READER();
    initialized = configured = false;
    log_line("Debugger: client connected");
  }
}

// A connection that closed on its own (the peer gone, a failed send) still has its session
// to end here: the socket's state says nothing of whether it was dropped.
void DEBUG_SERVER::drop_client(const std::string& why) {
  // The `connected` flag makes a second drop do nothing, so callers may drop without checking
  // whether a handler already did.
  if (!connected) return;
  connected = false;
  client.close();
  reader = MESSAGE_READER();
  initialized = configured = false;
  debugger->detach();
  log_line("Debugger: client left%s%s", why.empty() ? "" : ": ", why.c_str());
  // A client that leaves mid-pause would otherwise keep the stopped loop waiting for ever.
  if (paused) resume(RESUME::CONTINUE, 0);
}

void DEBUG_SERVER::serve(int wait_ms) {
  accept_client();
  if (!client.is_open()) {
    // With no client, the wait is spent on the listener, so a connection arriving in that time is
    // served at once.
    if (wait_ms > 0) listener.wait_acceptable(wait_ms);
    accept_client();
    if (!client.is_open()) return;
  } else if (wait_ms > 0) {
    client.wait_readable(wait_ms);
  }
  std::string bytes;
  // The result of receive is only acted on after the bytes that came with it are answered, so
  // requests sent just before closing still run.
  bool open = client.receive(&bytes);
  reader.feed(bytes.data(), bytes.size());
  std::string body, why;
  for (;;) {
    MESSAGE_READER::RESULT got = reader.next(&body, &why);
    if (got == MESSAGE_READER::NEED_MORE) break;
    if (got == MESSAGE_READER::BROKEN) {
      drop_client("unreadable message (" + why + ")");
      return;
    }
    handle(body);
    // Sending a response can close the socket, and drop_client then ends the session.
    if (!client.is_open()) {
      drop_client("");  // the peer went while its messages were answered
      return;
    }
  }
  if (!open) drop_client("");
  if (client.is_open() && !client.flush()) drop_client("");
}

void DEBUG_SERVER::poll() {
  serve(0);
}

void DEBUG_SERVER::wait_for_client() {
  log_line("Debugger: waiting for a client on 127.0.0.1:%d", listener.port());
  flush_report();
  // keep_window_alive sets `configured` when the window closes, which also ends this loop.
  while (!configured && !game->is_broken() && listener.is_open()) {
    serve(20);
    keep_window_alive();
  }
}

double DEBUG_SERVER::take_paused_seconds() {
  double taken = paused_seconds;
  paused_seconds = 0.0;
  return taken;
}

void DEBUG_SERVER::send(const json& message) {
  if (!client.is_open()) return;
  // Script strings need not be UTF-8: replace what is not instead of throwing.
  std::string body = message.dump(-1, ' ', false, json::error_handler_t::replace);
  // A failed send and a backlog over MAX_UNSENT both drop the client. The reason text tells the
  // two apart by whether the socket is still open.
  if (!client.send(frame_message(body)) || client.pending() > MAX_UNSENT) {
    drop_client(client.is_open() ? "it reads nothing" : "");
  }
}

void DEBUG_SERVER::respond(const json& request, bool success, json body,
                           const std::string& message) {
  // `seq` is shared by responses and events, so every outgoing message gets the next number;
  // request_seq echoes the request's number.
  json response = {{"seq", seq++},
                   {"type", "response"},
                   {"request_seq", int_arg(request, "seq", 0)},
                   {"success", success},
                   {"command", str_arg(request, "command")}};
  if (!message.empty()) response["message"] = message;
  if (!body.is_null()) response["body"] = std::move(body);
  send(response);
}

void DEBUG_SERVER::send_event(const char* event, json body) {
  send({{"seq", seq++}, {"type", "event"}, {"event", event}, {"body", std::move(body)}});
}

void DEBUG_SERVER::output(const std::string& text) {
  send_event("output", {{"category", "console"}, {"output", text}});
}

// --- requests

void DEBUG_SERVER::handle(const std::string& body) {
  // Parsing with exceptions off marks bad JSON as discarded instead of throwing.
  json request = json::parse(body, nullptr, false);
  if (request.is_discarded() || !request.is_object()) {
    drop_client("a message that is not a JSON object");
    return;
  }
  std::string command = str_arg(request, "command");
  // A well-formed object that is not a request gets a failure response and the session goes on.
  if (str_arg(request, "type") != "request" || command.empty()) {
    respond(request, false, nullptr, "not a request");
    return;
  }
  auto args_field = request.find("arguments");
  json args = args_field != request.end() && args_field->is_object() ? *args_field : json::object();
  // disconnect is let through, so a client can leave before initializing.
  if (!initialized && command != "initialize" && command != "disconnect") {
    respond(request, false, nullptr, "the session begins with initialize");
    return;
  }
  // Calls like args.value() throw when a field has the wrong type, and that becomes a failed
  // response.
  try {
    dispatch(request, command, args);
  } catch (const std::exception& e) {  // nlohmann::json's type errors: the client's mistake
    respond(request, false, nullptr, std::string("bad arguments: ") + e.what());
  }
}

void DEBUG_SERVER::resume(RESUME how, int thread_id) {
  // This only records the choice; the loop in stopped() sees `resumed` and goes on.
  resumed = true;
  resume_how = how;
  resume_thread = thread_id;
}

// The session commands answer and return on their own. The rest leave either a body or a reason in
// `why`, and one response at the end sends that.
void DEBUG_SERVER::dispatch(const json& request, const std::string& command, const json& args) {
  std::string why;
  json body;
  if (command == "initialize") {
    initialized = true;
    respond(request, true, capabilities());
    send_event("initialized", json::object());
    return;
  }
  if (command == "attach" || command == "launch") {  // the game already runs: both attach
    respond(request, true, nullptr);
    return;
  }
  if (command == "configurationDone") {
    configured = true;
    respond(request, true, nullptr);
    return;
  }
  if (command == "disconnect") {
    auto end_game = args.find("terminateDebuggee");
    if (end_game != args.end() && end_game->is_boolean() && end_game->get<bool>()) {
      // terminateDebuggee must be a true boolean; anything else just detaches.
      game->world().request_exit();  // "stop" rather than "disconnect" in the editor
    }
    respond(request, true, nullptr);
    // The response is flushed before the socket is closed, so the client gets its answer.
    client.flush();
    drop_client("");
    return;
  }
  if (command == "setBreakpoints") {
    json source = args.value("source", json::object());
    std::string path = source.is_object() ? str_arg(source, "path") : "";
    json wanted = args.value("breakpoints", json::array());
    if (!wanted.is_array()) wanted = json::array();
    // The breakpoints are keyed by the data path, which may be "" when the editor's path has no
    // data folder.
    body = {{"breakpoints", debugger->set_breakpoints(data_path_of(path), wanted)}};
  } else if (command == "setExceptionBreakpoints") {
    json filters = args.value("filters", json::array());
    bool on =
        filters.is_array() && std::find(filters.begin(), filters.end(), "error") != filters.end();
    debugger->set_break_on_error(on);
    body = {{"breakpoints", json::array()}};
  } else if (command == "setFunctionBreakpoints") {
    // These are answered with an empty list, and no function breakpoints are set.
    body = {{"breakpoints", json::array()}};
  } else if (command == "threads") {
    body = debugger->threads();
  } else if (command == "stackTrace") {
    body = debugger->stack_trace(int_arg(args, "threadId", 0), int_arg(args, "startFrame", 0),
                                 int_arg(args, "levels", 0), &why);
  } else if (command == "scopes") {
    body = debugger->scopes(int_arg(args, "frameId", 0), &why);
  } else if (command == "variables") {
    body = debugger->variables(int_arg(args, "variablesReference", 0), int_arg(args, "start", 0),
                               int_arg(args, "count", 0), &why);
  } else if (command == "evaluate") {
    body = debugger->evaluate(str_arg(args, "expression"), int_arg(args, "frameId", 0), &why);
  } else if (command == "setVariable") {
    body = debugger->set_variable(int_arg(args, "variablesReference", 0), str_arg(args, "name"),
                                  str_arg(args, "value"), &why);
  } else if (command == "exceptionInfo") {
    const DEBUG_STOP& stop = debugger->last_stop();
    if (!paused || stop.reason != "exception") {
      why = "not stopped on an error";
    } else {
      body = {{"exceptionId", "error"},
              {"description", stop.text},
              {"breakMode", "unhandled"},
              {"details", {{"message", stop.text}, {"stackTrace", stop.traceback}}}};
    }
  } else if (command == "pause") {
    debugger->pause();
    body = json::object();
  } else if (command == "continue" || command == "next" || command == "stepIn" ||
             command == "stepOut") {
    if (!paused) {
      // A continue while running is a harmless success, while a step with nothing stopped fails.
      if (command != "continue") why = "the game is not stopped";
      body = {{"allThreadsContinued", true}};
    } else {
      RESUME how = command == "continue" ? RESUME::CONTINUE
                   : command == "next"   ? RESUME::NEXT
                   : command == "stepIn" ? RESUME::STEP_IN
                                         : RESUME::STEP_OUT;
      resume(how, int_arg(args, "threadId", 0));
      body = command == "continue" ? json{{"allThreadsContinued", true}} : json::object();
    }
  } else {
    why = "unknown request " + command;
  }
  // A handler that left neither a body nor a reason still counts as a failure.
  if (why.empty() && body.is_null()) why = "failed";
  respond(request, why.empty(), why.empty() ? body : json(nullptr), why);
}

// --- stopped

RESUME DEBUG_SERVER::stopped(const DEBUG_STOP& stop, int* thread_id) {
  // Before configurationDone the client may still be sending its breakpoints, so the script runs
  // on instead of stopping.
  if (!client.is_open() || !configured) return RESUME::CONTINUE;
  double start = al_get_time();
  json body = {{"reason", stop.reason},
               {"description", stop.description},
               {"threadId", stop.thread_id},
               {"allThreadsStopped", true}};
  if (!stop.text.empty()) body["text"] = stop.text;
  send_event("stopped", body);
  // When the flush fails, the client is dropped here; the wait loop below then ends at once, since
  // the client is no longer open.
  if (!client.flush()) drop_client("");
  render::show_banner(game->device().get_display(), game->device().get_screenbuf(),
                      game->device().get_font(), PAUSED_TEXT);
  paused = true;
  resumed = false;
  // drop_client and a window close both set `resumed`, so losing the client cannot keep this loop
  // going.
  while (!resumed && client.is_open()) {
    serve(20);
    keep_window_alive();
  }
  paused = false;
  // The stopped time is added to the tally, so the main loop's pacing does not try to make up for
  // it.
  paused_seconds += al_get_time() - start;
  *thread_id = resumed && resume_thread ? resume_thread : stop.thread_id;
  if (client.is_open()) {
    send_event("continued", {{"threadId", *thread_id}, {"allThreadsContinued", true}});
  }
  // The call gives CONTINUE when nothing set `resumed`.
  return resumed ? resume_how : RESUME::CONTINUE;
}

// Display events while the game waits: closing the window ends the session and the game;
// input is not the scripts' while they are stopped, and timer ticks would only pile up.
void DEBUG_SERVER::keep_window_alive() {
  ALLEGRO_EVENT_QUEUE* queue = game->device().get_event_queue();
  if (!queue) return;
  ALLEGRO_EVENT ev;
  // Every waiting event is taken off the queue; only a close and, while paused, a redraw request
  // are acted on.
  while (al_get_next_event(queue, &ev)) {
    if (ev.type == ALLEGRO_EVENT_DISPLAY_CLOSE) {
      game->world().request_exit();
      if (paused) resume(RESUME::CONTINUE, 0);
      debugger->detach();
      // Setting `configured` lets wait_for_client return, and the game's exit request then ends
      // it.
      configured = true;  // a waiting start goes on, to end at once
    } else if (paused && (ev.type == ALLEGRO_EVENT_DISPLAY_EXPOSE ||
                          ev.type == ALLEGRO_EVENT_DISPLAY_SWITCH_IN)) {
      render::show_banner(game->device().get_display(), game->device().get_screenbuf(),
                          game->device().get_font(), PAUSED_TEXT);
    }
  }
}

// --- paths

// An editor's path ("/home/me/game/data/script/x.lua", or relative to the working folder)
// to the script's data path ("data/script/x.lua"): from a "data/" folder in the path,
// the one that names a loaded script file if any, else the last. "" when there is none.
std::string DEBUG_SERVER::data_path_of(const std::string& path) {
  std::string p = path;
  // Backslashes become slashes, so "C:\game\data\x.lua" yields the candidate "data/x.lua".
  std::replace(p.begin(), p.end(), '\\', '/');
  if (p.empty()) return "";
  std::vector<std::string> candidates;
  for (size_t at = p.find("data/"); at != std::string::npos; at = p.find("data/", at + 1)) {
    // Only a "data/" starting a path part counts, so "mydata/x.lua" gives nothing.
    // "/g/data/old/data/script/x.lua" gives "data/old/data/script/x.lua" and "data/script/x.lua".
    if (at == 0 || p[at - 1] == '/') candidates.push_back(p.substr(at));
  }
  if (candidates.empty()) return "";
  std::string chosen = candidates.back();
  for (const std::string& candidate : candidates) {
    if (game->objects().find_object_varval(T_FILE, "filepath", candidate.c_str())) {
      chosen = candidate;
      break;
    }
  }
  // The editor's own spelling is kept, so client_path can hand the same path back in stack traces.
  client_paths[lower(chosen)] = path;
  return chosen;
}

std::string DEBUG_SERVER::client_path(const std::string& data_path) {
  // A path the client sent before is returned as it sent it; any other is built from the data
  // folder's base.
  auto known = client_paths.find(lower(data_path));
  if (known != client_paths.end()) return known->second;
  // The data folder is the program's with no_datafile, else the working folder's.
  std::error_code ignored;
  std::filesystem::path base = std::filesystem::current_path(ignored);
  OBJECT* global = game->world().get_global_obj();
  if (global && global->get_bool("no_datafile")) {
    // On Linux, /proc/self/exe links to the running program, and its parent is the program's
    // folder.
    base = std::filesystem::read_symlink("/proc/self/exe", ignored).parent_path();
  }
  return (base / data_path).string();
}
