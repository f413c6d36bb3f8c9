// Test entry: every test binary runs in a scratch folder of its own (the engine writes
// "log.txt" to the working directory) with ALSA's default device pointed at the null sink.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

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
  enter_scratch_folder();
  return RUN_ALL_TESTS();
}
