#include "objects/sprite.h"

#include "core/game.h"
#include "core/utils.h"

// Groups are names scripts pass; a missing one is the empty group.
static const char* group_name(const char* group) {
  return group ? group : "";
}

O_SPRITE::O_SPRITE() {
  O_SPRITE::clear();
}

O_SPRITE::~O_SPRITE() {
  O_SPRITE::destroy();
}

bool O_SPRITE::destroy() {
  bool was_live = OBJECT::destroy();
  O_SPRITE::clear();
  return was_live;
}

void O_SPRITE::clear() {
  OBJECT::clear();
  type = T_SPRITE;
  for (size_t i = images.size(); i-- > 0;) delete images[i];
  images.clear();
  grouped = false;
}

void O_SPRITE::add_image(int image, int x, int y, int w, int h, const char* group, bool flip) {
  SPR_NEST* frame = new SPR_NEST;
  frame->image = image;
  frame->x = x;
  frame->y = y;
  frame->w = w;
  frame->h = h;
  frame->group = group_name(group);
  frame->flip = flip;
  images.push_back(frame);
  grouped = false;
}

const std::vector<const SPR_NEST*>* O_SPRITE::group_frames(const char* group) const {
  if (!grouped) {
    groups.clear();
    std::string key;
    for (const SPR_NEST* frame : images) {
      fold_case(frame->group.c_str(), &key);
      groups[key].push_back(frame);
    }
    grouped = true;
  }
  fold_case(group_name(group), &wanted_key);
  auto it = groups.find(wanted_key);
  return it == groups.end() ? nullptr : &it->second;
}

const SPR_NEST* O_SPRITE::find_frame(const char* group, int index) const {
  const std::vector<const SPR_NEST*>* frames = group_frames(group);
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
  THE_GAME* game = THE_GAME::inst();
  std::vector<SPR_NEST*> kept;
  kept.reserve(images.size());
  for (SPR_NEST* frame : images) {
    if (game->find_object(frame->image, T_IMAGE)) {
      kept.push_back(frame);
    } else {
      delete frame;
    }
  }
  if (kept.size() != images.size()) grouped = false;
  images.swap(kept);
}
