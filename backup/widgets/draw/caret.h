#pragma once
// The text caret: one blinking bar for the whole screen, shared by every
// text entry widget. The widget with the input focus places it on itself;
// it then blinks on a GUI timer, saving the pixels under the bar before
// drawing it and putting them back when it goes. A scrolling window takes
// it off the screen and brings it back moved.
//
// GUI thread only.
#include <cstdint>

#include "backup/widgets/color_set.h"
#include "backup/widgets/draw/screen.h"
#include "backup/widgets/rect.h"
#include "backup/widgets/widget.h"

// What a text widget hands to TextCursor::Place.
struct CaretPlacement {
  std::int16_t height = 8;
  std::uint8_t reserved[6] = {};  // kept, never read
  Rect margins{0, 0, 0, 0};       // left, top, right, bottom insets of the owner's clip
};

class TextCursor {
 public:
  static constexpr std::int16_t kTimerId = -99;

  // Blink phases.
  static constexpr std::int32_t kRemoved = 0;
  static constexpr std::int32_t kOff = 1;
  static constexpr std::int32_t kDrawn = 2;
  static constexpr std::int32_t kStopped = 3;

  virtual ~TextCursor() = default;
  // Records the owner and the shape, starts the blink timer; draws nothing.
  virtual void Place(Widget* owner, std::uint32_t shape, const CaretPlacement& block);
  // Puts the bar at the point (its top one row below): 1 when drawn.
  virtual int Show(GuiPoint point, int overlap, int height) = 0;
  virtual void Hide() = 0;
  // 1, 2, or -1 for any other shape.
  virtual int Shape() const;
  virtual std::int16_t Height() const { return placement.height; }
  virtual void Stop() = 0;
  virtual void DrawBar() = 0;
  virtual void RestoreUnder() = 0;
  virtual void Toggle() = 0;

  std::uint32_t shown = 0;
  std::uint32_t timerRunning = 0;
  ColorSet colours{1, 0, 0};
  std::int16_t x = 0, y = 0;
  std::int16_t x2 = 0, y2 = 0;
  std::uint32_t shape = 2;
  std::uint32_t enabled = 0;
  Rect bar{};
  std::uint32_t captured = 0;
  Rect captureArea{};
  ScreenCapture capture;
  std::int16_t timerId = kTimerId;
  CaretPlacement placement;
  std::int32_t blinkPhase = kStopped;

 protected:
  // The widget whose timer blinks the caret.
  virtual Widget* TimerWidget() = 0;
};

class Caret;

// The cursor of the shared caret.
class CaretCursor final : public TextCursor {
 public:
  explicit CaretCursor(Caret* caret) : caret_(caret) {}
  int Show(GuiPoint point, int overlap, int height) override;
  void Hide() override;
  void Stop() override;
  void DrawBar() override;
  void RestoreUnder() override;
  void Toggle() override;

 protected:
  Widget* TimerWidget() override;

 private:
  Caret* caret_;
};

class Caret : public Widget {
 public:
  Caret();
  ~Caret() override;
  std::uint16_t Message(GuiMessage& message) override;
  // 1 when the Rect overlaps the bar the caret would have at the point.
  virtual int HitsRect(const Rect& rect, GuiPoint point);
  // Drops the saved pixels without putting them back (the owner's text
  // was replaced under the bar).
  virtual void Forget();
  // Brings the visible phase (0 off, 1 drawn) to the wanted one; answers
  // the phase before, -1 when the caret is not shown.
  int SetBlinkPhase(int wanted);

  CaretCursor& Cursor() { return cursor_; }

 private:
  CaretCursor cursor_;
};

// The shared caret and its users.
void GuiAddCaretUser();
void GuiReleaseCaret();
Caret* GuiAcquireCaret();
int GuiCaretExists();
void GuiDestroyCaret();
std::uint32_t GuiCaretUseCount();
// The cursor last placed (null when none or destroyed).
TextCursor* GuiCurrentCursor();

int GuiIsCaretOwner(const Widget* widget);
int GuiCaretWithin(const Widget* widget);

// Scrolling windows take the caret off the screen and bring it back moved.
void GuiSuspendCaret();
void GuiMoveSuspendedCaret(int dx, int dy);
void GuiResumeCaret(int overlap);
