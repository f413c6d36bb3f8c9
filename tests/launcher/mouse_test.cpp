// Per-frame mouse tracking: clicks, double clicks, releases and drags.
#include "launcher_fixture.h"

namespace {

// Each press sets the clock before the button goes down, so click timing follows the given times.
// Each press or release is one update, that is, one frame.
class MouseTest : public ::testing::Test {
 protected:
  void press(int32_t t) {
    input.now = t;
    input.down[1] = 1;
    mouse.update();
  }
  void release() {
    input.down[1] = 0;
    mouse.update();
  }
  ScriptedInput input;
  Tmouse mouse{input};
};

TEST_F(MouseTest, DoubleClickWithinTimeoutThenSingleAgain) {
  press(10000);
  EXPECT_EQ(mouse.mlClick, 1);
  release();
  EXPECT_EQ(mouse.mlUp, 1);
  EXPECT_EQ(mouse.mlClick, 0);
  // Exactly 500 ms after the first press still counts as a double click. ml_last_click is cleared
  // so that a third press cannot chain onto it.
  press(10500);
  EXPECT_EQ(mouse.mlClick, 2);
  EXPECT_EQ(mouse.ml_last_click, 0);
  release();
  // After a double click, the next press is single again even 100 ms later.
  press(10600);
  EXPECT_EQ(mouse.mlClick, 1);
  release();
  press(11101);  // 501 ms later
  EXPECT_EQ(mouse.mlClick, 1);
}

TEST_F(MouseTest, FirstClickRightAfterTheClockStartsIsSingle) {
  // No earlier press exists, so a press soon after the clock starts must not pair with the initial
  // last-click time.
  press(120);
  EXPECT_EQ(mouse.mlClick, 1);
}

TEST_F(MouseTest, DragReportsTheMovementOfTheFrame) {
  press(1000);
  EXPECT_EQ(mouse.mlDrag, 0);
  input.x = 3;
  input.y = -3;
  mouse.update();
  // mlDrag is set only in a frame where the pointer moved while the left button was held. mlDragX
  // and mlDragY hold that frame's movement, not a running total.
  EXPECT_EQ(mouse.mlDrag, 1);
  EXPECT_EQ(mouse.mlDragX, 3);
  EXPECT_EQ(mouse.mlDragY, -3);
  mouse.update();  // held still
  EXPECT_EQ(mouse.mlDrag, 0);
  release();
  input.x = 10;
  mouse.update();  // moving with the button up is no drag
  EXPECT_EQ(mouse.mlDrag, 0);
}

TEST_F(MouseTest, ButtonsAndWheelKeepTheirOwnFields) {
  input.down[3] = 1;  // middle
  input.wheelPosition = 2;
  mouse.update();
  EXPECT_EQ(mouse.mmDown, 1);
  EXPECT_EQ(mouse.mmClick, 1);
  EXPECT_EQ(mouse.mrDown, 0);
  EXPECT_EQ(mouse.mlDown, 0);
  // mz is the wheel change since the last update, negated: a move from 0 to 2 gives -2.
  EXPECT_EQ(mouse.mz, -2);
  input.down[3] = 0;
  input.down[2] = 1;  // right
  mouse.update();
  // Releasing the middle button and pressing the right one in the same update reports both events.
  EXPECT_EQ(mouse.mmUp, 1);
  EXPECT_EQ(mouse.mrClick, 1);
  // The wheel position stays 2, so there is no change and mz returns to 0.
  EXPECT_EQ(mouse.mz, 0);
}

}  // namespace
