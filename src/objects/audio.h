// A sound: a decoded sample (WAV, decoded by the loader) or the file bytes of another
// format, decoded on first play and dropped again after about 300 idle steps. Bytes
// that fail to decode are reported once and not decoded again until new bytes are set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "objects/object.h"
#include "objects/owners.h"

class DEVICE;

struct ALLEGRO_SAMPLE;
struct ALLEGRO_SAMPLE_INSTANCE;

// The playing instances of one sound, oldest first; a stopped one leaves a null until tidy.
struct SAMPLE_INSTANCES {
  SAMPLE_INSTANCES() = default;
  ~SAMPLE_INSTANCES();
  SAMPLE_INSTANCES(const SAMPLE_INSTANCES&) = delete;
  SAMPLE_INSTANCES& operator=(const SAMPLE_INSTANCES&) = delete;
  void release();  // stops and destroys them, newest first
  std::vector<ALLEGRO_SAMPLE_INSTANCE*> list;
};

class O_AUDIO : public OBJECT {
 public:
  O_AUDIO() : OBJECT(T_AUDIO) {}
  O_AUDIO* to_audio() override { return this; }
  void update() override;

  ALLEGRO_SAMPLE* get_sample();  // decodes when needed; resets the idle timer
  void play(float gain, float pan, float speed);
  void stop();
  bool is_playing() const;
  void tidy() override;  // drops finished instances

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
  size_t instance_count() const { return instances.list.size(); }

 private:
  void release() override;
  void release_instances();

  SAMPLE_OWNER sample;
  AL_BYTES file;
  int64_t file_size = 0;
  std::string file_type;  // extension with its dot
  int timer = 0;
  bool failed = false;  // the bytes did not decode
  std::string source;
  SAMPLE_INSTANCES instances;  // declared after the sample: they go first
};

// Stops every instance of every sound (all of the game's sounds) in one pass, on a
// fresh mixer, so 100,000 instances stop in linear time.
void stop_all_sounds(DEVICE* device, const std::vector<O_AUDIO*>& sounds);
