// Shared pieces of the launcher tests: a scripted mouse, a painter that records what is
// drawn, and a book built from a configuration text in the scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "book.h"
#include "mouse.h"
#include "platform/painter.h"

class ScriptedInput : public TinputSource {
 public:
  void pointer(int& px, int& py) override {
    px = x;
    py = y;
  }
  int wheel() override { return wheelPosition; }
  int button(int which) override { return which >= 1 && which <= 3 ? down[which] : 0; }
  int32_t millis() override { return now; }

  int x = 0, y = 0, wheelPosition = 0;
  int down[4] = {0, 0, 0, 0};
  int32_t now = 100000;
};

struct DrawnText {
  std::string text;
  int x, y, alpha;
  const Tfont* font;
};

class RecordingPainter : public Painter {
 public:
  void setColor(int, int, int, int a) override { alpha = a; }
  void setScale(float) override {}
  void drawImage(const Timage&, int, float, float) override {}
  void drawText(const std::string& text, float x, float y) override {
    texts.push_back({text, int(x), int(y), alpha, font_});
  }
  const DrawnText* find(const std::string& text) const {
    for (const DrawnText& drawn : texts) {
      if (drawn.text == text) return &drawn;
    }
    return nullptr;
  }

  int alpha = 255;
  std::vector<DrawnText> texts;  // of the last frame
};

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Waits up to ten seconds for a file another process writes.
inline bool waitForFile(const std::string& path) {
  for (int i = 0; i < 200; ++i) {
    if (std::ifstream(path).good()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// A book on a configuration file written from `config`; `frame()` runs one menu frame.
class BookTest : public ::testing::Test {
 protected:
  bool open(const std::string& config, const std::string& path = "book.cfg") {
    writeFile(path, config);
    cursor = Tcursor::Create(input, painter);
    if (!cursor) return false;
    book = Tbook::Create(painter, *cursor, path);
    return book != nullptr;
  }
  void frame() {
    painter.texts.clear();
    cursor->update();
    book->drawMAIN();
  }
  // Presses and releases the left button at (x, y), one frame each.
  void click(int x, int y) {
    input.x = x;
    input.y = y;
    input.down[1] = 1;
    frame();
    input.down[1] = 0;
    frame();
  }

  ScriptedInput input;
  RecordingPainter painter;
  std::unique_ptr<Tcursor> cursor;
  std::unique_ptr<Tbook> book;
};
