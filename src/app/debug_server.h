// The debugger's server: one Debug Adapter Protocol client on 127.0.0.1, served from the
// main thread. Polled once a frame; while a script is stopped it serves the client
// continuously and keeps the window answering, with a "paused" banner over the picture.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/message_reader.h"
#include "platform/socket.h"
#include "scripting/debugger.h"

class THE_GAME;

class DEBUG_SERVER : public DEBUG_HOST {
 public:
  explicit DEBUG_SERVER(THE_GAME* game);  // the game's scribe must be open
  ~DEBUG_SERVER() override;               // says "exited" and "terminated" to a client
  DEBUG_SERVER(const DEBUG_SERVER&) = delete;
  DEBUG_SERVER& operator=(const DEBUG_SERVER&) = delete;

  bool start(int port);  // false (logged) when the port cannot be had
  void poll();           // once a frame: a new client, requests; never waits
  // debug_wait: serves until a client has sent configurationDone, or the window closes.
  void wait_for_client();
  // Seconds spent stopped since the last call: the main loop's pacing leaves them out.
  double take_paused_seconds();

  // One message body, as if the client had sent it (the fuzz target's way in).
  void handle(const std::string& body);

  // --- DEBUG_HOST
  RESUME stopped(const DEBUG_STOP& stop, int* thread_id) override;
  void output(const std::string& text) override;
  std::string client_path(const std::string& data_path) override;

 private:
  void accept_client();
  void serve(int wait_ms);  // reads and answers what has come, waiting at most wait_ms
  void dispatch(const nlohmann::json& request, const std::string& command,
                const nlohmann::json& args);
  void respond(const nlohmann::json& request, bool success, nlohmann::json body,
               const std::string& message = "");
  void send_event(const char* event, nlohmann::json body);
  void send(const nlohmann::json& message);
  void drop_client(const std::string& why);
  void keep_window_alive();
  void resume(RESUME how, int thread_id);
  std::string data_path_of(const std::string& client_path);

  THE_GAME* game;
  std::unique_ptr<SCRIPT_DEBUGGER> debugger;
  TCP_LISTENER listener;
  TCP_STREAM client;
  MESSAGE_READER reader;
  bool connected = false;  // a client was accepted and not yet dropped
  int seq = 1;
  bool initialized = false;  // the client said initialize
  bool configured = false;   // and configurationDone
  bool paused = false;
  bool resumed = false;  // while paused: the client said how to go on
  RESUME resume_how = RESUME::CONTINUE;
  int resume_thread = 0;
  double paused_seconds = 0.0;
  std::map<std::string, std::string> client_paths;  // data path (lower case) -> client's
};
