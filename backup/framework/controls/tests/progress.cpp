// Progress bar and progress box: the fill edge, block length, value and
// percentage texts, two-colour text over the fill edge, unchanged values,
// and where the box puts its bar and buttons.
#include "backup/framework/controls/progress.h"

#include <gtest/gtest.h>

#include "backup/framework/controls/tests/control_fixture.h"
#include "backup/widgets/draw/screen.h"

namespace {

using controltest::ControlTest;
using kittest::R;

class ProgressTest : public ControlTest {};

// Coordinates are inclusive, so the client runs from column 10 to 110 and has 101 columns. The
// edge is the client's left plus width times value over range, rounded down: 101 * 50 / 100 gives
// 50.
TEST_F(ProgressTest, FillEdgeFollowsTheValue) {
  // Border kind 1 (line): client = bounds inset by one; client width 101.
  auto* bar = new ProgressBar(R(9, 20, 111, 30), gui_border::kThin, 0, 100, 50);
  owner->Add(bar, 1);
  ASSERT_EQ(geo::Width(bar->client), 101);
  EXPECT_EQ(bar->FillRect().right, bar->client.left + 50);
  EXPECT_TRUE(geo::Equal(bar->BarButton()->bounds, bar->FillRect()));
  bar->SetValue(100, 1);
  // At the maximum the edge is left + 101, one column past client.right, because the full width is
  // added to an inclusive left column.
  EXPECT_EQ(bar->FillRect().right, bar->client.left + 101);
  // Vertical bars grow up from the bottom.
  auto* up = new ProgressBar(R(130, 20, 140, 120), progress::kVertical, 0, 10, 5);
  owner->Add(up, 1);
  // Multiplying before dividing matters here: 5 / 10 alone is zero in integers. The filled height
  // is taken off the bottom row, so a larger value moves the top edge up.
  EXPECT_EQ(up->FillRect().top, up->client.bottom - geo::Height(up->client) * 5 / 10);
}

// With equal limits the range is zero and cannot serve as a divisor. The bar then reports its
// whole client as filled, for a value below the limits (3) as well as above them (99).
TEST_F(ProgressTest, EqualLimitsKeepTheWholeClient) {
  auto* bar = new ProgressBar(R(10, 20, 60, 30), 0, 7, 7, 3);
  owner->Add(bar, 1);
  EXPECT_TRUE(geo::Equal(bar->FillRect(), bar->client));
  bar->SetValue(99, 1);
  EXPECT_TRUE(geo::Equal(bar->FillRect(), bar->client));
}

// The two lengths fit a tenth of the client width with a lower bound: 100 columns give 10, while
// 40 columns would give 4 and get 5. A block bar has no button child, so its blocks are checked by
// pixel.
TEST_F(ProgressTest, BlockLengthHasAFloorOfFive) {
  auto* narrow = new ProgressBar(R(10, 20, 49, 30), progress::kBlocks, 0, 100, 100);
  auto* wide = new ProgressBar(R(10, 40, 109, 50), progress::kBlocks, 0, 100, 100);
  owner->Add(narrow, 1);
  owner->Add(wide, 1);
  ASSERT_EQ(geo::Width(narrow->client), 40);
  EXPECT_EQ(narrow->BlockLength(), 5);
  EXPECT_EQ(wide->BlockLength(), 10);
  EXPECT_EQ(narrow->BarButton(), nullptr);
  // The first block runs from client left + 1 to client left + length - 1,
  // with a gap column before the next.
  const int y = narrow->client.top + 3;
  EXPECT_EQ(Pixels().At(narrow->client.left, y), 0);
  EXPECT_EQ(Pixels().At(narrow->client.left + 1, y), 1);
  EXPECT_EQ(Pixels().At(narrow->client.left + 4, y), 1);
  EXPECT_EQ(Pixels().At(narrow->client.left + 5, y), 0);
  EXPECT_EQ(Pixels().At(narrow->client.left + 6, y), 1);
}

// The percentage is the value's place between the limits: (45 - 20) * 100 / (70 - 20) gives 50%.
// Equal limits give 0%, and without kShowValue the text is empty.
TEST_F(ProgressTest, TextsOfValueAndPercentage) {
  struct Case {
    std::uint16_t style;
    std::int16_t minimum, maximum, value;
    const char* text;
  } cases[] = {
      {progress::kShowValue, 0, 100, 42, "42"},
      {progress::kShowValue | progress::kPercent, 0, 100, 0, "0%"},
      {progress::kShowValue | progress::kPercent, 20, 70, 45, "50%"},
      {progress::kShowValue | progress::kPercent, 5, 5, 5, "0%"},
      {0, 0, 100, 42, ""},
  };
  for (const Case& c : cases) {
    // This bar is never added to an owner, so ValueText has to work from the constructor's
    // arguments alone.
    ProgressBar bar(R(0, 0, 50, 10), c.style, c.minimum, c.maximum, c.value);
    char text[16];
    bar.ValueText(text, sizeof text);
    EXPECT_STREQ(text, c.text) << c.value;
  }
}

TEST_F(ProgressTest, UnchangedValueDrawsNothing) {
  auto* bar = new ProgressBar(R(10, 20, 60, 30), 0, 0, 100, 30);
  owner->Add(bar, 1);
  const Rect before = bar->FillRect();
  Screen* screen = GuiGetScreen();
  // The invalid area shows whether a redraw was asked for; an unchanged fill rectangle alone would
  // not prove that.
  const Rect invalidBefore = screen->InvalidArea();
  bar->SetValue(30, 1);
  EXPECT_TRUE(geo::Equal(bar->FillRect(), before));
  EXPECT_TRUE(geo::Equal(screen->InvalidArea(), invalidBefore));
}

TEST_F(ProgressTest, TextAcrossTheEdgeIsDrawnInBothColours) {
  // Colour 2 (outside the fill) black, colour 3 (over it) white: the
  // digits left of the edge come out white on black, right of it black.
  UseBlockGlyphs();
  auto* bar = new ProgressBar(R(10, 20, 110, 34), progress::kShowValue, 0, 100, 50);
  owner->Add(bar, 1);
  const int edge = bar->FillRect().right;
  bool whiteOverBar = false;
  bool blackOutside = false;
  for (int y = bar->client.top; y <= bar->client.bottom; ++y) {
    for (int x = bar->client.left; x <= bar->client.right; ++x) {
      // Filled pixels are set, so an unset one left of the edge counts as text. The first two
      // columns are skipped so that an unset pixel there cannot pass for a digit.
      if (x <= edge && x > bar->client.left + 1 && Pixels().At(x, y) == 0) whiteOverBar = true;
      if (x > edge && Pixels().At(x, y) == 1) blackOutside = true;
    }
  }
  EXPECT_TRUE(whiteOverBar);
  EXPECT_TRUE(blackOutside);
}

TEST_F(ProgressTest, BoxPlacesItsBarAndMovesItsButtons) {
  auto* plain = new ProgressBox("Busy", "Working", 0, 0, 0, nullptr, owner);
  const Rect client = plain->client;
  ASSERT_NE(plain->Bar(), nullptr);
  EXPECT_EQ(plain->Bar()->bounds.top, client.bottom - 28);
  EXPECT_EQ(plain->Bar()->bounds.bottom, client.bottom - 4);
  EXPECT_EQ(plain->Bar()->bounds.left, client.left + 10);
  EXPECT_FALSE(plain->HasStatus(gui_status::kSelectable));
  delete plain;

  // A plain message window with the same title, text and button serves as the measure for the box,
  // which must come out 40 rows taller.
  MessageWindow reference("Busy", "Working", gui_msgbox::kOk, 0, nullptr, owner);
  const Widget* refOk = reference.FindById(gui_id::kOk, 0);
  ASSERT_NE(refOk, nullptr);
  auto* withOk = new ProgressBox("Busy", "Working", gui_msgbox::kOk, 0, 0, nullptr, owner);
  EXPECT_EQ(geo::Height(withOk->bounds), geo::Height(reference.bounds) + 40);
  // With a button the bar sits 28 rows higher above the client's bottom than without one (56
  // against 28, 32 against 4) and keeps its height of 25 rows.
  EXPECT_EQ(withOk->Bar()->bounds.top, withOk->client.bottom - 56);
  EXPECT_EQ(withOk->Bar()->bounds.bottom, withOk->client.bottom - 32);
  const Widget* ok = withOk->FindById(gui_id::kOk, 0);
  ASSERT_NE(ok, nullptr);
  // Offsets from each window's own top are compared, since windows of different height need not
  // start on the same screen row.
  EXPECT_EQ(ok->bounds.top - withOk->bounds.top, refOk->bounds.top - reference.bounds.top + 40);
  delete withOk;
}

}  // namespace
