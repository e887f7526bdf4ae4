/*
 * Stands in for a person and a screen: display calls only append to or overwrite a recorded state,
 * and Press and Answer turn the test's wishes into input for the handler. Every access to the
 * state takes the mutex, which is not recursive, so input is delivered after it is released. The
 * handler runs on the thread that called Press, Answer or ShowBox.
 */
#include "platform/ui_scripted.h"

namespace platform {

void UiScripted::SetInputHandler(InputHandler handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

void UiScripted::SetTitle(const std::string& title) {
  std::lock_guard lock(mutex_);
  state_.title = title;
}

void UiScripted::ShowPage(const UiPageView& page) {
  std::lock_guard lock(mutex_);
  // Only the name is kept; the texts and flags of the page are not recorded.
  state_.pages.push_back(page.name);
}

void UiScripted::SetWizardButtons(unsigned mask) {
  std::lock_guard lock(mutex_);
  state_.buttons = mask;
}

void UiScripted::EnableCancel(bool enabled) {
  std::lock_guard lock(mutex_);
  state_.cancelEnabled = enabled;
}

void UiScripted::SetStatusText(const std::string& text) {
  std::lock_guard lock(mutex_);
  state_.statusTexts.push_back(text);
}

void UiScripted::SetProgress(int position, int high) {
  std::lock_guard lock(mutex_);
  state_.progress.push_back(position);
  state_.progressHigh = high;
}

void UiScripted::SetAnimation(const std::string& file, bool playing) {
  std::lock_guard lock(mutex_);
  state_.animationFile = file;
  state_.animationPlaying = playing;
}

void UiScripted::ShowBox(const UiBox& box) {
  std::optional<UiAnswer> answer;
  {
    std::lock_guard lock(mutex_);
    state_.boxes.push_back(box);
    // The box counts as open even when an answer is queued, because Answer refuses to act without
    // an open box.
    state_.boxOpen = true;
    if (!queued_.empty()) {
      answer = queued_.front();
      queued_.pop_front();
    }
  }
  // Outside the block, since Answer takes the same mutex. The handler thus hears the answer before
  // ShowBox returns.
  if (answer) Answer(*answer);
}

void UiScripted::Close() {
  std::lock_guard lock(mutex_);
  state_.closed = true;
}

bool UiScripted::Press(UiButton button) {
  {
    std::lock_guard lock(mutex_);
    if (state_.closed || state_.boxOpen) return false;
    bool enabled = false;
    switch (button) {
      case UiButton::kBack: enabled = state_.buttons & kUiBackButton; break;
      // With buttons at 3 (Back and Next), Next gives 3 & 2 = 2 and is enabled, while Finish gives
      // 3 & 4 = 0 and is refused.
      case UiButton::kNext: enabled = state_.buttons & kUiNextButton; break;
      case UiButton::kFinish: enabled = state_.buttons & kUiFinishButton; break;
      case UiButton::kCancel: enabled = state_.cancelEnabled; break;
    }
    if (!enabled) return false;
  }
  UiInput input;
  input.kind = UiInput::Kind::kButton;
  input.button = button;
  Deliver(input);
  return true;
}

bool UiScripted::Answer(UiAnswer answer) {
  {
    std::lock_guard lock(mutex_);
    if (!state_.boxOpen) return false;
    // Cleared before the delivery, so that a handler which puts up the next box does not have it
    // marked closed afterwards.
    state_.boxOpen = false;
  }
  UiInput input;
  input.kind = UiInput::Kind::kAnswer;
  input.answer = answer;
  Deliver(input);
  return true;
}

void UiScripted::QueueAnswer(UiAnswer answer) {
  std::lock_guard lock(mutex_);
  // Taken only by a later ShowBox; a box that is already open needs Answer.
  queued_.push_back(answer);
}

void UiScripted::Deliver(const UiInput& input) {
  InputHandler handler;
  {
    std::lock_guard lock(mutex_);
    // A copy, so the handler can call back into this port or be replaced while it runs.
    handler = handler_;
  }
  if (handler) handler(input);
}

UiScripted::Snapshot UiScripted::State() const {
  std::lock_guard lock(mutex_);
  // Returned by value: the test can examine it while the wizard goes on recording.
  return state_;
}

std::string UiScripted::CurrentPage() const {
  std::lock_guard lock(mutex_);
  return state_.pages.empty() ? std::string() : state_.pages.back();
}

std::string UiScripted::LastStatus() const {
  std::lock_guard lock(mutex_);
  return state_.statusTexts.empty() ? std::string() : state_.statusTexts.back();
}

std::optional<UiBox> UiScripted::LastBox() const {
  std::lock_guard lock(mutex_);
  if (state_.boxes.empty()) return std::nullopt;
  return state_.boxes.back();
}

}  // namespace platform
