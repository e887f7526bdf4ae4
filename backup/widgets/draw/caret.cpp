/*
 * Keeps one shared caret and blinks its bar on the widget that owns it. Place records owner, shape
 * and insets and starts the timer; Show then works out the bar, tests it against the screen and
 * the owner's clip, saves the pixels below and draws. After that, timer messages reach
 * Caret::Message, where Toggle alternates between drawing the bar and restoring the pixels.
 * Suspend, move and resume act on the cursor placed last.
 */
#include "backup/widgets/draw/caret.h"

#include "backup/widgets/message_queue.h"

namespace {

Caret* sharedCaret = nullptr;
std::uint32_t useCount = 0;
TextCursor* currentCursor = nullptr;
// A flag, not a count: while it is set Show draws nothing, and a single resume ends any number of
// suspends.
std::uint32_t suspended = 0;

constexpr std::int32_t kBlinkTicks = 9;

}  // namespace

void TextCursor::Place(Widget* owner, std::uint32_t newShape, const CaretPlacement& block) {
  // Must come before the owner changes, because RestoreUnder draws through the current owner.
  if (shown != 0) Hide();
  GuiSetCaretOwner(owner);
  currentCursor = this;
  shape = newShape;
  placement = block;
  colours = ColorSet(1, 0, 0);
  if (timerRunning == 0) {
    timerRunning = 1;
    if (MessageQueue* queue = GuiGetMessageQueue()) {
      queue->SetTimer(TimerWidget(), static_cast<std::uint16_t>(timerId), kBlinkTicks, kBlinkTicks);
    }
  }
  // Height 8 becomes 6: for a point in row 20 the bar covers rows 21 to 27, leaving row 20 clear.
  placement.height = static_cast<std::int16_t>(placement.height - 2);
}

int TextCursor::Shape() const { return shape == 1 || shape == 2 ? static_cast<int>(shape) : -1; }

Widget* CaretCursor::TimerWidget() { return caret_; }

int CaretCursor::Show(GuiPoint point, int overlap, int height) {
  if (enabled == 0 || suspended != 0) return 0;
  if (shown != 0) Hide();
  // A negative height keeps the stored one, which GuiResumeCaret relies on.
  if (height >= 0) placement.height = static_cast<std::int16_t>(height - 2);
  x = point.x;
  y = static_cast<std::int16_t>(point.y + 1);
  const int h = placement.height;
  if (shape == 2) {
    shown = 1;
    x2 = x;
    y2 = static_cast<std::int16_t>(y + h);
    bar.Set(x - 1, y, x, y + h);
    blinkPhase = kOff;
  } else if (shape == 1) {
    shown = 1;
    x2 = static_cast<std::int16_t>(x - 1);
    y2 = static_cast<std::int16_t>(y + h);
    bar.Set(x - 1, y, x - 1, y + h);
    blinkPhase = kOff;
  }
  Screen* screen = GuiGetScreen();
  if (x < 0 || screen == nullptr || bar.right >= screen->Width()) {
    shown = 0;
    blinkPhase = kRemoved;
    return 0;
  }
  if (shown == 0) return 0;
  Widget* owner = GuiGetCaretOwner();
  if (owner == nullptr) {
    shown = 0;
    captured = 0;
    return 0;
  }
  Rect allowed;
  allowed.Set(owner->clip.left + placement.margins.left, owner->clip.top + placement.margins.top,
              owner->clip.right - placement.margins.right, owner->clip.bottom - placement.margins.bottom);
  // With overlap set, a partly visible bar is enough; otherwise both of its end points must lie
  // inside the clip less the margins.
  const bool fits = overlap != 0 ? allowed.Overlaps(bar) : allowed.ContainsXY(x, y) && allowed.ContainsXY(x2, y2);
  if (!fits) {
    shown = 0;
    captured = 0;
    return 0;
  }
  captureArea = bar;
  // The pixels must be saved before Toggle draws, or the bar itself would be saved and later put
  // back. The phase is kOff here, so Toggle does draw.
  screen->CaptureArea(&capture, &captureArea);
  captured = 1;
  Toggle();
  return 1;
}

void CaretCursor::Hide() {
  // In the off phase the saved pixels are already back, so only a drawn bar needs restoring.
  if (shown != 0 && blinkPhase == kDrawn) RestoreUnder();
  blinkPhase = kRemoved;
  shown = 0;
  captured = 0;
}

void CaretCursor::Stop() {
  if (shown != 0 && blinkPhase == kDrawn) RestoreUnder();
  if (timerRunning != 0) {
    timerRunning = 0;
    if (MessageQueue* queue = GuiGetMessageQueue()) {
      queue->KillTimer(caret_, static_cast<std::uint16_t>(timerId));
      queue->PurgeTarget(caret_);
    }
  }
  // Cleared only after RestoreUnder, which does nothing without an owner.
  GuiSetCaretOwner(nullptr);
  blinkPhase = kStopped;
  shown = 0;
  captured = 0;
}

void CaretCursor::DrawBar() {
  Widget* owner = GuiGetCaretOwner();
  if (owner == nullptr) return;
  owner->InvalidateRect(bar);
  owner->BeginDraw();
  owner->DrawLine(x - 1, y, x2, y2, colours, shape == 2 ? 2 : 1, 0);
  owner->EndDraw();
}

void CaretCursor::RestoreUnder() {
  if (captured == 0) return;
  Widget* owner = GuiGetCaretOwner();
  Screen* screen = GuiGetScreen();
  if (owner == nullptr || screen == nullptr) return;
  owner->InvalidateRect(captureArea);
  owner->BeginDraw();
  screen->RestoreCapture(owner, &capture, false);
  owner->EndDraw();
}

void CaretCursor::Toggle() {
  if (blinkPhase == kRemoved || blinkPhase == kOff) {
    DrawBar();
    blinkPhase = kDrawn;
  } else if (blinkPhase == kDrawn) {
    RestoreUnder();
    blinkPhase = kOff;
  }
}

Caret::Caret() : Widget(0, 1), cursor_(this) {}

Caret::~Caret() {
  cursor_.Stop();
  if (currentCursor == &cursor_) currentCursor = nullptr;
}

std::uint16_t Caret::Message(GuiMessage& message) {
  if (message.type == GuiMessage::kTimer && cursor_.shown != 0) cursor_.Toggle();
  return Widget::Message(message);
}

// Repeats the bar geometry of Show, so the two must change together. It uses the height stored by
// the last Place or Show.
int Caret::HitsRect(const Rect& rect, GuiPoint point) {
  const int h = cursor_.placement.height;
  Rect would;
  const int top = point.y + 1;
  if (cursor_.shape == 2) {
    would.Set(point.x - 1, top, point.x, top + h);
  } else if (cursor_.shape == 1) {
    would.Set(point.x - 1, top, point.x - 1, top + h);
  } else {
    return 0;
  }
  return rect.Overlaps(would) ? 1 : 0;
}

void Caret::Forget() {
  cursor_.captured = 0;
  cursor_.blinkPhase = TextCursor::kRemoved;
}

// The answer lets a caller set the phase back afterwards: 0 hides a drawn bar and answers 1, which
// can be passed in later.
int Caret::SetBlinkPhase(int wanted) {
  if (cursor_.shown == 0) return -1;
  const std::int32_t phase = cursor_.blinkPhase;
  const int visible = phase == TextCursor::kRemoved || phase == TextCursor::kOff ? 0 : phase == TextCursor::kDrawn ? 1 : -1;
  if (visible != wanted) cursor_.Toggle();
  return visible;
}

void GuiAddCaretUser() {
  if (sharedCaret == nullptr) sharedCaret = new Caret;
  ++useCount;
}

void GuiReleaseCaret() {
  if (sharedCaret == nullptr) return;
  if (useCount > 0) --useCount;
  if (useCount == 0) GuiDestroyCaret();
}

Caret* GuiAcquireCaret() {
  // Counts a user only when it creates the caret; later calls leave the count alone.
  if (sharedCaret == nullptr) {
    sharedCaret = new Caret;
    ++useCount;
  }
  return sharedCaret;
}

int GuiCaretExists() { return sharedCaret != nullptr ? 1 : 0; }

void GuiDestroyCaret() {
  Caret* caret = sharedCaret;
  // The shared pointer is cleared first, so the caret already counts as gone while its destructor
  // runs Stop.
  sharedCaret = nullptr;
  useCount = 0;
  delete caret;
}

std::uint32_t GuiCaretUseCount() { return useCount; }
TextCursor* GuiCurrentCursor() { return currentCursor; }

int GuiIsCaretOwner(const Widget* widget) {
  if (currentCursor == nullptr || currentCursor->enabled == 0) return 0;
  return widget != nullptr && GuiGetCaretOwner() == widget ? 1 : 0;
}

int GuiCaretWithin(const Widget* widget) {
  if (currentCursor == nullptr || currentCursor->enabled == 0 || widget == nullptr) return 0;
  // Walks up from the owner, so the widget matches if it is the owner or one of its ancestors.
  for (const Widget* w = GuiGetCaretOwner(); w != nullptr; w = w->Parent()) {
    if (w == widget) return 1;
  }
  return 0;
}

void GuiSuspendCaret() {
  if (currentCursor != nullptr && currentCursor->shown != 0 && suspended == 0) currentCursor->Hide();
  suspended = 1;
}

void GuiMoveSuspendedCaret(int dx, int dy) {
  if (suspended == 0 || currentCursor == nullptr) return;
  currentCursor->x = static_cast<std::int16_t>(currentCursor->x + dx);
  if (currentCursor->shape == 1 || currentCursor->shape == 2) {
    // The 1 taken off cancels the row Show adds: stored y 21 moved by -8 becomes 12, and Show puts
    // it at 13. This fits one move per suspension.
    currentCursor->y = static_cast<std::int16_t>(currentCursor->y + dy - 1);
  }
}

void GuiResumeCaret(int overlap) {
  if (suspended == 0) return;
  // Must be cleared before Show, which refuses to draw while it is set.
  suspended = 0;
  if (currentCursor != nullptr) currentCursor->Show(GuiPoint{currentCursor->x, currentCursor->y}, overlap, -1);
}
