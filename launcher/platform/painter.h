// The 2-D drawing layer the book and the pointer draw through: image frames placed by
// their handle point and scaled, text in the current font, everything tinted by the
// current colour with alpha. Text is measured in the current font.
#pragma once

#include <string>

#include "platform/font.h"
#include "platform/image.h"

class Painter {
 public:
  virtual ~Painter() = default;

  virtual void setColor(int r, int g, int b, int a) = 0;  // each 0..255
  virtual void setScale(float scale) = 0;                 // both ways
  virtual void drawImage(const Timage& image, int frame, float x, float y) = 0;
  virtual void drawText(const std::string& text, float x, float y) = 0;  // top-left at x, y

  void setFont(const Tfont* font) { font_ = font; }
  const Tfont* currentFont() const { return font_; }
  int textWidth(const std::string& text) const { return font_ ? font_->textWidth(text) : 0; }
  int textHeight() const { return font_ ? font_->lineHeight() : 0; }

 protected:
  const Tfont* font_ = nullptr;
};
