// The files of a game's data folder that go into its archive: everything but hidden files
// and folders and editor leftovers, which the tools skip and name.
#pragma once

#include <string>
#include <vector>

struct DATA_TREE {
  std::string folder;                // the data folder as given
  std::vector<std::string> files;    // kept, relative to the folder ("script/Main.lua"), sorted
  std::vector<std::string> skipped;  // "data/.git/ (hidden)", sorted; a folder ends in "/"
};

// Why a file or folder of this name stays out of the archive ("hidden", "editor leftover"),
// or none: names starting with ".", and "*~", "*.swp", "*.swo", "#*#".
const char* skip_reason(const std::string& name);

// Lists the data folder's files, skipping what skip_reason names (a skipped folder is not
// entered). Anything that is neither a folder nor a regular file is an error, as in the packer.
bool list_data_tree(const std::string& data_folder, DATA_TREE* tree, std::string* error);

// Packs exactly the listed files into out_path as the packer packs a "data" folder: the
// files are linked into a temporary "data" folder that is removed afterwards. Messages name
// the files in the data folder, not the temporary ones.
bool pack_data_tree(const DATA_TREE& tree, const std::string& out_path, std::string* error,
                    int* entry_count);
