// Stands in for the game in the launcher's tests: writes the words it was started with,
// one per line (its own name first), to "recorded_args.txt" in its working directory.
#include <cstdio>

int main(int argc, char** argv) {
  // Written under another name first, so a test that waits for the file reads it whole.
  std::FILE* file = std::fopen("recorded_args.txt.part", "wb");
  if (!file) return 1;
  for (int i = 0; i < argc; ++i) std::fprintf(file, "%s\n", argv[i]);
  if (std::fclose(file) != 0) return 1;
  return std::rename("recorded_args.txt.part", "recorded_args.txt") == 0 ? 0 : 1;
}
