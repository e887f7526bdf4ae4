#pragma once
// InputStateWidget: an EditControl whose pointer, character and key
// commands go to a current input-state object, so that a control can
// change how it reacts (editing, selecting, dragging, inactive) by
// swapping one object. A pending state, set while a state handles an
// event, becomes current before the next dispatch, so a state never
// deletes itself while it runs. Pointer commands carry the client point
// in their extra bytes (PointOf). The widget owns both states. One thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "backup/framework/editing/editing_widget.h"

class InputStateWidget;

class InputState {
 public:
  virtual ~InputState() = default;
  virtual std::int16_t Kind() const { return 0; }
  void SetOwner(InputStateWidget* owner) { owner_ = owner; }
  InputStateWidget* Owner() const { return owner_; }
  virtual void OnPress(EditCommand& event) { (void)event; }
  virtual void OnRelease(EditCommand& event) { (void)event; }
  virtual void OnMove(EditCommand& event) { (void)event; }
  virtual int OnChar(EditCommand& event) {
    (void)event;
    return 0;
  }
  virtual int OnKey(EditCommand& event) {
    (void)event;
    return 0;
  }
  virtual void OnHide() {}
  // A new state of the same kind (owner not set); null when memory is short.
  virtual InputState* Clone() const = 0;

 private:
  InputStateWidget* owner_ = nullptr;
};

class InputStateWidget : public EditControl {
 public:
  static constexpr std::int32_t kPress = EditCommand::kCommand1;
  static constexpr std::int32_t kRelease = EditCommand::kCommand2;
  static constexpr std::int32_t kMove = EditCommand::kCommand3;

  InputStateWidget(const Rect& bounds, std::uint16_t style) : EditControl(bounds, style) {}
  ~InputStateWidget() override;

  // Deletes the old current state, installs this one (owned) and drops a
  // pending one.
  void SetState(InputState* state);
  // Replaces the pending state (owned).
  void SetPendingState(InputState* state);
  // Makes a pending state current.
  void PromotePending();
  InputState* CurrentState() const { return current_; }

  // The pending state first becomes current.
  int DoCommand(EditCommand& command) override;
  void OnCommand1(EditCommand& command) override;
  void OnCommand2(EditCommand& command) override;
  void OnCommand3(EditCommand& command) override;
  int OnCharacter(EditCommand& command) override;
  int OnSpecialKey(EditCommand& command) override;

  void PointerDown(GuiPoint point) override;
  void PointerUp(GuiPoint point) override;
  void PointerMove(GuiPoint point) override;

  static EditCommand PointerCommand(std::int32_t kind, GuiPoint point);
  static GuiPoint PointOf(const EditCommand& command);

 private:
  // Deletes a state that stopped being current, or keeps it until the
  // outermost command returns when one is running: a state's handler may
  // send the control another command, which promotes a pending state while
  // the first handler is still on the stack.
  void Retire(InputState* state);

  InputState* current_ = nullptr;
  InputState* pending_ = nullptr;
  int running_ = 0;
  std::vector<std::unique_ptr<InputState>> retired_;
};
