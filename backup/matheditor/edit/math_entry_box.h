#pragma once
// Hosts that give a MathEdit (which sizes itself to its expression) a
// fixed viewport: they forward pointer and focus to it and move it so that
// the caret or the selection end stays visible. MathEditFrame is the
// viewport, MathEditBox creates and owns its edit, and MathEntryBox is the
// one-line entry field with left and right scroll arrows (ids 401 and 402)
// shown while the expression reaches past the viewport's edges. One thread.
#include <cstdint>

#include "backup/framework/editing/editing_widget.h"

class BitmapButton;
class MathEdit;

// How far an edit must move so that the screen rectangle r shows inside
// the client c: to the middle of it, or (exact) by just enough, never
// moving the edit's edges e inside the client's.
GuiPoint MathScrollOffset(const Rect& r, const Rect& c, const Rect& e, bool exact);

class MathEditFrame : public FrameBox {
 public:
  static constexpr std::uint8_t kTypeCode = 82;
  MathEditFrame(const Rect& bounds, std::uint16_t frameFlags);

  std::uint16_t Message(GuiMessage& message) override;
  // Keys the hosted edit forwards (a move past its ends) go on to the
  // host's parent, so a form or an editor line can move between fields.
  void Key(GuiMessage& message) override { Widget::Message(message); }

  virtual MathEdit* Edit() const = 0;
  // Null removes (without deleting) the hosted edit; otherwise the old one
  // is removed and deleted and this one hosted.
  virtual void SetEdit(MathEdit* edit) = 0;
  // Takes the other edit's content, cursor and selection (a private copy),
  // its bounds and its read-only mode into the hosted edit.
  virtual void CopyStateFrom(MathEdit& other);

  // Moves the edit so that the screen rectangle shows: to the middle of the
  // viewport, or (exact) by just enough; never leaving empty space where
  // the expression continues.
  void ScrollToShow(const Rect& r, bool exact);
  void ShowPoint(GuiPoint p, bool exact);
  // True when the caret lay outside and the edit was moved.
  bool KeepCaretVisible(bool exact);
};

class MathEditBox : public MathEditFrame {
 public:
  MathEditBox(GuiPoint topLeft, GuiPoint bottomRight, std::uint16_t id, std::uint16_t frameFlags, bool readOnly,
              std::int16_t nodeLimit, std::int16_t charLimit);
  MathEdit* Edit() const override { return edit_; }
  void SetEdit(MathEdit* edit) override;

 private:
  MathEdit* edit_ = nullptr;
};

class MathEntryBox : public MathEditBox {
 public:
  static constexpr std::uint16_t kLeftArrowId = 401;
  static constexpr std::uint16_t kRightArrowId = 402;
  // Alignment 0 left, 1 right.
  MathEntryBox(GuiPoint topLeft, GuiPoint bottomRight, int alignment, std::uint16_t id, std::uint16_t frameFlags,
               bool readOnly, std::int16_t nodeLimit, std::int16_t charLimit);
  ~MathEntryBox() override;

  std::uint16_t Message(GuiMessage& message) override;
  void Resize(const Rect& bounds) override;
  void CopyStateFrom(MathEdit& other) override;

  void FitToContent();
  void UpdateArrows();
  void ScrollBy(int dx);
  // Dragging the pointer across the box scrolls the expression (the edit
  // takes no pointer input meanwhile).
  void EnableDragScroll();
  void DisableDragScroll();
  void DragScroll(int x);
  bool LeftArrowShown() const { return leftArrow_ != nullptr; }
  bool RightArrowShown() const { return rightArrow_ != nullptr; }

 private:
  bool Align();
  void MoveEdit(int dx);
  // The client's edges follow the shown arrows.
  void ApplyArrowEdges();
  void Redraw();

  BitmapButton* rightArrow_ = nullptr;
  BitmapButton* leftArrow_ = nullptr;
  std::int16_t leftLimit_;
  std::int16_t rightLimit_;
  std::int16_t anchoredRight_ = 0;
  std::int16_t dragX_ = 0;
  std::uint8_t flags_ = 0;
};
