// InputStateWidget: current and pending states, and the forwarding.
#include "backup/framework/editing/input_state_widget.h"

#include <cstring>

// Forwards pointer, character and key commands to the current state and drops them when there is
// none. The pointer hooks pack their point into an EditCommand and call DoCommand, whose base
// dispatcher calls the handlers that forward to the state. A state replaced while running_ is
// above 0 waits in retired_, because its handler may still be on the stack.
InputStateWidget::~InputStateWidget() {
  delete current_;
  delete pending_;
}

void InputStateWidget::Retire(InputState* state) {
  if (state == nullptr) return;
  if (running_ == 0) {
    delete state;
    return;
  }
  retired_.emplace_back(state);
}

void InputStateWidget::SetState(InputState* state) {
  Retire(current_);
  current_ = state;
  if (current_ != nullptr) current_->SetOwner(this);
  // A pending state has not yet handled a command, so it needs no Retire.
  delete pending_;
  pending_ = nullptr;
}

void InputStateWidget::SetPendingState(InputState* state) {
  delete pending_;
  pending_ = state;
  if (pending_ != nullptr) pending_->SetOwner(this);
}

void InputStateWidget::PromotePending() {
  if (pending_ == nullptr) return;
  Retire(current_);
  current_ = pending_;
  pending_ = nullptr;
}

int InputStateWidget::DoCommand(EditCommand& command) {
  // Promotion comes before the count goes up: an outermost command deletes the old state at once,
  // while a nested one finds running_ at 1 or more and parks it in retired_.
  PromotePending();
  ++running_;
  const int result = EditControl::DoCommand(command);
  if (--running_ == 0) retired_.clear();
  return result;
}

void InputStateWidget::OnCommand1(EditCommand& c) {
  if (current_ != nullptr) current_->OnPress(c);
}

void InputStateWidget::OnCommand2(EditCommand& c) {
  if (current_ != nullptr) current_->OnRelease(c);
}

void InputStateWidget::OnCommand3(EditCommand& c) {
  if (current_ != nullptr) current_->OnMove(c);
}

int InputStateWidget::OnCharacter(EditCommand& c) { return current_ != nullptr ? current_->OnChar(c) : 0; }

int InputStateWidget::OnSpecialKey(EditCommand& c) { return current_ != nullptr ? current_->OnKey(c) : 0; }

EditCommand InputStateWidget::PointerCommand(std::int32_t kind, GuiPoint point) {
  EditCommand c(kind, 0);
  // Bytes 0 and 1 hold x, bytes 2 and 3 hold y; PointOf must read the same layout.
  std::memcpy(c.extra, &point.x, 2);
  std::memcpy(c.extra + 2, &point.y, 2);
  return c;
}

GuiPoint InputStateWidget::PointOf(const EditCommand& c) {
  GuiPoint p{};
  std::memcpy(&p.x, c.extra, 2);
  std::memcpy(&p.y, c.extra + 2, 2);
  return p;
}

void InputStateWidget::PointerDown(GuiPoint p) {
  EditCommand c = PointerCommand(kPress, p);
  DoCommand(c);
}

void InputStateWidget::PointerUp(GuiPoint p) {
  EditCommand c = PointerCommand(kRelease, p);
  DoCommand(c);
}

void InputStateWidget::PointerMove(GuiPoint p) {
  EditCommand c = PointerCommand(kMove, p);
  DoCommand(c);
}
