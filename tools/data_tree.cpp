// The packer walks a whole "data" folder and takes everything in it, so the tools hand it a
// temporary folder of links to the files they keep; it reads through the links.
#include "data_tree.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "archive/packer.h"

namespace fs = std::filesystem;

namespace {

// Fills the message only when the caller asked for one, and always returns false so callers can
// write return fail(...).
bool fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

bool ends_with(const std::string& text, const char* end) {
  const size_t n = std::char_traits<char>::length(end);
  return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

// The search resumes after the inserted text, so a replacement that contains from is not replaced
// again; an empty from would match everywhere without moving forward, hence the early return.
void replace_all(std::string* text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  for (size_t at = text->find(from); at != std::string::npos; at = text->find(from, at + to.size()))
    text->replace(at, from.size(), to);
}

}  // namespace

const char* skip_reason(const std::string& name) {
  if (!name.empty() && name[0] == '.') return "hidden";  // also ".#x.lua", Emacs' lock
  if (ends_with(name, "~") || ends_with(name, ".swp") || ends_with(name, ".swo"))
    return "editor leftover";
  // The size check keeps a name that is a lone "#" from matching, since its first and last
  // character are the same '#'.
  if (name.size() >= 2 && name.front() == '#' && name.back() == '#') return "editor leftover";
  return nullptr;
}

bool list_data_tree(const std::string& data_folder, DATA_TREE* tree, std::string* error) {
  *tree = DATA_TREE();
  fs::path root = fs::path(data_folder).lexically_normal();
  // lexically_normal keeps a trailing separator as an empty filename; dropping it makes folder and
  // the messages read "mygame/data", while a root such as "/" is left as it is.
  if (root.filename().empty() && root.has_parent_path() && root != root.root_path())
    root = root.parent_path();  // "mygame/data/" is "mygame/data"
  tree->folder = root.string();
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return fail(error, "No folder '" + data_folder + "'");
  // Links to folders are followed, so a linked folder's files are listed as if they lay in the
  // data folder.
  fs::recursive_directory_iterator walk(root, fs::directory_options::follow_directory_symlink, ec);
  for (; !ec && walk != fs::recursive_directory_iterator(); walk.increment(ec)) {
    const fs::path& path = walk->path();
    const std::string relative = path.lexically_relative(root).generic_string();
    std::error_code kind_ec;
    // An error here only makes the entry count as a non-folder, so it then falls through to the
    // regular-file test.
    const bool is_folder = walk->is_directory(kind_ec);
    if (const char* reason = skip_reason(path.filename().string())) {
      tree->skipped.push_back("data/" + relative + (is_folder ? "/" : "") + " (" + reason + ")");
      // A skipped folder is named once with a trailing "/", and none of its contents are listed.
      if (is_folder) walk.disable_recursion_pending();
      continue;
    }
    if (is_folder) continue;
    if (!walk->is_regular_file(kind_ec))
      return fail(error, "Cannot read file '" + path.string() + "': not a regular file");
    tree->files.push_back(relative);
  }
  if (ec) return fail(error, "Cannot list folder '" + data_folder + "': " + ec.message());
  // Sorting makes the listing and the packing order independent of the order the file system
  // returns entries in.
  std::sort(tree->files.begin(), tree->files.end());
  std::sort(tree->skipped.begin(), tree->skipped.end());
  return true;
}

bool pack_data_tree(const DATA_TREE& tree, const std::string& out_path, std::string* error,
                    int* entry_count) {
  if (tree.files.empty())
    return fail(error, "Nothing to pack: folder '" + tree.folder + "' is empty" +
                           (tree.skipped.empty() ? "" : " once the skipped files are left out"));
  std::error_code ec;
  // The links are made inside the stage folder, so their targets must be absolute; a relative
  // target would resolve against the link's own folder.
  const fs::path data = fs::absolute(tree.folder, ec);
  if (ec) return fail(error, "Cannot find folder '" + tree.folder + "': " + ec.message());
  std::string stage_template = (fs::temp_directory_path(ec) / "pack_data.XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, which is why it gets the string's writable buffer.
  if (ec || !mkdtemp(stage_template.data()))
    return fail(error, "Cannot make a temporary folder for packing");
  const fs::path stage(stage_template);

  bool ok = true;
  for (const std::string& file : tree.files) {
    const fs::path link = stage / "data" / file;
    fs::create_directories(link.parent_path(), ec);
    if (!ec) fs::create_symlink(data / file, link, ec);
    if (ec) {
      ok = fail(error, "Cannot link '" + file + "' for packing: " + ec.message());
      break;
    }
  }
  if (ok) {
    ok = pack_data_folder(stage.string(), out_path, error, entry_count);
    // The packer names the folder it packed; the author knows the files by their own names.
    if (!ok && error) {
      // The longer stage/data prefix is replaced first; replacing stage alone first would turn it
      // into parent/data, which differs from tree.folder when that folder is not called "data".
      replace_all(error, (stage / "data").string(), tree.folder);
      replace_all(error, stage.string(), fs::path(tree.folder).parent_path().string());
    }
  }
  // The stage is removed after both success and failure; an error in removing it is ignored.
  fs::remove_all(stage, ec);
  return ok;
}
