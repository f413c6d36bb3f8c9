// Fixed-function OpenGL: an orthographic projection in window pixels, textures modulated
// by the current colour, alpha blending.
#include "platform/sdl2/gl_painter.h"

#ifndef GL_BGRA
// Older OpenGL headers do not define this format name.
#define GL_BGRA 0x80E1
#endif

GlPainter::GlPainter(int width, int height) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Bottom and top are passed as height and 0, so y grows downwards from the top-left corner,
  // matching window pixels.
  glOrtho(0, width, height, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_TEXTURE_2D);
  // Modulate multiplies each texel by the current glColor, which is how setColor tints pictures
  // and sets their alpha.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  // Glyph coverage rows are exactly w bytes with no padding to 4, so the unpack alignment has to
  // be 1.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glClearColor(0, 0, 0, 1);
  setColor(255, 255, 255, 255);
}

GlPainter::~GlPainter() {
  for (auto& entry : images_) glDeleteTextures(1, &entry.second);
  for (auto& entry : glyphs_) glDeleteTextures(1, &entry.second);
}

void GlPainter::setColor(int r, int g, int b, int a) {
  glColor4ub(GLubyte(r), GLubyte(g), GLubyte(b), GLubyte(a));
}

void GlPainter::blending() {
  glEnable(GL_BLEND);
  // Standard "over" blending, using the source alpha produced by modulating the texture with the
  // colour.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void GlPainter::clear() {
  glClear(GL_COLOR_BUFFER_BIT);
}

static GLuint newTexture() {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Linear filtering smooths scaled pictures, and edge clamping keeps samples from wrapping to the
  // opposite side.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

GLuint GlPainter::imageTexture(const Timage& image) {
  // Textures are cached by the Timage's address, so each picture is uploaded once; pixels changed
  // after the first draw are not uploaded again.
  auto found = images_.find(&image);
  if (found != images_.end()) return found->second;
  GLuint texture = newTexture();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.w, image.h, 0, GL_BGRA, GL_UNSIGNED_BYTE,
               image.pixels.data());
  images_[&image] = texture;
  return texture;
}

GLuint GlPainter::glyphTexture(const Tfont& font, uint32_t codepoint, const Tglyph& glyph) {
  auto key = std::make_pair(&font, codepoint);
  auto found = glyphs_.find(key);
  if (found != glyphs_.end()) return found->second;
  GLuint texture = newTexture();
  // An alpha-only texture under modulate draws the current colour with the glyph's coverage as
  // alpha.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, glyph.w, glyph.h, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
               glyph.coverage.data());
  glyphs_[key] = texture;
  return texture;
}

void GlPainter::quad(GLuint texture, float x0, float y0, float x1, float y1, float u0, float v0,
                     float u1, float v1) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glBegin(GL_QUADS);
  glTexCoord2f(u0, v0);
  glVertex2f(x0, y0);
  glTexCoord2f(u1, v0);
  glVertex2f(x1, y0);
  glTexCoord2f(u1, v1);
  glVertex2f(x1, y1);
  glTexCoord2f(u0, v1);
  glVertex2f(x0, y1);
  glEnd();
}

void GlPainter::drawImage(const Timage& image, int frame, float x, float y) {
  if (image.w <= 0 || image.h <= 0) return;
  int fx = 0, fy = 0;
  image.frameOrigin(frame, fx, fy);
  // The handle offset is scaled with the frame so the handle point lands on x, y; handle (4, 8) at
  // scale 2 and x = 100 puts the left edge at 92.
  float left = x - float(image.handleX) * scale_;
  float top = y - float(image.handleY) * scale_;
  // Texture coordinates select one frame; in a 128-wide picture with 64-wide frames, frame 1 spans
  // u 0.5 to 1.
  float u0 = float(fx) / float(image.w), v0 = float(fy) / float(image.h);
  float u1 = float(fx + image.frameW) / float(image.w);
  float v1 = float(fy + image.frameH) / float(image.h);
  quad(imageTexture(image), left, top, left + float(image.frameW) * scale_,
       top + float(image.frameH) * scale_, u0, v0, u1, v1);
}

void GlPainter::drawText(const std::string& text, float x, float y) {
  if (!font_) return;
  float pen = x;
  // The baseline is one ascent below y, so y is the top of the line; text ignores scale_.
  float baseline = y + float(font_->ascent());
  for (uint32_t codepoint : decodeText(text)) {
    const Tglyph& glyph = font_->glyph(codepoint);
    if (glyph.w > 0 && glyph.h > 0) {
      float left = pen + float(glyph.left);
      // glyph.top counts upwards from the baseline, so it is subtracted to get the screen top.
      float top = baseline - float(glyph.top);
      quad(glyphTexture(*font_, codepoint, glyph), left, top, left + float(glyph.w),
           top + float(glyph.h), 0, 0, 1, 1);
    }
    // The pen advances even for glyphs without a bitmap, so spaces still take up width.
    pen += float(glyph.advance);
  }
}
