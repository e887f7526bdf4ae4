// Spin buttons (see spin_buttons.h).
#include "backup/framework/controls/spin_buttons.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>
#include <string>

#include "backup/framework/controls/picture_art.h"
#include "backup/widgets/widget_geometry.h"

namespace {

// Turns presses on two small arrow buttons into steps of a number held in another widget's text,
// and into signals for the parent. Build creates the buttons as children, Message receives their
// clicks, calls Step and then notifies the parent, so the parent finds the new number already in
// place. No separate value is stored: Step reads the text afresh, adds, clamps and writes it back.
// The arrow pictures are function-local statics, built on first use and shared by every instance.
const PictureArt& UpArt() {
  static const PictureArt art = PictureArt::Transparent({"...#...", "..###..", ".#####.", "#######"});
  return art;
}
const PictureArt& DownArt() {
  static const PictureArt art = PictureArt::Transparent({"#######", ".#####.", "..###..", "...#..."});
  return art;
}
const PictureArt& LeftArt() {
  static const PictureArt art = PictureArt::OneBit({
      ".###########.",
      "#...........#",
      "#...........#",
      "#......#....#",
      "#.....##....#",
      "#....###....#",
      "#...####....#",
      "#....###....#",
      "#.....##....#",
      "#......#....#",
      "#...........#",
      "#...........#",
      ".###########.",
  });
  return art;
}
const PictureArt& RightArt() {
  static const PictureArt art = PictureArt::OneBit({
      ".###########.",
      "#...........#",
      "#...........#",
      "#....#......#",
      "#....##.....#",
      "#....###....#",
      "#....####...#",
      "#....###....#",
      "#....##.....#",
      "#....#......#",
      "#...........#",
      "#...........#",
      ".###########.",
  });
  return art;
}

// Rectangles include their last column and row, so x to x + 10 is 11 pixels wide.
Rect DefaultBounds(int x, int y, std::uint16_t style) {
  if ((style & spin::kVertical) != 0) return geo::Make(x, y, x + 10, y + 21);
  return geo::Make(x, y, x + 21, y + 10);
}

// The number a text starts with: leading blanks and a sign as in the C
// conversion, no digits giving 0, values past 32 bits saturating.
std::int64_t ReadNumber(const char* text) {
  if (text == nullptr) return 0;
  errno = 0;
  // Text after the digits is ignored: "12 mm" reads as 12.
  const long long v = std::strtoll(text, nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return v;
}

}  // namespace

const GuiBitmap& SpinUpTriangle() { return UpArt().Bitmap(); }
const GuiBitmap& SpinDownTriangle() { return DownArt().Bitmap(); }
const GuiBitmap& SpinLeftArrowBox() { return LeftArt().Bitmap(); }
const GuiBitmap& SpinRightArrowBox() { return RightArt().Bitmap(); }

SpinButtons::SpinButtons(int x, int y, std::uint16_t spinId, std::uint16_t spinStyle)
    : SpinButtons(DefaultBounds(x, y, spinStyle), spinId, spinStyle) {}

SpinButtons::SpinButtons(int x, int y, TextMixin* linked, std::int32_t minimum, std::int32_t maximum,
                         std::int32_t step, std::uint16_t spinId, std::uint16_t spinStyle)
    : SpinButtons(DefaultBounds(x, y, spinStyle), linked, minimum, maximum, step, spinId, spinStyle) {}

SpinButtons::SpinButtons(const Rect& b, std::uint16_t spinId, std::uint16_t spinStyle)
    : Widget(b, spinId, spinStyle) {
  Build();
}

// The linked widget is kept as a plain pointer and is not deleted here, so it must stay alive for
// as long as Step can run.
SpinButtons::SpinButtons(const Rect& b, TextMixin* linked, std::int32_t minimum, std::int32_t maximum,
                         std::int32_t step, std::uint16_t spinId, std::uint16_t spinStyle)
    : Widget(b, spinId, spinStyle), linked_(linked), minimum_(minimum), maximum_(maximum), step_(step) {
  if (linked_ != nullptr) linked_->TakeCopy();
  Build();
}

SpinButtons::~SpinButtons() = default;  // the buttons are children

// Leaves the shown text alone; a number outside the new range is brought inside it by the next
// Step.
void SpinButtons::SetRange(std::int32_t minimum, std::int32_t maximum, std::int32_t step) {
  minimum_ = minimum;
  maximum_ = maximum;
  step_ = step;
}

void SpinButtons::Build() {
  typeCode = spin::kTypeCode;
  client = bounds;
  // The buttons inherit the enabled bit, so a control created without it gets buttons without it.
  const std::uint16_t enabled = style & gui_button::kEnabled;
  const int l = bounds.left, t = bounds.top, r = bounds.right, b = bounds.bottom;
  if ((style & spin::kVertical) != 0) {
    const int half = geo::Height(bounds) / 2;
    const std::uint16_t buttonStyle = static_cast<std::uint16_t>(enabled | 0x1A);
    first_ = new (std::nothrow) BitmapButton(geo::Make(l, t, r, t + half), &SpinUpTriangle(), spin::kUpId,
                                             buttonStyle, gui_type::kBitmapButton, 1);
    // Starts one row below the first button's last row, so the two do not overlap.
    second_ = new (std::nothrow) BitmapButton(geo::Make(l, t + half + 1, r, b), &SpinDownTriangle(), spin::kDownId,
                                              buttonStyle, gui_type::kBitmapButton, 1);
  } else {
    const std::uint16_t buttonStyle = static_cast<std::uint16_t>(enabled | 0x03);
    first_ = new (std::nothrow) BitmapButton(geo::Make(l, t, l + 12, b), &SpinLeftArrowBox(), spin::kLeftId,
                                             buttonStyle, gui_type::kBitmapButton, 1);
    // Both boxes include column l + 12, so the pair covers l to l + 24, the 25 columns
    // TabSelector::Relayout reserves for it.
    second_ = new (std::nothrow) BitmapButton(geo::Make(l + 12, t, l + 24, b), &SpinRightArrowBox(),
                                              spin::kRightId, buttonStyle, gui_type::kBitmapButton, 1);
  }
  // A button that could not be allocated is left out, and the control goes on with the other.
  if (first_ != nullptr) Add(first_, 1);
  if (second_ != nullptr) Add(second_, 1);
  // Bits 8 and 9, matching the two signal numbers that Message passes to NotifyParent.
  signalMask = 0x0300;
}

std::uint16_t SpinButtons::Message(GuiMessage& m) {
  const std::uint16_t up = GuiMessage::SignalType(spin::kUpId, gui_signal::kClicked);
  const std::uint16_t right = GuiMessage::SignalType(spin::kRightId, gui_signal::kClicked);
  const std::uint16_t down = GuiMessage::SignalType(spin::kDownId, gui_signal::kClicked);
  const std::uint16_t left = GuiMessage::SignalType(spin::kLeftId, gui_signal::kClicked);
  if (m.type == up || m.type == right) {
    Step(+1);
    NotifyParent(8);
    return 0;
  }
  if (m.type == down || m.type == left) {
    Step(-1);
    NotifyParent(9);
    return 0;
  }
  // The base class's answer is dropped; callers get 0 for every message.
  Widget::Message(m);
  return 0;
}

void SpinButtons::Step(int direction) {
  if (linked_ == nullptr) return;
  std::int64_t v = ReadNumber(linked_->Text());
  // The sum is made in 64 bits, so a step from a value near the 32-bit limits cannot wrap before
  // it is clamped.
  v += direction > 0 ? static_cast<std::int64_t>(step_) : -static_cast<std::int64_t>(step_);
  // The maximum is applied last and wins if the range is reversed. With a maximum of 100, a text
  // of "500" becomes 100 even on a step up.
  if (v < minimum_) v = minimum_;
  if (v > maximum_) v = maximum_;
  const bool negative = v < 0;
  std::string digits = std::to_string(negative ? -v : v);
  // The zeros go after the sign, so that the text still reads back as the
  // same number on the next step.
  const std::size_t want = digits_ >= 1 ? digits_ - (negative ? 1u : 0u) : 0u;
  if (digits.size() < want) digits.insert(0, want - digits.size(), '0');
  if (negative) digits.insert(0, 1, '-');
  linked_->SetText(digits.c_str());
  // TextMixin is not itself a Widget, so the cast finds the widget side; without one, or while it
  // is hidden, only the text changes.
  if (Widget* shown = dynamic_cast<Widget*>(linked_)) {
    if (shown->HasStatus(gui_status::kVisible)) {
      shown->InvalidateClip();
      shown->Draw();
    }
  }
}
