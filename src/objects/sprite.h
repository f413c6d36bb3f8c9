// Sprites: named collections of frames (rectangles cut from images) in named groups.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "objects/object.h"

// One frame.
struct SPR_NEST {
  int image = 0;  // id of the O_IMAGE the frame is cut from
  int x = 0, y = 0, w = 0, h = 0;
  std::string group;
  bool flip = false;
};

class O_SPRITE : public OBJECT {
 public:
  O_SPRITE() : OBJECT(T_SPRITE) { frames_changed(); }
  O_SPRITE* to_sprite() override { return this; }

  void add_image(int image, int x, int y, int w, int h, const char* group, bool flip);
  // Frame number `index` of `group` (case-insensitive); false, writing nothing, if absent.
  bool get_image(const char* group, int index, int* image, int* x, int* y, int* w, int* h,
                 bool* flip = nullptr) const;
  int get_count(const char* group) const;
  using FRAMES = std::vector<const SPR_NEST*>;
  // The frames of `group` (case-insensitive) in registration order, or none. The answer
  // holds until frames_version() changes, which it does whenever the frames change.
  const FRAMES* frames_of(const char* group) const { return group_frames(group); }
  uint64_t frames_version() const { return version; }
  void tidy() override;  // drops frames whose image is gone
  void renumber(const ID_MOVES& moved) override;
  const std::vector<std::unique_ptr<SPR_NEST>>& get_images() const { return images; }

 private:
  void release() override;
  const SPR_NEST* find_frame(const char* group, int index) const;  // null when absent

  std::vector<std::unique_ptr<SPR_NEST>> images;  // registration order
  // The frames of each group (name folded to lower case), in registration order: drawing
  // picks a frame by group and number thousands of times a frame. Made again on demand
  // after the frames change.
  mutable std::unordered_map<std::string, std::vector<const SPR_NEST*>> groups;
  mutable bool grouped = false;
  uint64_t version = 0;  // unique across sprites: see frames_changed
  void frames_changed();
  mutable std::string wanted_key;  // the folded group a lookup asks for
  const std::vector<const SPR_NEST*>* group_frames(const char* group) const;
};
