// The shared libraries a program loads, split into those a game bundle carries and the base
// system libraries that must come from the player's own system.
#pragma once

#include <string>
#include <vector>

// The family of a base system library ("C library", "OpenGL", "X11", "ALSA"), or none for
// a library the bundle carries. Takes a soname such as "libGL.so.1".
const char* base_library_family(const std::string& soname);

struct SHARED_LIBRARY {
  std::string soname;  // the name programs ask for, "liballegro.so.5.2"
  std::string path;    // the file it resolves to on this system (symbolic links followed)
};

// Every library the programs need, directly or through other bundled libraries, that is not
// a base system library; sorted by soname. Names come from each file's dynamic section
// (patchelf --print-needed), files from ldd. A base library's own needs are not followed:
// they come with it on the player's system.
bool bundled_libraries(const std::vector<std::string>& programs,
                       std::vector<SHARED_LIBRARY>* libraries, std::string* error);

// Each of the bundle's programs and of its libraries in bundle/lib/ asks for libraries the
// bundle carries; ldd must find every one of them in lib/, through the file's run path.
bool check_bundle_loads(const std::string& bundle, const std::vector<SHARED_LIBRARY>& libraries,
                        std::string* error);

// The newest "GLIBC_2.x" symbol version any of the files asks for ("2.36"), or empty: the
// oldest C library the bundle starts with.
std::string newest_glibc_version(const std::vector<std::string>& files);
