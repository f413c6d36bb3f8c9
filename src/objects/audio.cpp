// O_AUDIO: a sound and its playing instances. WAV sounds arrive decoded and keep their
// sample; other sounds keep their file bytes and decode on first use, dropping the
// sample again after about 300 idle steps.
#include "objects/audio.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_memfile.h>

#include <climits>

#include "base/log.h"
#include "objects/object_table.h"
#include "platform/device.h"

// The idle counter moves by two per step below this, so unloading is first considered
// on the 301st idle step.
static constexpr int IDLE_THRESHOLD = 599;

static void discard_instance(ALLEGRO_SAMPLE_INSTANCE* instance) {
  al_stop_sample_instance(instance);
  al_set_sample(instance, nullptr);  // detach the sample
  al_destroy_sample_instance(instance);
}

// Allegro finds an instance to detach by searching its mixer's list from the newest end:
// releasing newest first keeps each search at that end instead of walking the whole list.
SAMPLE_INSTANCES::~SAMPLE_INSTANCES() {
  release();
}

void SAMPLE_INSTANCES::release() {
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (*it) discard_instance(*it);
  }
  list.clear();
}

void O_AUDIO::release_instances() {
  instances.release();
}

void O_AUDIO::release() {
  release_instances();  // instances play the sample: they go first
  sample.reset();
  file.reset();
  file_size = 0;
  file_type.clear();  // also for a WAV, so a recycled object starts without a type
  timer = 0;
  failed = false;
  source.clear();
}

void O_AUDIO::set_sample(ALLEGRO_SAMPLE* decoded) {
  if (sample.get() == decoded) return;
  release_instances();
  sample.reset(decoded);
}

void O_AUDIO::set_file(unsigned char* bytes, int64_t size) {
  set_sample(nullptr);  // a sample decoded from the old bytes, and its instances
  file.reset(bytes);
  file_size = bytes ? size : 0;
  failed = false;
}

ALLEGRO_SAMPLE* O_AUDIO::get_sample() {
  timer = 0;
  if (sample || !file || failed) return sample.get();
  ALLEGRO_FILE* memfile = al_open_memfile(file.get(), file_size, "rb");
  if (memfile) {
    sample.reset(al_load_sample_f(memfile, file_type.c_str()));
    al_fclose(memfile);
  }
  if (!sample) {
    failed = true;  // every later play would decode the same bytes again
    log_bug("Sound %s (%s) cannot be decoded.", source.c_str(), get_str("name"));
  }
  return sample.get();
}

void O_AUDIO::play(float gain, float pan, float speed) {
  ALLEGRO_SAMPLE* decoded = get_sample();
  if (!decoded) return;
  ALLEGRO_SAMPLE_INSTANCE* instance = al_create_sample_instance(decoded);
  if (!instance) return;
  DEVICE* device = table ? table->device() : nullptr;
  ALLEGRO_MIXER* mixer = device ? device->get_mixer() : nullptr;
  if (!mixer || !al_attach_sample_instance_to_mixer(instance, mixer)) {
    log_line("al_attach_sample_instance_to_mixer failed.");
    al_set_sample(instance, nullptr);
    al_destroy_sample_instance(instance);
    return;
  }
  al_set_sample_instance_pan(instance, pan);
  al_set_sample_instance_gain(instance, gain);
  al_set_sample_instance_speed(instance, speed);
  al_play_sample_instance(instance);
  instances.list.push_back(instance);
}

void O_AUDIO::stop() {
  for (auto it = instances.list.rbegin(); it != instances.list.rend(); ++it) {  // newest first
    if (!*it) continue;
    discard_instance(*it);
    *it = nullptr;  // the slot goes at the next tidy
  }
}

void stop_all_sounds(DEVICE* device, const std::vector<O_AUDIO*>& sounds) {
  if (device) device->renew_mixer();  // unattached, the instances stop without searching
  for (O_AUDIO* sound : sounds) sound->stop();
}

bool O_AUDIO::is_playing() const {
  for (ALLEGRO_SAMPLE_INSTANCE* instance : instances.list) {
    if (instance && al_get_sample_instance_playing(instance)) return true;
  }
  return false;
}

void O_AUDIO::tidy() {
  std::vector<ALLEGRO_SAMPLE_INSTANCE*> playing;
  for (auto it = instances.list.rbegin(); it != instances.list.rend(); ++it) {  // newest first
    if (!*it) continue;
    if (al_get_sample_instance_playing(*it)) {
      playing.push_back(*it);
    } else {
      al_destroy_sample_instance(*it);
    }
  }
  instances.list.assign(playing.rbegin(), playing.rend());
}

void O_AUDIO::update() {
  if (timer < INT_MAX) ++timer;  // past the threshold it only needs to stay past it
  if (timer <= IDLE_THRESHOLD) {
    ++timer;
    return;
  }
  if (is_playing()) {
    timer = 0;
    return;
  }
  if (!sample || file_type == ".wav") return;  // a WAV has no bytes to decode again from
  release_instances();
  sample.reset();
}
