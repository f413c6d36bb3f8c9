// Cross-faded frame animation of the left page.
#include "anim.h"

#include <algorithm>
#include <cmath>

// Returns no animation when the strip cannot be loaded, so a caller must check the result before
// using it.
std::unique_ptr<Tanim> Tanim::Create(Painter& painter, int x, int y) {
  std::unique_ptr<Tanim> anim(new Tanim(painter));
  anim->img = loadImage("gfx/torvandel2.png", kFrameSize, kFrameSize);
  if (!anim->img) return nullptr;
  anim->x = x;
  anim->y = y;
  return anim;
}

// Frame indexes advance by 0.01 per call, so each lasts 100 calls; a stays 255 until the fraction
// passes 2/3, then falls, e.g. f = 0.8 gives int(0.2 * 765) = 153.
void Tanim::update() {
  animC1 += 0.01f;
  animC2 = animC1 + 1;
  if (animC1 > animMax) animC1 = 0;
  if (animC2 > 4) animC2 = 0;
  float f = animC1 - std::floor(animC1);
  a = std::min(255, int((1 - f) * 255 * 3));
}

// Draws the current frame at opacity a over the next one at 255 - a, then restores full opacity
// for later drawing.
void Tanim::draw() {
  painter_->setColor(255, 255, 255, a);
  painter_->drawImage(*img, int(std::floor(animC1)), float(x), float(y));
  painter_->setColor(255, 255, 255, 255 - a);
  painter_->drawImage(*img, int(std::floor(animC2)), float(x), float(y));
  painter_->setColor(255, 255, 255, 255);
}
