// A clean game with its global object per test, PhysFS over the test's scratch folder or
// an archive in it, and makers of real PNG, WAV, ZIP and font files for the loaders.
#pragma once

#include "support/instance_counts.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/game.h"
#include "support/log_reader.h"

class ResourceTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void mount_folder();   // the scratch folder, as the game mounts its "data" folder
  void mount_archive();  // "drune.dat" in the scratch folder
  // Sets Allegro up as the game does (windowed unless told otherwise); false without a
  // display to open, so tests can skip.
  bool start_game_output(bool windowed = true);

  static void write_file(const std::string& path, const std::string& bytes);
  // A ZIP "drune.dat"; entries stored complemented unless named in `plain`.
  static void write_archive(const std::vector<std::pair<std::string, std::string>>& entries,
                            const std::vector<std::string>& plain = {});
  static void write_fonts();  // data/fixed_font.tga and data/Ombrin.otf
  static std::string png_bytes(int w, int h, unsigned char r = 200, unsigned char g = 100,
                               unsigned char b = 50);  // one opaque colour
  static std::string wav_bytes(double seconds);        // 16-bit stereo 44100 Hz tone
  static std::string complement(std::string bytes);
  static unsigned char* al_copy(const std::string& bytes);  // al_malloc'ed copy

  THE_GAME* game = nullptr;
  OBJECT* global = nullptr;
  LogReader* log = nullptr;

 private:
  bool physfs = false;
  bool output = false;
  InstanceCounts counts;
};
