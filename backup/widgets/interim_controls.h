#pragma once
// Stand-ins for the label and the bitmap buttons until their own code
// lands: enough for the title bar's buttons and the status bar's fields.
// A TextLabel holds one line of text in a frame; a BitmapButton shows a
// bitmap and signals "clicked" on a release inside it after a press; a
// PressBitmapButton signals on the press.
#include <cstdint>

#include "backup/widgets/draw/screen.h"
#include "backup/widgets/text_mixin.h"
#include "backup/widgets/widget.h"

class TextLabel : public Widget, public TextMixin {
 public:
  TextLabel(const Rect& bounds, const char* text, std::uint16_t id, std::uint16_t style);
  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
};

class BitmapButton : public Widget {
 public:
  BitmapButton(const Rect& bounds, const GuiBitmap* bitmap, std::uint16_t id, std::uint16_t style,
               std::uint8_t typeCode, int invertOnPress);
  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  virtual void SetBitmap(const GuiBitmap* bitmap) { bitmap_ = bitmap; }
  const GuiBitmap* Bitmap() const { return bitmap_; }
  bool Pressed() const { return (style & 0x0004) != 0; }

 protected:
  void SetPressed(bool on);
  const GuiBitmap* bitmap_;
  std::uint32_t invertOnPress_;
};

class PressBitmapButton : public BitmapButton {
 public:
  PressBitmapButton(const Rect& bounds, const GuiBitmap* bitmap, std::uint16_t id);
  std::uint16_t Message(GuiMessage& message) override;
};
