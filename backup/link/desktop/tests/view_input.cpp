// Pen input in the screen area, typed characters and painting at the view
// window, and the widget kit messages they become.
#include <gtest/gtest.h>

#include "backup/link/desktop/tests/desktop_fixture.h"

namespace desktop_test {
namespace {

using desktop::PackPoint;

// A press in client coordinates and what it should become. When `pushed` is false the remaining
// fields are zero fillers that the test does not read.
struct PressRow {
  int clientX, clientY;
  bool pushed;
  std::uint16_t type;
  int calcX, calcY;
};

// The screen starts at client (50, 56), so (60, 66) becomes (10, 10) and (209, 295) becomes the
// last pixel, (159, 239). The rows pin down the corner from both sides: (149, 232) counts as
// corner, while (148, 235) is too far left and (150, 231) too high. The unpushed rows lie one
// pixel beyond each of the four edges.
TEST_F(DesktopTest, PressesBecomePenOrCornerMessagesAtCalculatorPoints) {
  const PressRow rows[] = {
      {50, 56, true, GuiMessage::kPenDown, 0, 0},        {209, 295, true, GuiMessage::kCornerPress, 159, 239},
      {60, 66, true, GuiMessage::kPenDown, 10, 10},      {200, 291, true, GuiMessage::kCornerPress, 150, 235},
      {198, 291, true, GuiMessage::kPenDown, 148, 235},  {199, 288, true, GuiMessage::kCornerPress, 149, 232},
      {200, 287, true, GuiMessage::kPenDown, 150, 231},  {210, 56, false, 0, 0, 0},
      {49, 100, false, 0, 0, 0},                         {100, 55, false, 0, 0, 0},
      {100, 296, false, 0, 0, 0},
  };
  for (const PressRow& row : rows) {
    SCOPED_TRACE(testing::Message() << "client " << row.clientX << "," << row.clientY);
    Deliver(true, desktop::kViewLeftDown, PackPoint(row.clientX, row.clientY));
    const auto pushed = Drain();
    // The capture goes with the message: a press that pushes nothing must not hold the mouse.
    EXPECT_EQ(view->Captured(), row.pushed);
    if (!row.pushed) {
      EXPECT_TRUE(pushed.empty());
      continue;
    }
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(pushed[0].type, row.type);
    EXPECT_EQ(pushed[0].X(), row.calcX);
    EXPECT_EQ(pushed[0].Y(), row.calcY);
    // The release also gives up the capture, so the next row starts clean. A corner press ends
    // with an ordinary pen-up too.
    Deliver(true, desktop::kViewLeftUp, PackPoint(row.clientX, row.clientY));
    const auto released = Drain();
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0].type, GuiMessage::kPenUp);
    EXPECT_EQ(released[0].X(), row.calcX);
    EXPECT_FALSE(view->Captured());
  }
}

// The end of a drag: the last move in client coordinates with its button state, and the calculator
// point where the release is expected.
struct DragRow {
  const char* name;
  int endX, endY;
  bool buttonDown;
  int releaseX, releaseY;
};

// A move outside the screen, or one reporting the button up, ends the drag at the nearest screen
// point. For (400, 100) the raw point is (350, 44), and x is clamped to 159. The row with y = -20
// also needs the packed halves read as signed: taken as unsigned, it would clamp to 239 instead of
// 0.
TEST_F(DesktopTest, DraggingOutOfTheScreenEndsWithAReleaseOnItsEdge) {
  const DragRow rows[] = {
      {"out of the right edge", 400, 100, true, 159, 44},
      {"out of the left edge", 10, 100, true, 0, 44},
      {"out above", 100, -20, true, 50, 0},
      {"out below", 100, 500, true, 50, 239},
      {"out of the corner", 1000, 1000, true, 159, 239},
      {"button let go inside", 120, 110, false, 70, 54},
  };
  for (const DragRow& row : rows) {
    SCOPED_TRACE(row.name);
    Deliver(true, desktop::kViewLeftDown, PackPoint(100, 100));
    Deliver(true, desktop::kViewMouseMove, PackPoint(101, 102), 1);
    // This move produces the pen-up itself, in place of a second pen-move, which is why exactly
    // three messages are expected.
    Deliver(true, desktop::kViewMouseMove, PackPoint(row.endX, row.endY), row.buttonDown ? 1 : 0);
    EXPECT_FALSE(view->Captured());
    const auto pushed = Drain();
    ASSERT_EQ(pushed.size(), 3u);
    EXPECT_EQ(pushed[0].type, GuiMessage::kPenDown);
    EXPECT_EQ(pushed[1].type, GuiMessage::kPenMove);
    EXPECT_EQ(pushed[1].X(), 51);
    EXPECT_EQ(pushed[1].Y(), 46);
    EXPECT_EQ(pushed[2].type, GuiMessage::kPenUp);
    EXPECT_EQ(pushed[2].X(), row.releaseX);
    EXPECT_EQ(pushed[2].Y(), row.releaseY);
    // Nothing follows once the capture is gone.
    Deliver(true, desktop::kViewMouseMove, PackPoint(100, 100), 1);
    Deliver(true, desktop::kViewLeftUp, PackPoint(100, 100));
    EXPECT_TRUE(Drain().empty());
  }
}

// Client (5, 400) is (-45, 344) relative to the screen, which clamps to (0, 239).
TEST_F(DesktopTest, ButtonUpOutsideWhileCapturedReleasesAtTheClampedPoint) {
  Deliver(true, desktop::kViewLeftDown, PackPoint(60, 60));
  Deliver(true, desktop::kViewLeftUp, PackPoint(5, 400));
  const auto pushed = Drain();
  ASSERT_EQ(pushed.size(), 2u);
  EXPECT_EQ(pushed[1].type, GuiMessage::kPenUp);
  EXPECT_EQ(pushed[1].X(), 0);
  EXPECT_EQ(pushed[1].Y(), 239);
}

// The final button-up arrives while pumping, so the busy state can't be what silences it; the
// missing capture is.
TEST_F(DesktopTest, PenInputWhileTheCalculatorComputesIsDroppedWithoutACapture) {
  Deliver(false, desktop::kViewLeftDown, PackPoint(60, 60));
  EXPECT_FALSE(view->Captured());
  Deliver(false, desktop::kViewMouseMove, PackPoint(70, 70), 1);
  Deliver(true, desktop::kViewLeftUp, PackPoint(70, 70));  // no release for a press never pushed
  EXPECT_TRUE(Drain().empty());
}

// The margin of 50 and 56 is not scaled, only the distance from it: (21, 41) at zoom 2 is divided
// and rounded down to (10, 20). Clamping comes out in calculator points, so client x 1000 gives
// 159, not 319. A zoom of 0 is refused.
TEST_F(DesktopTest, ZoomScalesClientPointsDownToCalculatorPoints) {
  EXPECT_FALSE(view->SetZoom(0));
  ASSERT_TRUE(view->SetZoom(2));
  EXPECT_EQ(view->Right(), 50 + 320);
  EXPECT_EQ(view->Bottom(), 56 + 480);
  Deliver(true, desktop::kViewLeftDown, PackPoint(50 + 21, 56 + 41));
  Deliver(true, desktop::kViewMouseMove, PackPoint(1000, 56 + 41), 1);
  const auto pushed = Drain();
  ASSERT_EQ(pushed.size(), 2u);
  EXPECT_EQ(pushed[0].X(), 10);
  EXPECT_EQ(pushed[0].Y(), 20);
  EXPECT_EQ(pushed[1].X(), 159);
}

// The state bits move up one place, and shift also sets bit 0. Shift with caps lock is 1 + 32 =
// 33, which gives 66 + 1 = 67; all six bits, 63, give 126 + 1 = 127.
TEST_F(DesktopTest, CharactersBecomeKeysWithModifierBits) {
  struct Row {
    std::uint32_t state;
    std::uint32_t modifiers;
  };
  const Row rows[] = {{0, 0},
                      {desktop::kKeyShift, 3},
                      {desktop::kKeyCtrl, 4},
                      {desktop::kKeyAlt, 8},
                      {desktop::kKeyScrollLock, 16},
                      {desktop::kKeyNumLock, 32},
                      {desktop::kKeyCapsLock, 64},
                      {desktop::kKeyShift | desktop::kKeyCapsLock, 67},
                      {63, 127}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.state);
    Deliver(true, desktop::kViewChar, 'a', row.state);
    const auto pushed = Drain();
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(pushed[0].type, GuiMessage::kKey);
    EXPECT_EQ(pushed[0].code, 'a');
    EXPECT_EQ(pushed[0].Modifiers(), row.modifiers);
    // The same character while busy is dropped whatever its modifiers.
    Deliver(false, desktop::kViewChar, 'a', row.state);
    EXPECT_TRUE(Drain().empty());
  }
}

// Unlike pen input and characters, painting is not gated: a busy calculator side still gets
// exactly one redraw message queued.
TEST_F(DesktopTest, PaintingAsksForARedrawWhetherOrNotTheCalculatorWaits) {
  for (bool pumping : {true, false}) {
    Deliver(pumping, desktop::kViewPaint);
    const auto pushed = Drain();
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(pushed[0].type, GuiMessage::kRedraw);
  }
}

TEST_F(DesktopTest, TheScreenTheViewShowsIsSavedAsPng) {
  GuiGetCalcScreen()->Set(3, 4, CalcScreen::kBlack);
  std::string error;
  const std::string path = (dir.path() / "view.png").string();
  ASSERT_TRUE(view->SaveScreenPng(path, &error)) << error;
  // A PNG signature alone takes 8 bytes, so a larger file holds more than the header mark.
  EXPECT_GT(std::filesystem::file_size(path), 8u);
  // The file from the first save still exists, so the second half checks the return value and the
  // error text, not whether a file is there.
  GuiStopRoot();
  EXPECT_FALSE(view->SaveScreenPng(path, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace desktop_test
