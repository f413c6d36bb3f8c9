// The launcher's configuration parser: the bytes as the configuration file of a real book
// (embedded fonts and pictures, a painter that draws nowhere), whose pages are then drawn.
#include <cstdio>
#include <memory>
#include <string>

#include "book.h"
#include "mouse.h"
#include "platform/painter.h"

namespace {

class NoInput : public TinputSource {
 public:
  void pointer(int& x, int& y) override { x = y = 0; }
  int wheel() override { return 0; }
  int button(int) override { return 0; }
  int32_t millis() override { return 0; }
};

class NoPainter : public Painter {
 public:
  void setColor(int, int, int, int) override {}
  void setScale(float) override {}
  void drawImage(const Timage&, int, float, float) override {}
  void drawText(const std::string& text, float, float) override { textWidth(text); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static NoInput input;
  static NoPainter painter;
  static std::unique_ptr<Tcursor> cursor = Tcursor::Create(input, painter);
  const char* path = "fuzz_launcher.cfg";
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  if (std::unique_ptr<Tbook> book = Tbook::Create(painter, *cursor, path)) {
    book->drawMAIN();
    book->drawLEFT();
    book->drawRIGHT();
    book->drawMAINMENU();
  }
  return 0;
}
