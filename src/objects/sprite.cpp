/*
 * Keeps a sprite's frames as owned records in the order they were added. It answers lookups by
 * group and index through a map that is built only when needed. Any change to the frames takes a
 * new version and marks the map stale. Tidy drops frames whose image is gone, and renumber follows
 * moved image ids.
 */
#include "objects/sprite.h"

#include <algorithm>
#include <memory>

#include "base/utils.h"
#include "objects/object_table.h"

// Groups are names scripts pass; a missing one is the empty group.
static const char* group_name(const char* group) {
  return group ? group : "";
}

// A fresh number from one counter for all sprites: a cache that kept another sprite's
// version at this address cannot mistake it for this one's.
void O_SPRITE::frames_changed() {
  static uint64_t last = 0;
  version = ++last;
  // The map is stale now, and the next lookup rebuilds it.
  grouped = false;
}

void O_SPRITE::release() {
  images.clear();
  frames_changed();
}

void O_SPRITE::add_image(int image, int x, int y, int w, int h, const char* group, bool flip) {
  auto frame = std::make_unique<SPR_NEST>();
  frame->image = image;
  frame->x = x;
  frame->y = y;
  frame->w = w;
  frame->h = h;
  frame->group = group_name(group);
  frame->flip = flip;
  images.push_back(std::move(frame));
  frames_changed();
}

const std::vector<const SPR_NEST*>* O_SPRITE::group_frames(const char* group) const {
  // A rebuild is one pass over every frame, so each group keeps the order in which its frames were
  // added. Index 0 is the first frame added to that group. The map holds pointers into records
  // owned by images, and removals call frames_changed, so the map is rebuilt before it is read
  // again.
  if (!grouped) {
    groups.clear();
    std::string key;
    for (const std::unique_ptr<SPR_NEST>& frame : images) {
      fold_case(frame->group.c_str(), &key);
      groups[key].push_back(frame.get());
    }
    grouped = true;
  }
  // The wanted key goes through fold_case like the stored keys, so both compare in the same form.
  // A null group looks up the group named by an empty string.
  fold_case(group_name(group), &wanted_key);
  auto it = groups.find(wanted_key);
  return it == groups.end() ? nullptr : &it->second;
}

const SPR_NEST* O_SPRITE::find_frame(const char* group, int index) const {
  const std::vector<const SPR_NEST*>* frames = group_frames(group);
  // Valid indexes run from 0 to the group's size minus 1. For example, a group of 3 frames answers
  // 0, 1 and 2, and gives nullptr for 3 or -1.
  if (!frames || index < 0 || static_cast<size_t>(index) >= frames->size()) return nullptr;
  return (*frames)[static_cast<size_t>(index)];
}

bool O_SPRITE::get_image(const char* group, int index, int* image, int* x, int* y, int* w, int* h,
                         bool* flip) const {
  const SPR_NEST* frame = find_frame(group, index);
  if (!frame) return false;
  if (image) *image = frame->image;
  if (x) *x = frame->x;
  if (y) *y = frame->y;
  if (w) *w = frame->w;
  if (h) *h = frame->h;
  if (flip) *flip = frame->flip;
  return true;
}

int O_SPRITE::get_count(const char* group) const {
  const std::vector<const SPR_NEST*>* frames = group_frames(group);
  return frames ? static_cast<int>(frames->size()) : 0;
}

void O_SPRITE::tidy() {
  if (!table) return;
  auto gone = [this](const std::unique_ptr<SPR_NEST>& frame) {
    return !table->find_object(frame->image, T_IMAGE);
  };
  auto kept_end = std::remove_if(images.begin(), images.end(), gone);
  // When nothing was removed, the version stays the same, so caches keyed on it remain valid.
  if (kept_end == images.end()) return;
  images.erase(kept_end, images.end());
  frames_changed();
}

// Only image ids change, in place. Groups and the map's pointers are untouched, so no new version
// is taken.
void O_SPRITE::renumber(const ID_MOVES& moved) {
  for (std::unique_ptr<SPR_NEST>& frame : images) {
    auto it = moved.find(frame->image);
    if (it != moved.end()) frame->image = it->second;
  }
}
