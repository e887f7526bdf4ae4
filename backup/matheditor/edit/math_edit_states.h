#pragma once
// The input states of a math edit: editing (caret, typing, pressing and
// dragging a selection), selection (keys grow or collapse the selection)
// and inactive (without the focus). States change through the widget's
// pending state, so a state never deletes itself while it runs.
#include "backup/framework/editing/input_state_widget.h"

class ClipHolder;
class MathEdit;

// The states of a math edit add the pointer entering and leaving it and
// the drag data a drag source provides.
class MathEditInputState : public InputState {
 public:
  virtual void OnPointerEnter(EditCommand& event) { (void)event; }
  virtual void OnPointerLeave(EditCommand& event) { (void)event; }
  virtual void ProvideDragData(ClipHolder* holder) { (void)holder; }

 protected:
  MathEdit* Edit() const;
};

class MathEditEditingState : public MathEditInputState {
 public:
  static constexpr std::int16_t kKind = 0;
  std::int16_t Kind() const override { return kKind; }
  void OnPress(EditCommand& event) override;
  void OnRelease(EditCommand& event) override;
  void OnMove(EditCommand& event) override;
  int OnChar(EditCommand& event) override;
  int OnKey(EditCommand& event) override;
  void OnPointerEnter(EditCommand& event) override;
  void OnPointerLeave(EditCommand& event) override;
  InputState* Clone() const override;
  bool pressed = false;
};

class MathEditSelectionState : public MathEditEditingState {
 public:
  static constexpr std::int16_t kKind = 1;
  std::int16_t Kind() const override { return kKind; }
  void OnPress(EditCommand& event) override;
  void OnRelease(EditCommand& event) override;
  void OnMove(EditCommand& event) override;
  int OnChar(EditCommand& event) override;
  int OnKey(EditCommand& event) override;
  InputState* Clone() const override;

 private:
  // Without a selection left, editing comes back.
  void Settle(bool pressedNow);
};

// A press inside the selection starts a drag: the caret follows the
// pointer, and the release drops the selection there (moving it) or, inside
// the selection itself, only clears it.
class MathEditDragSourceState : public MathEditInputState {
 public:
  static constexpr std::int16_t kKind = 2;
  std::int16_t Kind() const override { return kKind; }
  void OnRelease(EditCommand& event) override;
  void OnMove(EditCommand& event) override;
  void OnPointerLeave(EditCommand& event) override;
  void ProvideDragData(ClipHolder* holder) override;
  InputState* Clone() const override;
};

// Without the focus the control is a drop target: a drag that enters it
// with data it can take is followed by the caret and dropped on release.
class MathEditInactiveState : public MathEditInputState {
 public:
  static constexpr std::int16_t kKind = 3;
  std::int16_t Kind() const override { return kKind; }
  void OnRelease(EditCommand& event) override;
  void OnMove(EditCommand& event) override;
  void OnPointerEnter(EditCommand& event) override;
  void OnPointerLeave(EditCommand& event) override;
  InputState* Clone() const override;
  bool dragOver = false;
};
