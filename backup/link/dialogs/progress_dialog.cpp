#include "backup/link/dialogs/progress_dialog.h"

#include <algorithm>

#include "platform/thread.h"
#include "platform/window.h"

ProgressDialog::ProgressDialog() : CalcTextDialog(linkdialogs::kProgressTemplate) {}

ProgressDialog::~ProgressDialog() { AfterClose(); }

linkdialogs::DialogView ProgressDialog::View() const {
  linkdialogs::DialogView view;
  view.kind = linkdialogs::DialogKind::kProgress;
  view.buttons = {{linkdialogs::kCancelButton, "Cancel"}};
  view.defaultButton = 0;  // nothing ends a progress dialog but its task
  return view;
}

int ProgressDialog::Run() { return CalcTextDialog::Run() == 1 ? 1 : 0; }

void ProgressDialog::OnInitDialog() {
  const platform::WindowHandle window = Window();
  Task task = task_;
  worker_ = std::make_unique<platform::Thread>(
      [task, window](platform::Thread&) -> std::uint32_t {
        if (task) task();
        // Ends a dialog the task left open; after the task's own end this
        // message finds the dialog gone or ended and changes nothing.
        platform::PostToWindow(window, kEndMessage, 2);
        return 0;
      },
      platform::ThreadStart::kSuspended);
  worker_->Resume();
}

void ProgressDialog::AfterClose() {
  if (!worker_) return;
  while (!worker_->Wait(1000)) {
  }
  worker_.reset();
}

void ProgressDialog::OnCancel() {
  if (cancelHandler_) cancelHandler_();
}

void ProgressDialog::PostEnd(int result) {
  const platform::WindowHandle window = Window();
  if (window != platform::kNoWindow) platform::PostToWindow(window, kEndMessage, static_cast<std::uintptr_t>(result));
}

void ProgressDialog::SetRange(int low, int high) {
  barCall(kRangeMessage, static_cast<std::uint32_t>(low & 0xFFFF) | static_cast<std::uint32_t>(high & 0xFFFF) << 16, 0);
}
void ProgressDialog::SetStep(int step) { barCall(kStepMessage, 0, step); }
void ProgressDialog::StepIt() { barCall(kStepItMessage, 0, 0); }

void ProgressDialog::barCall(std::uint32_t code, std::uintptr_t first, std::intptr_t second) {
  const platform::WindowHandle window = Window();
  if (window != platform::kNoWindow && !platform::OwnsWindow(window)) {
    bool delivered = false;
    platform::SendToWindow(window, code, first, second, &delivered);
    if (delivered) return;
  }
  applyBar(code, first, second);
}

void ProgressDialog::applyBar(std::uint32_t code, std::uintptr_t first, std::intptr_t second) {
  switch (code) {
    case kRangeMessage:
      // Both ends travel as 16-bit halves, as the bar keeps them.
      bar_.low = static_cast<std::uint16_t>(first & 0xFFFF);
      bar_.high = static_cast<std::uint16_t>((first >> 16) & 0xFFFF);
      bar_.position = std::clamp(bar_.position, std::min(bar_.low, bar_.high), std::max(bar_.low, bar_.high));
      break;
    case kStepMessage:
      bar_.step = static_cast<int>(second);
      return;  // nothing to show
    case kStepItMessage:
      bar_.position += bar_.step;
      // Past the end the bar starts again from the low end.
      if (bar_.position > bar_.high) bar_.position = bar_.low + (bar_.position - bar_.high);
      if (bar_.position < bar_.low) bar_.position = bar_.high - (bar_.low - bar_.position);
      break;
    default:
      return;
  }
  if (IsOpen()) linkdialogs::CurrentDialogPort().ProgressChanged(bar_.position, bar_.low, bar_.high);
}

std::intptr_t ProgressDialog::OnMessage(const platform::Message& message) {
  switch (message.code) {
    case kEndMessage:
      EndDialog(static_cast<int>(message.first));
      return 0;
    case kRangeMessage:
    case kStepMessage:
    case kStepItMessage:
      applyBar(message.code, message.first, message.second);
      return 1;
    default:
      return 0;
  }
}
