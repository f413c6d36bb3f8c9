// Save files on disk: the names scripts may use, where a save lives ("saves/" beside
// "log.txt"), writing aside and renaming so a failed save never spoils the last one.
#pragma once

#include <string>

constexpr size_t SAVE_NAME_MAX = 64;

// 1 to 64 letters, digits, '-' or '_': such a name cannot leave "saves/".
bool is_valid_save_name(const char* name);
// The same for a text of n bytes: a zero byte inside it is outside the allowed set.
bool is_valid_save_name(const char* name, size_t n);
std::string save_path(const std::string& name);   // "saves/<name>.sav"
std::string aside_path(const std::string& path);  // where a save is written first

// Writes bytes to aside_path(path); false with *why on failure.
bool write_aside(const std::string& path, const std::string& bytes, std::string* why);
// Renames the aside file over path: the old save is replaced whole or not at all.
bool commit_aside(const std::string& path, std::string* why);
// Both steps; creates the folder of path when it is missing.
bool write_file_atomically(const std::string& path, const std::string& bytes, std::string* why);

bool read_whole_file(const std::string& path, std::string* out, std::string* why);
bool is_regular_file(const std::string& path);
