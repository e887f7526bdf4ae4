#pragma once
// The input states of a math edit: editing (caret, typing, pressing and
// dragging a selection), selection (keys grow or collapse the selection)
// and inactive (without the focus). States change through the widget's
// pending state, so a state never deletes itself while it runs.
#include "backup/framework/editing/input_state_widget.h"

class MathEdit;

class MathEditEditingState : public InputState {
 public:
  static constexpr std::int16_t kKind = 0;
  std::int16_t Kind() const override { return kKind; }
  void OnPress(EditCommand& event) override;
  void OnRelease(EditCommand& event) override;
  void OnMove(EditCommand& event) override;
  int OnChar(EditCommand& event) override;
  int OnKey(EditCommand& event) override;
  InputState* Clone() const override;
  bool pressed = false;

 protected:
  MathEdit* Edit() const;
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

class MathEditInactiveState : public InputState {
 public:
  static constexpr std::int16_t kKind = 3;
  std::int16_t Kind() const override { return kKind; }
  InputState* Clone() const override;
};
