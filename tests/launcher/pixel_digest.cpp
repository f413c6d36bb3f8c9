// Prints a digest of everything the launcher decodes and composes: each embedded picture,
// the menu font's glyphs and metrics at both sizes, and a frame of the main page drawn
// by the in-memory painter. Built natively and for Windows, the two outputs must match.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/font.h"
#include "platform/image.h"
#include "platform/soft_painter.h"

namespace {
// Each 32-bit word is fed low byte first by shifting, not read from memory, so the digest does not
// depend on the host's byte order.
struct Digest {  // FNV-1a over 64 bits
  uint64_t value = 14695981039346656037ull;
  void add(uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8) {
      value = (value ^ ((word >> shift) & 0xFF)) * 1099511628211ull;
    }
  }
};

void print(const char* what, const Digest& digest) {
  // %016llx prints all sixteen hex digits with leading zeros, so the two builds' outputs compare
  // as text.
  std::printf("%s %016llx\n", what, static_cast<unsigned long long>(digest.value));
}

const char* const kPictures[] = {"gfx/BookImadeFinal2.png", "gfx/Cursor.png",  "gfx/torvandel2.png",
                                 "gfx/arrow2.png",          "gfx/est_eng.png", "gfx/icon.png"};
const char kSample[] = "Seaded Settings Alusta Start Mängi õhtul ÄÖÜ 0123456789.,!?";
}  // namespace

int main() {
  for (const char* name : kPictures) {
    // No frame size is passed, so only the whole picture's size and pixels enter the digest.
    std::unique_ptr<Timage> image = loadImage(name);
    Digest digest;
    // A picture that fails to load still prints the starting digest, so a missing file shows up as
    // a differing line instead of ending the run.
    if (image) {
      digest.add(uint32_t(image->w));
      digest.add(uint32_t(image->h));
      for (uint32_t pixel : image->pixels) digest.add(pixel);
    }
    print(name, digest);
  }
  std::unique_ptr<Tfont> fonts[] = {Tfont::Create("gfx/Ombrin.otf", 24),
                                    Tfont::Create("gfx/Ombrin.otf", 14)};
  for (const std::unique_ptr<Tfont>& font : fonts) {
    Digest digest;
    if (font) {
      digest.add(uint32_t(font->lineHeight()));
      digest.add(uint32_t(font->ascent()));
      // decodeText turns the sample's bytes into code points, so the accented letters look up
      // their own glyphs.
      for (uint32_t codepoint : decodeText(kSample)) {
        const Tglyph& glyph = font->glyph(codepoint);
        // Casting to uint32_t keeps the two's complement bits of negative bearings, so they still
        // enter the digest.
        for (int field : {glyph.w, glyph.h, glyph.left, glyph.top, glyph.advance}) {
          digest.add(uint32_t(field));
        }
        for (uint8_t coverage : glyph.coverage) digest.add(coverage);
      }
    }
    // The unique_ptr is compared with the first array entry to label the line with its size.
    print(font == fonts[0] ? "font 24" : "font 14", digest);
  }

  std::unique_ptr<Timage> book = loadImage("gfx/BookImadeFinal2.png");
  std::unique_ptr<Timage> flags = loadImage("gfx/est_eng.png", 28, 22);
  Digest frame;
  // The frame is composed only when both pictures and the big font loaded; otherwise the starting
  // digest is printed.
  if (book && flags && fonts[0]) {
    // The canvas has the book picture's size. A grey-tinted flag frame and near-black text on top
    // of it exercise frame choice, tinting, blending and glyph coverage in one image.
    SoftPainter painter(book->w, book->h);
    painter.drawImage(*book, 0, 0, 0);
    painter.setColor(100, 100, 100, 150);
    painter.drawImage(*flags, 1, 462, 355);
    painter.setColor(0, 0, 0, 200);
    painter.setFont(fonts[0].get());
    painter.drawText(kSample, 20, 170);
    for (uint32_t pixel : painter.pixels()) frame.add(pixel);
  }
  print("frame", frame);
  // Always 0: differences are found by comparing the printed lines, not by the exit code.
  return 0;
}
