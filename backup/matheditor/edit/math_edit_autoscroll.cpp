// Scrolling while dragging: a pointer held left or right of the host's
// viewport starts a timer (id 2, every 9 ticks) whose steps move the caret
// or the selection end 40 pixels beyond the viewport's edge; the host
// scrolls by the exact amount on the notices flagged 1.
#include "backup/matheditor/edit/math_edit.h"
#include "backup/widgets/message_queue.h"

namespace {
constexpr std::uint16_t kTimerId = 2;
constexpr int kTimerTicks = 9;
}  // namespace

void MathEdit::CheckAutoScroll(MathPoint p, bool extend) {
  if (!HasStatus(gui_status::kCaptured) || Parent() == nullptr) return;
  const int x = p.x + client.left, y = p.y + client.top;
  Rect band = Parent()->client;
  if (extend) {
    band.top = static_cast<std::int16_t>(band.top - 5);
    band.bottom = static_cast<std::int16_t>(band.bottom + 5);
  }
  if (y < band.top || y > band.bottom) {
    // Above or below the host: the pointer goes back to the root, which
    // delivers it to whatever lies there.
    ReleasePointer();
    if (MessageQueue* q = GuiGetMessageQueue()) {
      GuiMessage move = GuiMessage::Point(GuiMessage::kPenMove, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
      move.code = GuiMessage::kHandedBackMove;
      q->Post(move);
    }
    StopAutoScroll();
    return;
  }
  if (Parent()->client.right - Parent()->client.left >= client.right - client.left) return;
  if (x < Parent()->client.left) {
    StartAutoScroll(gui_key::kLeft, extend);
  } else if (x > Parent()->client.right) {
    StartAutoScroll(gui_key::kRight, extend);
  } else {
    StopAutoScroll();
  }
}

void MathEdit::StartAutoScroll(int key, bool extend) {
  if ((mode_ & (kScrollLeft | kScrollRight)) == 0) SetTimer(kTimerId, kTimerTicks, kTimerTicks);
  mode_ = static_cast<std::uint8_t>(mode_ & ~(kScrollLeft | kScrollRight | kScrollSelects));
  mode_ = static_cast<std::uint8_t>(mode_ | (key == gui_key::kLeft ? kScrollLeft : kScrollRight) |
                                    (extend ? kScrollSelects : 0));
}

void MathEdit::StopAutoScroll() {
  if ((mode_ & (kScrollLeft | kScrollRight)) != 0) KillTimer(kTimerId);
  mode_ = static_cast<std::uint8_t>(mode_ & ~(kScrollLeft | kScrollRight));
}

void MathEdit::AutoScrollStep() {
  if ((mode_ & (kScrollLeft | kScrollRight)) == 0 || Parent() == nullptr) return;
  const Rect& host = Parent()->client;
  const int x = (mode_ & kScrollLeft) != 0 ? host.left - 40 : host.right + 40;
  const int y = (host.top + host.bottom) / 2;
  const MathPoint p = MathPoint::Make(x - client.left, y - client.top);
  if ((mode_ & kScrollSelects) != 0) {
    ExtendSelectionToPoint(p);
    Notice(math_edit_msg::kSelectionMoved, 1, false);
  } else {
    TrackPointer(p);
    Notice(math_edit_msg::kCaretMoved, 1, false);
  }
}
