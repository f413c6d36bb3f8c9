// Owners of what Allegro allocates for objects: bytes from al_malloc and decoded
// samples. An object keeps its resources in these, so that dying frees them by itself.
#pragma once

#include <memory>

struct ALLEGRO_SAMPLE;

struct AL_FREE {
  void operator()(unsigned char* bytes) const;
};
using AL_BYTES = std::unique_ptr<unsigned char, AL_FREE>;

struct SAMPLE_FREE {
  void operator()(ALLEGRO_SAMPLE* sample) const;
};
using SAMPLE_OWNER = std::unique_ptr<ALLEGRO_SAMPLE, SAMPLE_FREE>;
