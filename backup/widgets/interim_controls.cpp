// Stand-in label and bitmap buttons (see interim_controls.h).
#include "backup/widgets/interim_controls.h"

#include "backup/widgets/widget_geometry.h"

// The bit 0x8000 in the style decides at construction whether the label takes the kTextual status
// and a signal mask; later changes to the style do not revisit this.
TextLabel::TextLabel(const Rect& b, const char* text, std::uint16_t labelId, std::uint16_t labelStyle)
    : Widget(b, labelId, labelStyle), TextMixin(text, labelStyle & 0x2000, 6) {
  typeCode = gui_type::kTextLabel;
  if ((labelStyle & 0x8000) != 0) {
    status |= gui_status::kTextual;
    signalMask = 0x0002;
  } else {
    status &= static_cast<std::uint16_t>(~0x0044);
  }
}

std::uint16_t TextLabel::Message(GuiMessage& m) { return Widget::Message(m); }

void TextLabel::Draw() {
  if (parent == nullptr) return;
  BeginDraw();
  DrawRect(bounds, ColorSet(colors[0], colors[0], ColorSet::kFilled), 0);
  DrawBorder(colors[0]);
  if (Text() != nullptr) {
    const Rect saved = clip;
    // Clipping to the client area keeps a long caption from painting over the frame. The old clip
    // has to come back afterwards, because later drawing of this widget reads the same field.
    clip = geo::Intersect(clip, client);
    const int y = client.top + (geo::Height(client) - TextHeight(Text(), TextMixin::Font())) / 2;
    DrawText(client.left + 1, y, Text(), ColorSet(colors[2], colors[0], 0), TextMixin::Font());
    clip = saved;
  }
  EndDraw();
}

BitmapButton::BitmapButton(const Rect& b, const GuiBitmap* bitmap, std::uint16_t buttonId, std::uint16_t buttonStyle,
                           std::uint8_t code, int invertOnPress)
    : Widget(b, buttonId, buttonStyle), bitmap_(bitmap), invertOnPress_(invertOnPress != 0 ? 1 : 0) {
  typeCode = code;
  status |= 0x0018;
  if ((buttonStyle & 0x8000) != 0) {
    status |= 0x0204;
  } else {
    status &= static_cast<std::uint16_t>(~0x0204);
  }
  status &= static_cast<std::uint16_t>(~0x0240);
  signalMask = 0x0100;
}

// The pressed state is a style bit, so Pressed() and Draw() agree at once. Invalidation comes
// before Draw() because Screen paints only inside the invalid area.
void BitmapButton::SetPressed(bool on) {
  if (on) {
    style |= 0x0004;
  } else {
    style &= static_cast<std::uint16_t>(~0x0004);
  }
  InvalidateClip();
  Draw();
}

// Sliding out clears the pressed state and coming back does not restore it: press, move out, move
// in, release gives no signal.
std::uint16_t BitmapButton::Message(GuiMessage& m) {
  switch (m.type) {
    case GuiMessage::kPenDown:
      if (!Pressed()) {
        SetPressed(true);
        CapturePointer();
      }
      return 0;
    case GuiMessage::kPenMove:
      if (Pressed() && !geo::ContainsXY(bounds, m.X(), m.Y())) SetPressed(false);
      return 0;
    case GuiMessage::kPenUp:
      // Capture is released before the pressed test, so a press that slid off the button still
      // gives the pointer back.
      if (HasStatus(gui_status::kCaptured)) ReleasePointer();
      if (Pressed()) {
        SetPressed(false);
        NotifyParent(gui_signal::kClicked);
      }
      return 0;
    case GuiMessage::kPointerLeft:
      if (Pressed()) SetPressed(false);
      return 0;
    case GuiMessage::kPointerEntered:
      return 0;
    default:
      return Widget::Message(m);
  }
}

void BitmapButton::Draw() {
  BeginDraw();
  const bool inverted = Pressed() && invertOnPress_ != 0;
  if (inverted) {
    DrawRect(bounds, ColorSet(1, 1, ColorSet::kFilled), 0);
  } else if ((style & 0x4000) == 0) {
    DrawRect(bounds, ColorSet(1, colors[0], ColorSet::kFilled), (style & 0x0001) != 0 ? 0 : 1);
  }
  if (bitmap_ != nullptr) {
    const int x = client.left + (geo::Width(client) - bitmap_->width) / 2;
    const int y = client.top + (geo::Height(client) - bitmap_->height) / 2;
    // Mode 2 flips what lies beneath: over the ground just filled with 1, the bitmap's drawn
    // pixels turn to 0.
    DrawBitmap(x, y, bitmap_, inverted ? 2 : 0);
  }
  DrawChildren();
  EndDraw();
}

PressBitmapButton::PressBitmapButton(const Rect& b, const GuiBitmap* bitmap, std::uint16_t buttonId)
    : BitmapButton(b, bitmap, buttonId, 0x8000, gui_type::kBitmapButton, 1) {}

std::uint16_t PressBitmapButton::Message(GuiMessage& m) {
  // The pressed bit is never set here, so the release that follows finds Pressed() false and sends
  // no second click.
  if (m.type == GuiMessage::kPenDown) {
    NotifyParent(gui_signal::kClicked);
    return 0;
  }
  return BitmapButton::Message(m);
}
