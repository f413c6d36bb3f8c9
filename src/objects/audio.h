// A sound: a decoded sample (WAV, decoded by the loader) or the file bytes of another
// format, decoded on first play and dropped again after about 300 idle steps. Bytes
// that fail to decode are reported once and not decoded again until new bytes are set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "objects/object.h"

struct ALLEGRO_SAMPLE;
struct ALLEGRO_SAMPLE_INSTANCE;

class O_AUDIO : public OBJECT {
 public:
  O_AUDIO();
  ~O_AUDIO() override;

  O_AUDIO* to_audio() override { return this; }
  bool destroy() override;
  void clear() override;
  void update() override;

  ALLEGRO_SAMPLE* get_sample();  // decodes when needed; resets the idle timer
  void play(float gain, float pan, float speed);
  void stop();
  bool is_playing() const;
  void tidy();  // drops finished instances

  void set_sample(ALLEGRO_SAMPLE* decoded);           // takes ownership
  void set_file(unsigned char* bytes, int64_t size);  // takes al_malloc'ed bytes; drops the sample
  // The data path it was read from, for reading it again when the file changes.
  const std::string& get_source() const { return source; }
  void set_source(const std::string& path) { source = path; }
  void set_file_type(const char* type) { file_type = type ? type : ""; }
  const char* get_file_type() const { return file_type.c_str(); }
  bool has_sample() const { return sample != nullptr; }
  bool has_file() const { return file != nullptr; }
  bool has_failed() const { return failed; }
  int get_timer() const { return timer; }
  size_t instance_count() const { return instances.size(); }

 private:
  void release_instances();

  ALLEGRO_SAMPLE* sample = nullptr;  // owned
  unsigned char* file = nullptr;     // owned, al_malloc
  int64_t file_size = 0;
  std::string file_type;  // extension with its dot
  int timer = 0;
  bool failed = false;  // the bytes did not decode
  std::string source;
  std::vector<ALLEGRO_SAMPLE_INSTANCE*> instances;  // owned, oldest first; empty after stop
};

// Stops every instance of every sound (all of the game's sounds) in one pass, on a
// fresh mixer, so 100,000 instances stop in linear time.
void stop_all_sounds(const std::vector<O_AUDIO*>& sounds);
