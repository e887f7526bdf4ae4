#pragma once
// SpinButtons: a pair of small arrow buttons, up/down or left/right. With a
// linked text widget they step the number it shows between a minimum and a
// maximum (a spin box); without one they only tell the parent which arrow
// was pressed (signal 8 for up or right, 9 for down or left), as the tab
// row's scroll arrows do. One thread (the GUI thread).
#include <cstdint>

#include "backup/widgets/buttons.h"
#include "backup/widgets/widget.h"

namespace spin {
inline constexpr std::uint8_t kTypeCode = 24;
inline constexpr std::uint16_t kVertical = 0x1000;
inline constexpr std::uint16_t kUpId = 1010;
inline constexpr std::uint16_t kDownId = 1011;
inline constexpr std::uint16_t kLeftId = 1012;
inline constexpr std::uint16_t kRightId = 1013;
}  // namespace spin

class SpinButtons : public Widget {
 public:
  // Plain arrows at (x, y): 11 x 22 pixels vertical, 22 x 11 horizontal.
  SpinButtons(int x, int y, std::uint16_t id, std::uint16_t style);
  // A spin box over the text of `linked` (a text-bearing widget: label,
  // button, edit field); the text becomes the widget's own copy.
  SpinButtons(int x, int y, TextMixin* linked, std::int32_t minimum, std::int32_t maximum, std::int32_t step,
              std::uint16_t id, std::uint16_t style);
  SpinButtons(const Rect& bounds, std::uint16_t id, std::uint16_t style);
  SpinButtons(const Rect& bounds, TextMixin* linked, std::int32_t minimum, std::int32_t maximum, std::int32_t step,
              std::uint16_t id, std::uint16_t style);
  ~SpinButtons() override;

  std::uint16_t Message(GuiMessage& message) override;

  void SetRange(std::int32_t minimum, std::int32_t maximum, std::int32_t step);
  // Shorter numbers get leading zeros up to this many digits (0: none).
  void SetDigits(std::uint16_t digits) { digits_ = digits; }
  // Steps the linked number up (+1) or down (-1); nothing without one.
  void Step(int direction);

  TextMixin* Linked() const { return linked_; }
  std::int32_t Minimum() const { return minimum_; }
  std::int32_t Maximum() const { return maximum_; }
  std::int32_t StepSize() const { return step_; }
  BitmapButton* First() const { return first_; }
  BitmapButton* Second() const { return second_; }

 private:
  void Build();

  TextMixin* linked_ = nullptr;
  std::int32_t minimum_ = 0;
  std::int32_t maximum_ = 0;
  std::int32_t step_ = 0;
  std::uint16_t digits_ = 0;
  BitmapButton* first_ = nullptr;   // up or left
  BitmapButton* second_ = nullptr;  // down or right
};

// The pictures, for the widgets that draw the same arrows.
const GuiBitmap& SpinUpTriangle();
const GuiBitmap& SpinDownTriangle();
const GuiBitmap& SpinLeftArrowBox();
const GuiBitmap& SpinRightArrowBox();
