// Start-up cost of the launcher's decoders beside the ones the Linux launcher used before:
// the book picture through stb_image and libpng, and the menu's letters at 24 and 14
// pixels through stb_truetype and FreeType (hinted). Run with --benchmark_filter=Book or
// =Letters to compare pairs.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <memory>
#include <vector>

#include "platform/embedded.h"
#include "platform/font.h"
#include "platform/image.h"

namespace {
const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyzäõöü0123456789";

void BM_Book_StbImage(benchmark::State& state) {
  const EmbeddedFile* file = findEmbedded("gfx/BookImadeFinal2.png");
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  for (auto _ : state) benchmark::DoNotOptimize(decodePng(file->data, file->size, pixels, w, h));
}
BENCHMARK(BM_Book_StbImage)->Unit(benchmark::kMillisecond);

void BM_Book_Libpng(benchmark::State& state) {
  const EmbeddedFile* file = findEmbedded("gfx/BookImadeFinal2.png");
  for (auto _ : state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, file->data, file->size);
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint32_t> pixels(size_t(image.width) * size_t(image.height));
    benchmark::DoNotOptimize(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
  }
}
BENCHMARK(BM_Book_Libpng)->Unit(benchmark::kMillisecond);

// Opening the font at both sizes and rasterising every letter once, as the book's set-up does.
void BM_Letters_StbTruetype(benchmark::State& state) {
  std::vector<uint32_t> letters = decodeText(kLetters);
  for (auto _ : state) {
    for (int size : {24, 14}) {
      std::unique_ptr<Tfont> font = Tfont::Create("gfx/Ombrin.otf", size);
      for (uint32_t codepoint : letters) benchmark::DoNotOptimize(font->glyph(codepoint).w);
    }
  }
}
BENCHMARK(BM_Letters_StbTruetype)->Unit(benchmark::kMillisecond);

void BM_Letters_FreeType(benchmark::State& state) {
  const EmbeddedFile* file = findEmbedded("gfx/Ombrin.otf");
  std::vector<uint32_t> letters = decodeText(kLetters);
  for (auto _ : state) {
    for (int size : {24, 14}) {
      FT_Library library;
      FT_Face face;
      FT_Init_FreeType(&library);
      FT_New_Memory_Face(library, file->data, FT_Long(file->size), 0, &face);
      FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
      for (uint32_t codepoint : letters) {
        FT_Load_Glyph(face, FT_Get_Char_Index(face, codepoint), FT_LOAD_DEFAULT);
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
        std::vector<uint8_t> copy(
            face->glyph->bitmap.buffer,
            face->glyph->bitmap.buffer + face->glyph->bitmap.rows * face->glyph->bitmap.pitch);
        benchmark::DoNotOptimize(copy.data());
      }
      FT_Done_Face(face);
      FT_Done_FreeType(library);
    }
  }
}
BENCHMARK(BM_Letters_FreeType)->Unit(benchmark::kMillisecond);
}  // namespace
