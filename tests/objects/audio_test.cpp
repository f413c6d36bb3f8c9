// Sounds played through the game's own voice and mixer on ALSA's null device.
#include "objects/audio.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_memfile.h>

#include "support/resource_fixture.h"

// Each test starts the game's audio output and skips when that fails; a mixer must then exist,
// since play attaches instances to it.
class AudioTest : public ResourceTest {
 protected:
  void SetUp() override {
    ResourceTest::SetUp();
    if (!start_game_output()) GTEST_SKIP() << "needs a display (run under Xvfb)";
    ASSERT_NE(game->device().get_mixer(), nullptr);
  }

  // A sound of `seconds` whose bytes are decoded on demand (".WAV" is not ".wav").
  O_AUDIO* make_sound(double seconds, const char* type = ".WAV") {
    std::string bytes = wav_bytes(seconds);
    O_AUDIO* sound = game->objects().create_object(T_AUDIO)->to_audio();
    sound->set_file_type(type);
    // al_copy gives the object its own buffer, independent of the local string that ends with this
    // function.
    sound->set_file(al_copy(bytes), static_cast<int64_t>(bytes.size()));
    game->objects().init_object(sound);
    return sound;
  }

  // The null device plays faster than real time; this only bounds a broken wait.
  static bool wait_until_silent(O_AUDIO* sound) {
    // At most 500 waits of 10 ms, five seconds in all; the return value tells whether playback
    // really ended.
    for (int i = 0; i < 500 && sound->is_playing(); ++i) al_rest(0.01);
    return !sound->is_playing();
  }
};

TEST_F(AudioTest, IdleSampleIsDroppedAtThe301stUpdateAndDecodedAgainOnPlay) {
  O_AUDIO* sound = make_sound(0.05);
  sound->play(1.0f, 0.0f, 1.0f);
  ASSERT_TRUE(sound->has_sample());
  ASSERT_TRUE(wait_until_silent(sound));
  // Three hundred updates after playback ended still keep the sample; the 301st drops it while the
  // encoded file stays, so the next play decodes again and adds one new instance.
  for (int i = 0; i < 300; ++i) sound->update();
  EXPECT_TRUE(sound->has_sample());
  sound->update();  // the 301st
  EXPECT_FALSE(sound->has_sample());
  EXPECT_EQ(sound->instance_count(), 0u);
  EXPECT_TRUE(sound->has_file());
  sound->play(1.0f, 0.0f, 1.0f);
  EXPECT_TRUE(sound->has_sample());
  EXPECT_EQ(sound->instance_count(), 1u);
}

TEST_F(AudioTest, SoundStillPlayingAtTheCheckKeepsItsSampleAndCountsAgain) {
  O_AUDIO* sound = make_sound(10.0);
  sound->play(0.5f, -1.0f, 1.0f);
  // A ten-second sound is still playing at the 301st update, so the sample stays and the idle
  // timer is back at zero, starting the count again.
  for (int i = 0; i < 301; ++i) sound->update();
  ASSERT_TRUE(sound->is_playing());
  EXPECT_TRUE(sound->has_sample());
  EXPECT_EQ(sound->get_timer(), 0);
}

TEST_F(AudioTest, WavSampleIsNeverDropped) {
  O_AUDIO* sound = game->objects().create_object(T_AUDIO)->to_audio();
  sound->set_file_type(".wav");
  std::string bytes = wav_bytes(0.05);
  ALLEGRO_FILE* mem = al_open_memfile(bytes.data(), static_cast<int64_t>(bytes.size()), "rb");
  // The sample is handed in already decoded, with the lowercase type, and even 5000 updates leave
  // it in place.
  sound->set_sample(al_load_sample_f(mem, ".wav"));
  al_fclose(mem);
  game->objects().init_object(sound);
  ASSERT_TRUE(sound->has_sample());
  for (int i = 0; i < 5000; ++i) sound->update();
  EXPECT_TRUE(sound->has_sample());
}

TEST_F(AudioTest, StopSilencesEveryInstanceAndTidyEmptiesTheList) {
  O_AUDIO* sound = make_sound(10.0);
  sound->play(1.0f, 0.0f, 1.0f);
  sound->play(1.0f, 0.0f, 2.0f);
  ASSERT_TRUE(sound->is_playing());
  sound->stop();
  EXPECT_FALSE(sound->is_playing());
  EXPECT_EQ(sound->instance_count(), 2u);  // empty entries until the tidy pass
  // Tidying the object store removes the stopped entries from the sound's instance list.
  game->objects().tidy();
  EXPECT_EQ(sound->instance_count(), 0u);
}

TEST_F(AudioTest, ThreePlaysInOneStepAreDroppedTogetherWhenFinished) {
  O_AUDIO* sound = make_sound(0.05);
  // Three plays before any update make three instances; once all are silent, one tidy removes all
  // three.
  for (int i = 0; i < 3; ++i) sound->play(1.0f, 0.0f, 1.0f);
  EXPECT_EQ(sound->instance_count(), 3u);
  ASSERT_TRUE(wait_until_silent(sound));
  game->objects().tidy();
  EXPECT_EQ(sound->instance_count(), 0u);
}

TEST_F(AudioTest, ClearStopsPlayingInstancesBeforeTheSample) {
  O_AUDIO* sound = make_sound(10.0);
  sound->play(1.0f, 0.0f, 1.0f);
  sound->play(1.0f, 0.0f, 1.0f);
  game->world().destroy_object(sound);
  game->objects().tidy();
  // Destroying the sound while two instances play and then tidying makes it available again; the
  // next audio create returns the same pointer with no sample, no file, no instances and an empty
  // type.
  ASSERT_EQ(game->objects().create_object(T_AUDIO), sound);  // recycled: cleared while playing
  EXPECT_FALSE(sound->has_sample());
  EXPECT_FALSE(sound->has_file());
  EXPECT_EQ(sound->instance_count(), 0u);
  EXPECT_STREQ(sound->get_file_type(), "");
}

TEST_F(AudioTest, BytesThatDoNotDecodePlayNothingAndAreReportedOnce) {
  const std::string wav = wav_bytes(0.2);
  struct Case {
    const char* type;
    std::string bytes;
  } cases[] = {
      {".ogg", "definitely not vorbis"},
      {".ogg", "OggS" + std::string(60, '\0')},
      {".WAV", wav.substr(0, 30)},
      {".WAV", "RIFF" + std::string(40, '\xff')},
  };
  for (const Case& c : cases) {
    // The cases are bytes with no header, an Ogg header followed by zeros, a WAV cut to 30 bytes,
    // and a RIFF header followed by 0xff filler.
    SCOPED_TRACE(c.bytes.substr(0, 8));
    LogReader since;
    O_AUDIO* sound = game->objects().create_object(T_AUDIO)->to_audio();
    sound->set_file_type(c.type);
    sound->set_file(al_copy(c.bytes), static_cast<int64_t>(c.bytes.size()));
    sound->set_source("data/sfx/bad");
    sound->set("name", "bad");
    game->objects().init_object(sound);
    // Fifty plays of bytes that cannot be decoded leave no sample and no instance, and the log
    // gains exactly one line, naming the source and name set above.
    for (int i = 0; i < 50; ++i) sound->play(1.0f, 0.0f, 1.0f);
    EXPECT_EQ(sound->get_sample(), nullptr);
    EXPECT_TRUE(sound->has_failed());
    EXPECT_EQ(sound->instance_count(), 0u);
    EXPECT_FALSE(sound->is_playing());
    EXPECT_EQ(since.new_lines(),
              std::vector<std::string>{"### BUG ### Sound data/sfx/bad (bad) cannot be decoded."});
  }
}

// Each stop used to search the mixer's whole list while the mixer thread held its lock.
TEST_F(AudioTest, StopAllAfterManyPlaysStopsEveryInstance) {
  O_AUDIO* first = make_sound(5.0);
  O_AUDIO* second = make_sound(5.0);
  // This makes 25000 live instances across the two sounds, all of which stop_all_sounds must
  // silence.
  for (int i = 0; i < 12500; ++i) {
    first->play(1.0f, 0.0f, 1.0f);
    second->play(1.0f, 0.0f, 1.0f);
  }
  stop_all_sounds(&game->device(), {first, second});
  for (O_AUDIO* sound : {first, second}) {
    EXPECT_FALSE(sound->is_playing());
    sound->tidy();
    EXPECT_EQ(sound->instance_count(), 0u);
  }
  ASSERT_NE(game->device().get_mixer(), nullptr);  // a fresh one, on the voice
  // A play after the stop must attach to the mixer that is there now and be heard.
  first->play(1.0f, 0.0f, 1.0f);
  EXPECT_TRUE(first->is_playing());
}

// Without audio set-up ("no_sound") there is no mixer to attach to.
class AudioWithoutMixerTest : public ResourceTest {};

// No output is started here, so no mixer exists: play logs the failed attach and keeps no
// instance.
TEST_F(AudioWithoutMixerTest, PlayLogsTheRefusalAndKeepsNoInstance) {
  std::string bytes = wav_bytes(0.05);
  O_AUDIO* sound = game->objects().create_object(T_AUDIO)->to_audio();
  sound->set_file_type(".WAV");
  sound->set_file(al_copy(bytes), static_cast<int64_t>(bytes.size()));
  game->objects().init_object(sound);
  sound->play(1.0f, 0.0f, 1.0f);
  EXPECT_EQ(sound->instance_count(), 0u);
  EXPECT_TRUE(log->has_line("al_attach_sample_instance_to_mixer failed."));
}
