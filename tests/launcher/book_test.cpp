// The book's pages: hit tests, page fades with clicks locked, option rows, help text
// placement, language flags, window dragging and the close area.
#include "launcher_fixture.h"

namespace {

const char* kConfig =
    "exe: ./no_such_program\n"
    "lang: 1\n"
    "var: Seaded Settings Alusta Start\n"
    "a Esimene Alpha Abi Help 0\n"
    "b Teine Beta Abi The_second_row_has_a_help_text_that_is_long_enough_to_need_more_than_"
    "one_line_of_the_small_font_on_the_page 0\n"
    "c Kolmas Gamma Abi Help 0\n";

class PagesTest : public BookTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(open(kConfig));
    moves.clear();
    book->moveWindow = [this](int dx, int dy) { moves.push_back({dx, dy}); };
    frame();
  }
  int rowY(int i) const { return 200 - (book->optrionC * 30) / 2 + 30 * i; }
  int middle(int y) const { return y + book->fontHeight / 2; }
  // Runs frames until the page change has faded out and in; the number of frames taken.
  int finishFade() {
    int frames = 0;
    while (book->lockmouse == 1 && frames < 100) {
      frame();
      ++frames;
    }
    return frames;
  }
  std::vector<std::pair<int, int>> moves;
};

struct HitCase {
  int px, py;
  bool hit;
};

TEST(HitTest, BothEdgesAreExcluded) {
  const HitCase cases[] = {{10, 20, false}, {11, 21, true},  {39, 49, true},
                           {40, 30, false}, {30, 50, false}, {10, 30, false}};
  for (const HitCase& c : cases) {
    EXPECT_EQ(inside(c.px, c.py, 10, 20, 30, 30), c.hit) << c.px << "," << c.py;
  }
}

TEST_F(PagesTest, MainMenuTextsAreCentredOnThePage) {
  const DrawnText* settings = painter.find("Settings");
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->y, 170);
  EXPECT_EQ(settings->x, 458 - painter.textWidth("Settings") / 2);
  EXPECT_EQ(settings->alpha, 255);
  ASSERT_NE(painter.find("Start"), nullptr);
  EXPECT_EQ(painter.find("Start")->y, 200);
}

TEST_F(PagesTest, ClicksDuringTheFadeDoNothing) {
  click(458, middle(170));  // "Settings"
  EXPECT_EQ(book->page, 1);
  EXPECT_EQ(book->lockmouse, 1);
  // Where the third row will be lies on "Start" of the fading main page: a release
  // there must neither start the game nor switch the row.
  click(458, middle(rowY(2)));
  click(564 + 10, 23 + 10);  // nor close the book
  EXPECT_EQ(book->ended, 0);
  int frames = 1 + 4 + finishFade();  // about ten frames out and ten in
  EXPECT_GE(frames, 19);
  EXPECT_LE(frames, 23);
  EXPECT_EQ(book->oldpage, 1);
  EXPECT_FLOAT_EQ(book->alpha1, 1.0f);
  for (const Toption& row : book->optionList) EXPECT_EQ(row.on, 0);

  click(458, middle(rowY(2)));
  EXPECT_EQ(book->optionList[2].on, 1);
  click(458, middle(rowY(2)));
  EXPECT_EQ(book->optionList[2].on, 0);
}

TEST_F(PagesTest, RowsHelpTextAndBackArrow) {
  click(458, middle(170));
  finishFade();
  input.x = 458;
  input.y = middle(rowY(1));
  frame();
  EXPECT_EQ(book->over, 1);
  const DrawnText* beta = painter.find("Beta");
  ASSERT_NE(beta, nullptr);
  EXPECT_EQ(beta->y, rowY(1));
  EXPECT_EQ(beta->alpha, 50);  // not chosen

  const std::vector<std::string>& help = book->optionList[1].tip[1];
  ASSERT_GE(help.size(), 2u);
  int h = book->font2Height;
  int n = int(help.size());
  const DrawnText* first = painter.find(help[0]);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->font, book->font2.get());
  EXPECT_EQ(first->y, 373 - 3 * h + h / 2 - (n * h) / 2);
  EXPECT_EQ(painter.find(help[1])->y, first->y + h);
  EXPECT_EQ(painter.currentFont(), book->font.get());  // the big font again

  input.x = 300;  // off the rows: no help text
  frame();
  EXPECT_EQ(painter.find(help[0]), nullptr);

  click(435, 42 + 15);  // the arrow's left edge
  EXPECT_EQ(book->page, 1);
  click(436 + 22, 42 + 15);
  EXPECT_EQ(book->page, 0);
}

TEST_F(PagesTest, FlagsChooseTheLanguage) {
  click(427, 366);  // on the first flag's left edge
  EXPECT_EQ(book->LANG, 1);
  click(428, 366);
  EXPECT_EQ(book->LANG, 0);
  EXPECT_EQ(book->over, 1);
  frame();
  EXPECT_NE(painter.find("Seaded"), nullptr);
  click(462 + 14, 366);
  EXPECT_EQ(book->LANG, 1);
}

TEST_F(PagesTest, DraggingTheBackgroundMovesTheWindow) {
  input.x = 100;
  input.y = 60;
  input.down[1] = 1;
  frame();
  input.x = 105;
  input.y = 62;
  frame();
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0], std::make_pair(5, 2));
  EXPECT_EQ(cursor->mx, 100);  // the pointer keeps its spot on the book
  EXPECT_EQ(cursor->my, 60);

  input.x = 103;  // the window moved by (5, 2): on the book this is (+3, -3)
  input.y = 57;
  frame();
  EXPECT_EQ(moves.size(), 1u);  // the movements add up to 0: nothing moves
}

TEST_F(PagesTest, DraggingFromAMenuTextDoesNotMoveTheWindow) {
  input.x = 458;
  input.y = middle(170);
  input.down[1] = 1;
  frame();
  input.x += 4;
  input.y += 1;
  frame();
  EXPECT_TRUE(moves.empty());
}

TEST_F(PagesTest, CloseAreaEndsOnReleaseInside) {
  click(564, 30);  // left edge
  EXPECT_EQ(book->ended, 0);
  click(565, 30);
  EXPECT_EQ(book->ended, 1);
}

}  // namespace
