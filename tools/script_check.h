// The tools' check of a game's scripts: each one compiled by Lua 5.2 as the game compiles it,
// in a state of its own, nothing run.
#pragma once

#include <string>
#include <vector>

// Compiles the text as the chunk "@<entry_name>" in text mode; the empty string when it
// compiles, else Lua's message, "data/script/x.lua:12: 'end' expected near <eof>".
std::string check_script_text(const char* text, size_t size, const std::string& entry_name);

// Checks every "*.lua" file below "script/" among the files of the data folder (paths
// relative to it, as DATA_TREE lists them); one message per failure, in file order.
std::vector<std::string> check_scripts(const std::string& data_folder,
                                       const std::vector<std::string>& files);
