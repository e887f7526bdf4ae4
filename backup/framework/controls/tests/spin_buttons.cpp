// Spin buttons: the two arrangements, stepping with limits and leading
// zeros, plain arrows, and the pictures.
#include "backup/framework/controls/spin_buttons.h"

#include <gtest/gtest.h>

#include "backup/framework/controls/tests/control_fixture.h"
#include "backup/widgets/buttons.h"

namespace {

using controltest::ControlTest;
using kittest::R;

constexpr std::uint16_t kSpinId = 1200;

class SpinTest : public ControlTest {
 protected:
  // Signal numbers the owner received from the spin buttons.
  std::vector<int> OwnerSignals() {
    // The log is read but not cleared, so a second call in one test would return the earlier
    // signals again. Signals of other ids, such as kSpinId + 1, are left out.
    std::vector<int> out;
    for (const GuiMessage& m : owner->log) {
      if (GuiMessage::IsSignal(m.type) && GuiMessage::SignalId(m.type) == kSpinId) {
        out.push_back(GuiMessage::SignalNumber(m.type));
      }
    }
    return out;
  }
  // The centre of the button is tapped because the left-right pair shares a column, where a tap
  // could belong to either button.
  void Click(Widget* button) {
    const int x = (button->bounds.left + button->bounds.right) / 2;
    const int y = (button->bounds.top + button->bounds.bottom) / 2;
    Tap(x, y);
    Settle();
  }
};

TEST_F(SpinTest, ArrangementsHaveTheirSizesAndButtons) {
  auto* vertical = new SpinButtons(10, 10, kSpinId, spin::kVertical | gui_button::kEnabled);
  auto* horizontal = new SpinButtons(40, 10, kSpinId + 1, gui_button::kEnabled);
  owner->Add(vertical, 1);
  owner->Add(horizontal, 1);
  EXPECT_EQ(vertical->TypeCode(), spin::kTypeCode);
  EXPECT_EQ(geo::Width(vertical->bounds), 11);
  EXPECT_EQ(geo::Height(vertical->bounds), 22);
  EXPECT_EQ(vertical->First()->Id(), spin::kUpId);
  EXPECT_EQ(vertical->Second()->Id(), spin::kDownId);
  // The two heights differ: rows 10 to 21 make 12 for the upper button and rows 22 to 31 make 10
  // for the lower one, 22 together with no shared row.
  EXPECT_TRUE(geo::Equal(vertical->First()->bounds, R(10, 10, 20, 21)));
  EXPECT_TRUE(geo::Equal(vertical->Second()->bounds, R(10, 22, 20, 31)));
  // The left-right pair shares one column and spans 25 columns.
  EXPECT_EQ(horizontal->First()->Id(), spin::kLeftId);
  EXPECT_EQ(horizontal->Second()->Id(), spin::kRightId);
  EXPECT_EQ(horizontal->First()->bounds.right, horizontal->Second()->bounds.left);
  // Two boxes as wide as the 13-column arrow pictures, overlapping in one column, give 13 + 13 - 1
  // = 25.
  EXPECT_EQ(horizontal->Second()->bounds.right - horizontal->First()->bounds.left + 1, 25);
  EXPECT_EQ(horizontal->First()->GetStyle(), gui_button::kEnabled | 0x03);
  EXPECT_EQ(vertical->First()->GetStyle(), gui_button::kEnabled | 0x1A);
}

// One click from a given text: digits is passed to SetDigits, where 0 means no padding, and shown
// is the text expected in the label afterwards.
struct StepCase {
  const char* start;
  std::int32_t minimum, maximum, step;
  std::uint16_t digits;
  bool up;
  const char* shown;
};

// WithParamInterface adds only the parameter, so the fixture keeps the helpers of SpinTest without
// a second testing::Test base.
class SpinStepTest : public SpinTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(SpinStepTest, StepsClampsAndPads) {
  const StepCase& c = GetParam();
  auto* label = new TextLabel(R(10, 40, 40, 50), c.start, 0, 0);
  owner->Add(label, 1);
  // The label is handed to the constructor, and its text is the number: each step reads it, adds
  // or subtracts, clamps and writes it back.
  auto* spinBox = new SpinButtons(50, 40, label, c.minimum, c.maximum, c.step, kSpinId,
                                  spin::kVertical | gui_button::kEnabled);
  owner->Add(spinBox, 1);
  spinBox->SetDigits(c.digits);
  Click(c.up ? spinBox->First() : spinBox->Second());
  EXPECT_STREQ(label->Text(), c.shown) << "from " << c.start;
  // Every press reports, at a limit too: 8 up, 9 down.
  EXPECT_EQ(OwnerSignals(), std::vector<int>{c.up ? 8 : 9});
}

// The digit count includes the sign: -2 - 3 is -5 and becomes "-05" with three digits, while 7 + 1
// becomes "008". In the last case 2147483647 + 10 does not fit in 32 signed bits, so the limit has
// to be applied without overflowing.
INSTANTIATE_TEST_SUITE_P(Cases, SpinStepTest,
                         ::testing::Values(StepCase{"7", 0, 999, 1, 3, true, "008"},
                                           StepCase{"10", 0, 10, 1, 0, true, "10"},      // at the maximum
                                           StepCase{"0", 0, 10, 5, 0, false, "0"},       // at the minimum
                                           StepCase{"  12", -50, 50, 5, 0, false, "7"},  // leading blanks
                                           StepCase{"abc", -5, 5, 2, 0, true, "2"},      // no digits: 0
                                           StepCase{"-2", -50, 50, 3, 3, false, "-05"},  // zeros after the sign
                                           StepCase{"2147483647", 0, 2147483647, 10, 0, true, "2147483647"}));

// The text written by one step is the input of the next: -7 + 1 shows "-06", which must read back
// as -6 for the second click to reach "-05".
TEST_F(SpinTest, APaddedNegativeNumberReadsBackOnTheNextStep) {
  auto* label = new TextLabel(R(10, 40, 40, 50), "-7", 0, 0);
  owner->Add(label, 1);
  auto* spinBox = new SpinButtons(50, 40, label, -99, 99, 1, kSpinId, spin::kVertical | gui_button::kEnabled);
  owner->Add(spinBox, 1);
  spinBox->SetDigits(3);
  Click(spinBox->First());
  EXPECT_STREQ(label->Text(), "-06");
  Click(spinBox->First());
  EXPECT_STREQ(label->Text(), "-05");
}

TEST_F(SpinTest, PlainArrowsOnlySignal) {
  auto* arrows = new SpinButtons(40, 10, kSpinId, gui_button::kEnabled);
  owner->Add(arrows, 1);
  Click(arrows->Second());  // right
  Click(arrows->First());   // left
  // The number follows the direction and not the position: the right arrow is the second button
  // yet sends 8 like up, and the left one is the first yet sends 9 like down.
  EXPECT_EQ(OwnerSignals(), (std::vector<int>{8, 9}));
}

TEST_F(SpinTest, ArrowBoxesPointTheirWay) {
  const GuiBitmap& left = SpinLeftArrowBox();
  const GuiBitmap& right = SpinRightArrowBox();
  // The width is checked first because the helper below assumes two bytes a row, which holds for
  // widths from 9 to 16.
  ASSERT_EQ(left.width, 13);
  ASSERT_EQ(left.height, 13);
  // The leftmost pixel is the highest bit of its byte. Column 4 of row 6 is byte 6 * 2 + 0 = 12
  // shifted right by 3; column 8 of the same row is byte 13 shifted by 7.
  auto bit = [](const GuiBitmap& b, int x, int y) { return (b.pixels[y * 2 + x / 8] >> (7 - x % 8)) & 1; };
  // Tips: column 4 of row 6 (left) and column 8 of row 6 (right).
  EXPECT_EQ(bit(left, 4, 6), 1);
  EXPECT_EQ(bit(left, 3, 6), 0);
  EXPECT_EQ(bit(right, 8, 6), 1);
  EXPECT_EQ(bit(right, 9, 6), 0);
  // Cut corners.
  EXPECT_EQ(bit(left, 0, 0), 0);
  EXPECT_EQ(bit(left, 1, 0), 1);
  EXPECT_EQ(bit(left, 12, 5), 1);
  const GuiBitmap& up = SpinUpTriangle();
  EXPECT_EQ(up.flags, GuiBitmap::kTransparent);
  // The triangle is read by whole bytes here, not through the bit helper, whose two-byte rows are
  // meant for the boxes.
  EXPECT_EQ(up.pixels[3], 1);
  EXPECT_EQ(up.pixels[0], 255);
}

}  // namespace
