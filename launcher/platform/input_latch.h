// The pointer buttons and the Escape key as every backend hands them to the menu: each
// press and release is shown for at least one frame, in the order they came however
// fast, and an Escape (or a close request) is read once.
#pragma once

#include <deque>

class InputLatch {
 public:
  // A button (the launcher's numbers 1..3) went down or up.
  void button(int which, bool down) {
    if (which >= 1 && which <= 3) pending_[which].push_back(down ? 1 : 0);
  }
  void escape() { esc_ = true; }

  // At the end of a poll: each button shows its oldest state not yet shown.
  void nextFrame() {
    for (int b = 1; b <= 3; ++b) {
      if (pending_[b].empty()) continue;
      down_[b] = pending_[b].front();
      pending_[b].pop_front();
    }
  }

  int down(int which) const { return which >= 1 && which <= 3 ? down_[which] : 0; }

  bool escHit() {
    bool hit = esc_;
    esc_ = false;
    return hit;
  }

 private:
  bool esc_ = false;
  int down_[4] = {0, 0, 0, 0};
  std::deque<int> pending_[4];  // states still to be shown, oldest first
};
