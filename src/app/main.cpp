// The game program: everything lives in the engine library.
#include <malloc.h>

#include "app/game.h"

int main(int argc, char** argv) {
  // Every frame the renderer's and the GL driver's buffers of a few megabytes are freed
  // and made again; by default the C library hands such memory back to the system each
  // time and takes it again (zeroed page by page) on the next frame. A game keeps it.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  return game_main(argc, argv);
}
