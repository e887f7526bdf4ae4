// The shared text caret.
#include "backup/widgets/calc_screen.h"
#include "backup/widgets/draw/caret.h"
#include "backup/widgets/draw/tests/draw_fixture.h"
#include "backup/widgets/tests/kit_fixture.h"

namespace {

using kittest::KitTest;
using kittest::R;

class CaretTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    owner = new Widget(R(10, 10, 69, 39), 0, 0);
    root->Add(owner, 1);
    // The root's clip list, as adding a window to it would build it.
    GuiGetScreen()->RebuildClipLists(root);
    screen = GuiGetCalcScreen();
    // A pattern under the caret, so that putting pixels back shows.
    for (int y = 10; y < 40; ++y) {
      for (int x = 10; x < 70; ++x) screen->Set(x, y, static_cast<std::uint8_t>((x + y) % 3 == 0 ? 1 : 0));
    }
    GuiAddCaretUser();
    caret = GuiAcquireCaret();
  }
  void TearDown() override {
    GuiDestroyCaret();
    KitTest::TearDown();
  }
  // Places the caret on the owner, enabled, 2 pixels wide, 8 rows high.
  void Place(std::uint32_t shape = 2) {
    CaretPlacement block;
    block.height = 10;
    caret->Cursor().enabled = 1;
    caret->Cursor().Place(owner, shape, block);
  }
  // The timer message the blink runs on.
  void Blink() {
    GuiMessage m(GuiMessage::kTimer, caret);
    m.code = static_cast<std::uint16_t>(TextCursor::kTimerId);
    caret->Message(m);
  }
  std::string Area() const { return drawtest::Picture(*screen, R(18, 18, 23, 30)); }

  Widget* owner = nullptr;
  Caret* caret = nullptr;
  CalcScreen* screen = nullptr;
};

TEST_F(CaretTest, UsersShareOneCaretThatGoesWithTheLastOfThem) {
  GuiDestroyCaret();
  GuiAddCaretUser();
  GuiAddCaretUser();
  EXPECT_EQ(GuiCaretUseCount(), 2u);
  Caret* shared = GuiAcquireCaret();
  EXPECT_EQ(GuiCaretUseCount(), 2u);  // found, not counted
  GuiReleaseCaret();
  EXPECT_EQ(GuiCaretExists(), 1);
  EXPECT_EQ(GuiAcquireCaret(), shared);
  GuiReleaseCaret();
  EXPECT_EQ(GuiCaretExists(), 0);
  // Acquiring creates it and counts that one use.
  GuiAcquireCaret();
  EXPECT_EQ(GuiCaretUseCount(), 1u);
  caret = GuiAcquireCaret();
}

TEST_F(CaretTest, ShownBarBlinksAndHidingPutsThePixelsBack) {
  const std::string before = Area();
  Place();
  EXPECT_EQ(GuiIsCaretOwner(owner), 1);
  EXPECT_EQ(GuiCaretWithin(root), 1);
  EXPECT_EQ(caret->Cursor().Show(GuiPoint{21, 19}, 0, -1), 1);
  // A two-pixel bar from (20, 20) down 8 rows more.
  EXPECT_EQ(caret->Cursor().bar, R(20, 20, 21, 28));
  for (int y = 20; y <= 28; ++y) EXPECT_TRUE(screen->At(20, y) == 1 && screen->At(21, y) == 1) << y;
  Blink();  // off: the pixels come back
  EXPECT_EQ(Area(), before);
  Blink();  // on again
  EXPECT_EQ(screen->At(20, 24), 1);
  caret->Cursor().Hide();
  EXPECT_EQ(Area(), before);
  EXPECT_EQ(caret->Cursor().blinkPhase, TextCursor::kRemoved);
}

TEST_F(CaretTest, HidingBetweenBlinksRestoresNothing) {
  Place();
  ASSERT_EQ(caret->Cursor().Show(GuiPoint{21, 19}, 0, -1), 1);
  Blink();  // off
  // Something draws where the bar was; hiding must leave it.
  screen->Set(20, 22, 1);
  screen->Set(21, 22, 1);
  const std::string drawn = Area();
  caret->Cursor().Hide();
  EXPECT_EQ(Area(), drawn);
}

TEST_F(CaretTest, OffScreenBarsAreNotShownAndDoNotBlink) {
  Place();
  EXPECT_EQ(caret->Cursor().Show(GuiPoint{-1, 19}, 1, -1), 0);
  EXPECT_EQ(caret->Cursor().shown, 0u);
  // A bar whose right column is the screen width.
  Widget* edge = new Widget(R(140, 10, 159, 39), 0, 0);
  root->Add(edge, 1);
  GuiGetScreen()->RebuildClipLists(root);
  CaretPlacement block;
  block.height = 10;
  caret->Cursor().Place(edge, 2, block);
  const auto before = screen->Pixels();
  EXPECT_EQ(caret->Cursor().Show(GuiPoint{160, 19}, 1, -1), 0);
  Blink();
  Blink();
  EXPECT_EQ(screen->Pixels(), before);
  // Outside the owner's clip less its margins, with the overlap flag 0.
  block.margins = R(0, 0, 5, 0);
  caret->Cursor().Place(owner, 2, block);
  EXPECT_EQ(caret->Cursor().Show(GuiPoint{66, 19}, 0, -1), 0);
  EXPECT_EQ(caret->Cursor().Show(GuiPoint{66, 19}, 1, -1), 0);
  EXPECT_EQ(caret->Cursor().Show(GuiPoint{65, 19}, 1, -1), 1);
}

TEST_F(CaretTest, ForgottenPixelsAreNeverPaintedBack) {
  Place();
  ASSERT_EQ(caret->Cursor().Show(GuiPoint{21, 19}, 0, -1), 1);
  // The owner's text is replaced under the bar (index 2 everywhere); the
  // old background had white pixels there.
  for (int y = 18; y <= 30; ++y) {
    for (int x = 18; x <= 23; ++x) screen->Set(x, y, 2);
  }
  caret->Forget();
  Blink();
  Blink();
  caret->Cursor().Hide();
  for (int y = 20; y <= 28; ++y) {
    EXPECT_NE(screen->At(20, y), 0) << y;
    EXPECT_NE(screen->At(21, y), 0) << y;
  }
}

TEST_F(CaretTest, ScrollingMovesTheCaretWithTheText) {
  Place();
  ASSERT_EQ(caret->Cursor().Show(GuiPoint{21, 29}, 0, -1), 1);
  GuiSuspendCaret();
  // Removed before the move: the pixels under it are back.
  EXPECT_EQ(screen->At(20, 34), (20 + 34) % 3 == 0 ? 1 : 0);
  GuiMoveSuspendedCaret(0, -10);
  // While suspended nothing shows it.
  EXPECT_EQ(caret->Cursor().Show(GuiPoint{21, 19}, 0, -1), 0);
  GuiResumeCaret(0);
  EXPECT_EQ(caret->Cursor().bar, R(20, 20, 21, 28));
  for (int y = 20; y <= 28; ++y) EXPECT_TRUE(screen->At(20, y) == 1 && screen->At(21, y) == 1) << y;
}

TEST_F(CaretTest, AScrollingWindowCarriesItsCaret) {
  auto* window = new Window(R(0, 50, 100, 150), 1);
  root->Add(window, 1);
  auto* field = new Widget(R(10, 80, 60, 100), 0, 0);
  window->Add(field, 1);
  CaretPlacement block;
  block.height = 10;
  caret->Cursor().enabled = 1;
  caret->Cursor().Place(field, 2, block);
  ASSERT_EQ(caret->Cursor().Show(GuiPoint{21, 84}, 0, -1), 1);
  EXPECT_EQ(caret->Cursor().bar, R(20, 85, 21, 93));
  window->ScrollChildren(0, -10, 1);
  EXPECT_EQ(field->bounds, R(10, 70, 60, 90));
  EXPECT_EQ(caret->Cursor().bar, R(20, 75, 21, 83));
  for (int y = 75; y <= 83; ++y) EXPECT_TRUE(screen->At(20, y) == 1 && screen->At(21, y) == 1) << y;
  // The rows the bar left show the window again, not the bar.
  for (int y = 86; y <= 93; ++y) EXPECT_EQ(screen->At(20, y), 0) << y;
}

TEST_F(CaretTest, StopEndsTheBlinkAndForgetsTheOwner) {
  Place();
  ASSERT_EQ(caret->Cursor().Show(GuiPoint{21, 19}, 0, -1), 1);
  EXPECT_EQ(caret->SetBlinkPhase(1), 1);
  EXPECT_EQ(caret->SetBlinkPhase(0), 1);  // was drawn; now off
  EXPECT_EQ(caret->SetBlinkPhase(0), 0);
  caret->Cursor().Stop();
  EXPECT_EQ(GuiGetCaretOwner(), nullptr);
  EXPECT_EQ(caret->Cursor().blinkPhase, TextCursor::kStopped);
  EXPECT_EQ(caret->Cursor().timerRunning, 0u);
  EXPECT_EQ(caret->SetBlinkPhase(1), -1);
  EXPECT_EQ(caret->HitsRect(R(20, 20, 20, 20), GuiPoint{21, 19}), 1);
  EXPECT_EQ(caret->HitsRect(R(22, 20, 30, 30), GuiPoint{21, 19}), 0);
}

}  // namespace
