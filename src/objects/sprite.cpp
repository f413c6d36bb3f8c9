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
}

const SPR_NEST* O_SPRITE::find_frame(const char* group, int index) const {
  const char* wanted = group_name(group);
  int count = 0;
  for (const SPR_NEST* frame : images) {
    if (str_cmp(frame->group.c_str(), wanted)) continue;
    if (count == index) return frame;
    ++count;
  }
  return nullptr;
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
  const char* wanted = group_name(group);
  int count = 0;
  for (const SPR_NEST* frame : images) {
    if (!str_cmp(frame->group.c_str(), wanted)) ++count;
  }
  return count;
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
  images.swap(kept);
}
