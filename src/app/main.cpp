// The game program: everything lives in the engine library.
#include "app/game.h"

int main(int argc, char** argv) {
  return game_main(argc, argv);
}
