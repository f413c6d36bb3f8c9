// The chunk name and the text mode are those of the game's own loader (src/scripting), so a
// message here reads as the one the game would write into its log.
#include "script_check.h"

#include <lua.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

bool is_script(const std::string& file) {
  return file.compare(0, 7, "script/") == 0 && file.size() > 4 &&
         file.compare(file.size() - 4, 4, ".lua") == 0;
}

}  // namespace

std::string check_script_text(const char* text, size_t size, const std::string& entry_name) {
  lua_State* L = luaL_newstate();
  if (!L) return entry_name + ": not enough memory to check it";
  const std::string chunk = "@" + entry_name;
  std::string message;
  if (luaL_loadbufferx(L, text, size, chunk.c_str(), "t") != LUA_OK) {
    const char* said = lua_tostring(L, -1);
    message = said ? said : entry_name + ": cannot be compiled";
  }
  lua_close(L);
  return message;
}

std::vector<std::string> check_scripts(const std::string& data_folder,
                                       const std::vector<std::string>& files) {
  std::vector<std::string> failures;
  for (const std::string& file : files) {
    if (!is_script(file)) continue;
    const std::string entry_name = "data/" + file;
    std::ifstream in(data_folder + "/" + file, std::ios::binary);
    if (!in) {
      failures.push_back(entry_name + ": cannot be read: " + std::strerror(errno));
      continue;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string message = check_script_text(text.data(), text.size(), entry_name);
    if (!message.empty()) failures.push_back(message);
  }
  return failures;
}
