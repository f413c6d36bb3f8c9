// The 2-D drawing layer over OpenGL: pictures and glyphs become textures on first use and
// are drawn as quads in window pixels, modulated by the current colour.
#pragma once

#include <GL/gl.h>

#include <map>
#include <unordered_map>
#include <utility>

#include "platform/painter.h"

class GlPainter : public Painter {
 public:
  GlPainter(int width, int height);  // needs the window's OpenGL context to be current
  ~GlPainter() override;
  GlPainter(const GlPainter&) = delete;
  GlPainter& operator=(const GlPainter&) = delete;

  void setColor(int r, int g, int b, int a) override;
  void setScale(float scale) override { scale_ = scale; }
  void drawImage(const Timage& image, int frame, float x, float y) override;
  void drawText(const std::string& text, float x, float y) override;

  void blending();  // alpha blending on
  void clear();     // the back buffer to the clear colour (black)

 private:
  GLuint imageTexture(const Timage& image);
  GLuint glyphTexture(const Tfont& font, uint32_t codepoint, const Tglyph& glyph);
  void quad(GLuint texture, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
            float v1);

  float scale_ = 1.0f;
  std::unordered_map<const Timage*, GLuint> images_;
  std::map<std::pair<const Tfont*, uint32_t>, GLuint> glyphs_;
};
