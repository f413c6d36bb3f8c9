// Test entry: every test binary runs in a scratch folder of its own (the engine writes
// "log.txt" to the working directory) with ALSA's default device pointed at the null sink.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

// The software GL driver keeps allocations for good once a display was made and is
// unloaded before the leak check, which then cannot name them. Keeping it loaded lets
// the suppressions (the same list as tests/e2e/lsan.supp) recognise its frames.
static void keep_gl_driver_loaded() {
  dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
}
#else
static void keep_gl_driver_loaded() {}
#endif

static void enter_scratch_folder() {
  char tmpl[] = "/tmp/engine_tests.XXXXXX";
  const char* dir = mkdtemp(tmpl);
  if (!dir) return;
  std::string asoundrc = std::string(dir) + "/.asoundrc";
  if (FILE* f = std::fopen(asoundrc.c_str(), "w")) {
    std::fputs("pcm.!default { type null }\n", f);
    std::fclose(f);
  }
  setenv("HOME", dir, 1);
  if (chdir(dir) != 0) std::perror("chdir");
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  keep_gl_driver_loaded();
  enter_scratch_folder();
  return RUN_ALL_TESTS();
}
