/*
 * Deleters that return Allegro bytes and samples through Allegro's own release calls.
 */
#include "objects/owners.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>

void AL_FREE::operator()(unsigned char* bytes) const {
  al_free(bytes);
}

void SAMPLE_FREE::operator()(ALLEGRO_SAMPLE* sample) const {
  al_destroy_sample(sample);
}
