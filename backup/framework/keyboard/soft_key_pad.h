#pragma once
// The base of every soft-keyboard page: a window of keys that never takes
// the focus (nothing on a page takes it away from the input target), with
// the shift and alpha flags its key grids and shifted keys read, a layout
// cursor used while a page places its keys, and panels: groups of keys that
// share one area and are shown one group at a time.
// One thread (the GUI thread).
#include <cstdint>
#include <vector>

#include "backup/widgets/window.h"

class SoftKeyPad : public Window {
 public:
  static constexpr std::uint16_t kStyle = 0x21;
  static constexpr std::uint16_t kNoBackground = 0x0001;

  explicit SoftKeyPad(const Rect& bounds);
  ~SoftKeyPad() override;

  void Draw() override;
  void Add(Widget* child, int draw) override;
  void AddToEnd(Widget* child, int draw) override;
  // Runs after every key of a grid or shifted key; the base does nothing.
  virtual void AfterKey() {}

  std::uint8_t ShiftState() const { return shift_; }
  std::uint8_t AlphaState() const { return alpha_; }
  void SetShiftState(bool on) { shift_ = on ? 1 : 0; }
  void SetAlphaState(bool on) { alpha_ = on ? 1 : 0; }
  void ToggleShift();
  void ToggleAlpha();
  // Invalidates the page and draws it (after a modifier changed).
  void Repaint();

  std::uint16_t PadFlags() const { return padFlags_; }
  void SetPadFlags(std::uint16_t flags) { padFlags_ = flags; }

  // The client narrowed by one pixel on the left and on the right.
  Rect Inner() const;

  void SetCursor(const Rect& rect) { cursor_ = rect; }
  const Rect& Cursor() const { return cursor_; }
  void CursorRight();
  void CursorDown();
  // Moves and resizes the widget to start at the cursor's corner; the
  // cursor becomes its rectangle.
  void PlaceAtCursor(Widget* widget);

 private:
  Rect cursor_{0, 0, 0, 0};
  std::uint16_t padFlags_ = 0;
  std::uint8_t shift_ = 0;
  std::uint8_t alpha_ = 0;
};

// A page with modifiers: hiding it clears shift; on this page shift is
// one-shot (cleared after the next key).
class SoftKeyPage : public SoftKeyPad {
 public:
  explicit SoftKeyPage(const Rect& bounds) : SoftKeyPad(bounds) {}
  std::uint16_t Message(GuiMessage& message) override;
  void AfterKey() override;
};

// Widgets shown and hidden together on one page. While hidden the members
// are not the page's children, so the panel deletes them itself.
class SoftKeyPanel {
 public:
  explicit SoftKeyPanel(SoftKeyPad* page) : page_(page) {}
  virtual ~SoftKeyPanel();
  SoftKeyPanel(const SoftKeyPanel&) = delete;
  SoftKeyPanel& operator=(const SoftKeyPanel&) = delete;

  virtual void Show(int toEnd, int draw);
  virtual void Hide(int draw);
  void Add(Widget* widget);
  // Only while hidden: members follow the page when it moves.
  void MoveBy(int dx, int dy);
  bool Shown() const { return shown_ != 0; }
  const std::vector<Widget*>& Members() const { return members_; }

 private:
  SoftKeyPad* page_;
  std::vector<Widget*> members_;  // newest first
  std::uint8_t shown_ = 0;
};
