// The data packer: turns a game's "data" folder into the archive the engine mounts, a ZIP
// whose entries keep their "data/..." names and are byte-complemented (the fixed font aside).
#pragma once

#include <string>
#include <vector>

// True for entries stored as they are: the fixed font, which Allegro reads directly.
bool is_stored_plain(const std::string& entry_name);

// Packs root_dir/data into out_path. The archive is written beside out_path and renamed over
// it only when complete, so a failure leaves any earlier archive untouched and no partial
// file behind. On failure returns false with a message naming the culprit in *error.
bool pack_data_folder(const std::string& root_dir, const std::string& out_path, std::string* error,
                      int* entry_count = nullptr);

// The files every game needs that root_dir/data lacks ("data/script/Main.lua", the two
// fonts), as entry names; empty when the game has all it needs to start.
std::vector<std::string> missing_game_files(const std::string& root_dir);
