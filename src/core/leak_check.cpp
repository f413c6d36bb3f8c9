/*
 * Under the address sanitizer, pins each loaded library that has thread-local storage by
 * re-opening it with RTLD_NODELETE; other builds get an empty function.
 */
#include "core/leak_check.h"

#if defined(__SANITIZE_ADDRESS__)
#define ENGINE_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENGINE_LEAK_CHECKED 1
#endif
#endif

#ifdef ENGINE_LEAK_CHECKED

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

void keep_thread_storage_libraries() {
  std::vector<std::string> names;  // gathered first: dlopen must not run inside the walk
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        // A non-zero TLS module id marks thread-local storage; the main program, whose name is
        // empty, is skipped.
        if (info->dlpi_tls_modid != 0 && info->dlpi_name && *info->dlpi_name) {
          static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
        }
        return 0;
      },
      &names);
  for (const std::string& name : names)
    dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

#else

void keep_thread_storage_libraries() {}

#endif
