// ldd lists the whole closure, base libraries' needs included (libXdmcp brings libbsd), so
// the walk goes by each file's own needed list and stops at the base libraries.
#include "shared_libs.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

#include "run_program.h"

namespace fs = std::filesystem;

namespace {

bool fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

bool starts_with(const std::string& text, const char* start) {
  return text.rfind(start, 0) == 0;
}

// The soname without ".so..." ("libxcb-shm.so.0" is "libxcb-shm").
std::string stem(const std::string& soname) {
  return soname.substr(0, soname.find(".so"));
}

// ldd's "name => /path (0x...)" lines as name -> path. A preloaded library would show as if
// the program needed it, and what it needs would be loaded first.
bool ldd_paths(const std::string& program, std::map<std::string, std::string>* paths,
               std::string* error, bool as_player = false) {
  std::vector<std::string> unset = {"LD_PRELOAD"};
  if (as_player) unset.push_back("LD_LIBRARY_PATH");  // the player has no such search path
  std::string output;
  if (!run_program_ok({"ldd", program}, &output, error, unset)) return false;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t arrow = line.find(" => ");
    if (arrow == std::string::npos) continue;  // the vDSO and the loader
    const size_t name_start = line.find_first_not_of(" \t");
    const std::string name = line.substr(name_start, arrow - name_start);
    std::string rest = line.substr(arrow + 4);
    if (starts_with(rest, "not found"))
      return fail(error, program + " needs " + name + ", which this system does not have");
    rest = rest.substr(0, rest.find(" ("));
    (*paths)[name] = rest;
  }
  return true;
}

bool needed_names(const std::string& file, std::vector<std::string>* names, std::string* error) {
  std::string output;
  if (!run_program_ok({"patchelf", "--print-needed", file}, &output, error)) return false;
  names->clear();
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line))
    if (!line.empty()) names->push_back(line);
  return true;
}

}  // namespace

const char* base_library_family(const std::string& soname) {
  static const char* const kCLibrary[] = {"libc",    "libm",      "libdl",    "libpthread",
                                          "librt",   "libresolv", "libutil",  "libanl",
                                          "libmvec", "libnsl",    "libcrypt", "libthread_db"};
  // Mesa's buffer manager and the kernel's drawing interface go with the system's driver.
  static const char* const kOpenGL[] = {"libGL",     "libGLX",       "libGLdispatch", "libEGL",
                                        "libOpenGL", "libGLESv1_CM", "libGLESv2",     "libglapi",
                                        "libgbm",    "libdrm"};
  // The X.Org client libraries every X desktop (and XWayland) installs together.
  static const char* const kX11[] = {"libX11",  "libX11-xcb",  "libXau",    "libXdmcp",
                                     "libXext", "libXrender",  "libXfixes", "libXcursor",
                                     "libXi",   "libXinerama", "libXrandr", "libXxf86vm"};
  const std::string name = stem(soname);
  if (starts_with(soname, "ld-linux") || starts_with(soname, "libnss_")) return "C library";
  for (const char* base : kCLibrary)
    if (name == base) return "C library";
  for (const char* base : kOpenGL)
    if (name == base || starts_with(name, (std::string(base) + "_").c_str())) return "OpenGL";
  for (const char* base : kX11)
    if (name == base) return "X11";
  if (name == "libxcb" || starts_with(name, "libxcb-")) return "X11";
  if (name == "libasound") return "ALSA";
  return nullptr;
}

bool bundled_libraries(const std::vector<std::string>& programs,
                       std::vector<SHARED_LIBRARY>* libraries, std::string* error) {
  libraries->clear();
  std::map<std::string, std::string> paths;
  for (const std::string& program : programs)
    if (!ldd_paths(program, &paths, error)) return false;

  std::vector<std::string> to_visit(programs);
  std::set<std::string> seen;  // sonames already bundled
  while (!to_visit.empty()) {
    const std::string file = to_visit.back();
    to_visit.pop_back();
    std::vector<std::string> names;
    if (!needed_names(file, &names, error)) return false;
    for (const std::string& name : names) {
      if (base_library_family(name) || seen.count(name)) continue;
      const auto found = paths.find(name);
      if (found == paths.end())
        return fail(error, file + " needs " + name + ", which ldd did not resolve");
      std::error_code ec;
      const fs::path real = fs::canonical(found->second, ec);
      if (ec) return fail(error, "Cannot find " + found->second + ": " + ec.message());
      seen.insert(name);
      libraries->push_back({name, real.string()});
      to_visit.push_back(real.string());
    }
  }
  std::sort(libraries->begin(), libraries->end(),
            [](const SHARED_LIBRARY& a, const SHARED_LIBRARY& b) { return a.soname < b.soname; });
  return true;
}

bool check_bundle_loads(const std::string& bundle, const std::vector<SHARED_LIBRARY>& libraries,
                        std::string* error) {
  const fs::path lib_dir = fs::path(bundle) / "lib";
  std::set<std::string> carried;
  std::vector<std::string> files = {(fs::path(bundle) / "game").string(),
                                    (fs::path(bundle) / "launcher").string()};
  for (const SHARED_LIBRARY& library : libraries) {
    carried.insert(library.soname);
    files.push_back((lib_dir / library.soname).string());
  }
  // A file's own needs are the first ldd resolves, by that file's run path; later ones may
  // already have been loaded for a base library from the system, which is as good.
  for (const std::string& file : files) {
    std::map<std::string, std::string> paths;
    std::vector<std::string> names;
    if (!ldd_paths(file, &paths, error, true) || !needed_names(file, &names, error)) return false;
    for (const std::string& name : names) {
      if (!carried.count(name)) continue;
      const std::string& path = paths[name];
      if (path != (lib_dir / name).string())
        return fail(error, file + " finds " + name + " outside lib/: " + path);
    }
  }
  return true;
}

std::string newest_glibc_version(const std::vector<std::string>& files) {
  static const std::string kTag = "GLIBC_2.";
  std::vector<int> newest;
  std::string newest_text;
  for (const std::string& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The version names sit in the dynamic string table as "GLIBC_2.34\0".
    for (size_t at = bytes.find(kTag); at != std::string::npos; at = bytes.find(kTag, at + 1)) {
      size_t end = at + 6;  // the "2" of "GLIBC_2."
      std::vector<int> parts;
      while (end < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[end]))) {
        int part = 0;
        for (; end < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[end])); ++end)
          part = part * 10 + (bytes[end] - '0');
        parts.push_back(part);
        if (end < bytes.size() && bytes[end] == '.') ++end;
      }
      if (end >= bytes.size() || bytes[end] != '\0' || parts.size() < 2) continue;
      if (parts > newest) {
        newest = parts;
        newest_text = bytes.substr(at + 6, end - at - 6);
      }
    }
  }
  return newest_text;
}
