/*
 * Window messages enter through Procedure, which unpacks them and calls the matching handler; the
 * handler builds a kit message in calculator coordinates and pushes it. The pen handlers share
 * captured_: an accepted press sets it, moves and releases are dropped while it is clear, and
 * ReleaseAt clears it again. SetZoom keeps the far edges in step with the zoom, because hit tests,
 * clamping and point conversion all rely on them. Commands go on to the document, and dropped text
 * goes to the paste code.
 */
#include "backup/link/desktop/tesselon_view.h"

#include "backup/link/desktop/gui_push.h"
#include "backup/link/desktop/paste_text.h"
#include "backup/link/desktop/tesselon_document.h"
#include "backup/link/desktop/view_messages.h"
#include "backup/widgets/calc_screen.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/rect.h"
#include "platform/window.h"

namespace {

// The screen's lower right corner, where a press means something else.
constexpr Rect kCornerArea{149, 232, 159, 240};

// Modifier bits of key messages.
constexpr std::uint32_t kModShift = 3;
// Shift above takes two bits (value 3), so Ctrl starts at 4 and the rest are single bits that can
// be combined: Ctrl with Caps Lock gives 68.
constexpr std::uint32_t kModCtrl = 4;
constexpr std::uint32_t kModAlt = 8;
constexpr std::uint32_t kModScrollLock = 16;
constexpr std::uint32_t kModNumLock = 32;
constexpr std::uint32_t kModCapsLock = 64;

// A point is packed with x in the low 16 bits and y in the next 16. The signed cast keeps
// positions left of or above the client area negative: 0xFFFF becomes -1, not 65535.
int PointX(std::uintptr_t point) { return static_cast<std::int16_t>(point & 0xFFFF); }
int PointY(std::uintptr_t point) { return static_cast<std::int16_t>((point >> 16) & 0xFFFF); }

}  // namespace

// The far edges start for zoom 1: 50 + 160 = 210 and 56 + 240 = 296. The window is opened last
// because its procedure captures this and may use the members.
VQTesselonView::VQTesselonView(VQTesselonDocument* document)
    : document_(document),
      right_(kScreenLeft + CalcScreen::kWidth),
      bottom_(kScreenTop + CalcScreen::kHeight) {
  window_ = platform::OpenWindow([this](const platform::Message& message) { return Procedure(message); });
}

VQTesselonView::~VQTesselonView() {
  // The window's procedure holds a pointer to this view, so the window has to go before the view
  // does.
  if (window_ != platform::kNoWindow) platform::RemoveWindow(window_);
}

// Factors above 16 are refused too, and a refusal changes nothing. At zoom 2 the edges become 50 +
// 320 = 370 and 56 + 480 = 536.
bool VQTesselonView::SetZoom(int zoom) {
  if (zoom < 1 || zoom > 16) return false;
  zoom_ = zoom;
  right_ = left_ + CalcScreen::kWidth * zoom_;
  bottom_ = top_ + CalcScreen::kHeight * zoom_;
  return true;
}

bool VQTesselonView::Inside(int x, int y) const { return x >= left_ && x < right_ && y >= top_ && y < bottom_; }

GuiMessage VQTesselonView::PointMessage(std::uint16_t type, int x, int y) const {
  int cx = x - left_;
  int cy = y - top_;
  if (zoom_ > 1) {
    // Each zoom x zoom block of client pixels maps to one calculator point: at zoom 3, client (58,
    // 60) is offset (8, 4) and gives (2, 1).
    cx /= zoom_;
    cy /= zoom_;
  }
  return GuiMessage::Point(type, static_cast<std::int16_t>(cx), static_cast<std::int16_t>(cy));
}

void VQTesselonView::OnLeftButtonDown(int x, int y) {
  if (!Inside(x, y)) return;
  GuiMessage press = PointMessage(GuiMessage::kPenDown, x, y);
  // The corner is tested after conversion, so it holds at every zoom. At zoom 1, client (205, 290)
  // becomes (155, 234) and is sent as a corner press.
  if (kCornerArea.ContainsPoint(RectPoint(press.X(), press.Y())) != 0) press.type = GuiMessage::kCornerPress;
  // A press that the calculator side never saw must not be followed by a
  // release: capture only what was pushed.
  if (desktop::PushWhilePumping(press)) captured_ = true;
}

// Clamps to the last pixel inside the area, so the release has a valid calculator point: at zoom
// 1, x = 300 becomes 209 and then 159. The capture ends whether or not the push is accepted.
void VQTesselonView::ReleaseAt(int x, int y) {
  if (x < left_) x = left_;
  if (x >= right_) x = right_ - 1;
  if (y < top_) y = top_;
  if (y >= bottom_) y = bottom_ - 1;
  captured_ = false;
  desktop::PushWhilePumping(PointMessage(GuiMessage::kPenUp, x, y));
}

void VQTesselonView::OnLeftButtonUp(int x, int y) {
  if (!captured_) return;
  ReleaseAt(x, y);
}

// Leaving the area or losing the button ends the stroke with a release at the nearest edge. Coming
// back with the button still down does not resume it; a new press is needed.
void VQTesselonView::OnMouseMove(int x, int y, bool leftDown) {
  if (!captured_) return;
  if (leftDown && Inside(x, y)) {
    desktop::PushWhilePumping(PointMessage(GuiMessage::kPenMove, x, y));
    return;
  }
  ReleaseAt(x, y);
}

void VQTesselonView::OnChar(std::uint16_t character, std::uint32_t keyState) {
  std::uint32_t modifiers = 0;
  if (keyState & desktop::kKeyShift) modifiers |= kModShift;
  if (keyState & desktop::kKeyCtrl) modifiers |= kModCtrl;
  if (keyState & desktop::kKeyAlt) modifiers |= kModAlt;
  if (keyState & desktop::kKeyScrollLock) modifiers |= kModScrollLock;
  if (keyState & desktop::kKeyNumLock) modifiers |= kModNumLock;
  if (keyState & desktop::kKeyCapsLock) modifiers |= kModCapsLock;
  desktop::PushWhilePumping(GuiMessage::Key(character, modifiers));
}

void VQTesselonView::OnDraw() {
  // Unlike pen and key input, a redraw does not depend on the pump. The queue is checked first
  // because a paint may come while the kit has none.
  if (GuiGetMessageQueue() != nullptr) desktop::PushAlways(desktop::TypeMessage(GuiMessage::kRedraw));
}

desktop::DropEffect VQTesselonView::OnDragOver(const desktop::DropData& data) const {
  return data.text.has_value() ? desktop::DropEffect::kCopy : desktop::DropEffect::kNone;
}

desktop::DropEffect VQTesselonView::OnDrop(const desktop::DropData& data) {
  if (!data.text.has_value()) return desktop::DropEffect::kNone;
  // A paste that did not go through is reported as kNone, so the drag source is not told that the
  // text was copied.
  return desktop::PasteText(*data.text) == desktop::PasteResult::kPasted ? desktop::DropEffect::kCopy
                                                                         : desktop::DropEffect::kNone;
}

bool VQTesselonView::SaveScreenPng(const std::string& path, std::string* error) const {
  CalcScreen* screen = GuiGetCalcScreen();
  if (screen == nullptr) {
    if (error != nullptr) *error = "There is no calculator screen to save.";
    return false;
  }
  return screen->WritePng(path, error);
}

std::intptr_t VQTesselonView::Procedure(const platform::Message& message) {
  switch (message.code) {
    case desktop::kViewCommand:
      return document_ != nullptr && document_->OnCommand(static_cast<unsigned>(message.first)) ? 1 : 0;
    case desktop::kViewChar:
      OnChar(static_cast<std::uint16_t>(message.first), static_cast<std::uint32_t>(message.second));
      return 0;
    case desktop::kViewLeftDown:
      OnLeftButtonDown(PointX(message.first), PointY(message.first));
      return 0;
    case desktop::kViewLeftUp:
      OnLeftButtonUp(PointX(message.first), PointY(message.first));
      return 0;
    case desktop::kViewMouseMove:
      OnMouseMove(PointX(message.first), PointY(message.first), message.second != 0);
      return 0;
    case desktop::kViewPaint:
      OnDraw();
      return 0;
    case desktop::kViewDragEnter:
    case desktop::kViewDragOver:
    case desktop::kViewDrop: {
      // For the drag messages, first carries the address of a DropData that the sender owns; it
      // must stay valid until the procedure returns.
      const auto* data = reinterpret_cast<const desktop::DropData*>(message.first);
      if (data == nullptr) return static_cast<std::intptr_t>(desktop::DropEffect::kNone);
      const desktop::DropEffect effect = message.code == desktop::kViewDrop ? OnDrop(*data) : OnDragOver(*data);
      return static_cast<std::intptr_t>(effect);
    }
    default:
      return 0;
  }
}
