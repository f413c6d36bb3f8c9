// The debugger's messages: any bytes, cut into pieces of a size the first byte chooses,
// framed by the message reader and answered by a debug server that has no client (its
// answers go nowhere). The reader never hands out more than its limit, says why it
// breaks, and nothing a client sends crashes the session. Evaluation and setting
// variables are left out: they run the client's own code, which may loop for ever.
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "app/debug_server.h"
#include "app/game.h"
#include "fuzz_game.h"
#include "platform/message_reader.h"

namespace {

bool runs_client_code(const std::string& body) {
  nlohmann::json message = nlohmann::json::parse(body, nullptr, false);
  if (!message.is_object()) return false;
  auto command = message.find("command");
  return command != message.end() && command->is_string() &&
         (*command == "evaluate" || *command == "setVariable");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  DEBUG_SERVER server(fuzz_game());
  MESSAGE_READER reader;
  size_t piece = 1 + data[0] % 64;
  for (size_t at = 1; at < size; at += piece) {
    reader.feed(reinterpret_cast<const char*>(data + at), std::min(piece, size - at));
    std::string body, why;
    for (;;) {
      MESSAGE_READER::RESULT got = reader.next(&body, &why);
      if (got == MESSAGE_READER::NEED_MORE) break;
      if (got == MESSAGE_READER::BROKEN) {
        if (why.empty()) std::abort();
        return 0;  // the client would be dropped here
      }
      if (body.size() > MAX_MESSAGE_BODY) std::abort();
      if (!runs_client_code(body)) server.handle(body);
    }
  }
  return 0;
}
