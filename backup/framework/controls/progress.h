#pragma once
// ProgressBar shows a value between a minimum and a maximum as a filled
// bar, horizontal or vertical, solid (a child button covers the filled
// part) or in blocks, optionally with the value or a percentage written
// over it in two colours. ProgressBox is a message box with a bar from 0
// to 100 under its text, moved by the caller with ProgressBar::SetValue
// during a long computation. One thread (the GUI thread).
#include <cstdint>

#include "backup/widgets/buttons.h"
#include "backup/widgets/message_window.h"
#include "backup/widgets/widget.h"

namespace progress {
inline constexpr std::uint16_t kShowValue = 0x0100;
inline constexpr std::uint16_t kPressedBar = 0x0200;
inline constexpr std::uint16_t kBlocks = 0x0400;
inline constexpr std::uint16_t kVertical = 0x0800;
inline constexpr std::uint16_t kPercent = 0x1000;
inline constexpr std::uint16_t kNoBorder = 0x4000;
}  // namespace progress

class ProgressBar : public Widget {
 public:
  ProgressBar(const Rect& bounds, std::uint16_t style, std::int16_t minimum, std::int16_t maximum,
              std::int16_t value);
  ~ProgressBar() override;
  void Draw() override;

  // Nothing when the value is unchanged; `redraw` draws at once.
  void SetValue(std::int16_t value, int redraw);
  void RecomputeFill();

  std::int16_t Value() const { return value_; }
  std::int16_t Minimum() const { return minimum_; }
  std::int16_t Maximum() const { return maximum_; }
  const Rect& FillRect() const { return fill_; }
  Button* BarButton() const { return bar_; }
  // The text written over the bar ("" without style 0x100).
  void ValueText(char* out, int size) const;
  // Block length of the block style along the bar's axis.
  int BlockLength() const;

 private:
  Button* bar_ = nullptr;
  const GuiFont* font_ = nullptr;
  Rect fill_{};
  std::int16_t minimum_;
  std::int16_t maximum_;
  std::int16_t value_;
};

class ProgressBox : public MessageWindow {
 public:
  // In the caller's rectangle.
  ProgressBox(const Rect& bounds, const char* title, const char* text, std::uint16_t style, std::uint16_t buttonFlags,
              std::int32_t barStyle, const GuiBitmap* icon, Widget* owner);
  // Sized to the text like a message box, then taller by room for the bar.
  ProgressBox(const char* title, const char* text, std::uint16_t style, std::uint16_t buttonFlags,
              std::int32_t barStyle, const GuiBitmap* icon, Widget* owner);
  ~ProgressBox() override;

  ProgressBar* Bar() const { return bar_; }

 private:
  void AddBar();

  ProgressBar* bar_ = nullptr;
  std::int32_t barStyle_ = 0;
};
