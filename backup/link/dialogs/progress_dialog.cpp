#include "backup/link/dialogs/progress_dialog.h"

#include <algorithm>
#include <cstdint>

#include "platform/clock.h"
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
  {
    // The port starts an opened dialog with an empty bar: the next change
    // is shown whatever was shown before.
    std::lock_guard<std::mutex> lock(barMutex_);
    shownKey_ = -1;
  }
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
  Bar shown;
  {
    std::lock_guard<std::mutex> lock(barMutex_);
    // Both ends are kept as 16-bit values, as the bar keeps them.
    bar_.low = static_cast<std::uint16_t>(low & 0xFFFF);
    bar_.high = static_cast<std::uint16_t>(high & 0xFFFF);
    bar_.position = std::clamp(bar_.position, std::min(bar_.low, bar_.high), std::max(bar_.low, bar_.high));
    shownKey_ = shownKey();
    shownAtMs_ = platform::CurrentClock().NowMs();
    shown = bar_;
  }
  showBar(shown);
}

void ProgressDialog::SetStep(int step) {
  std::lock_guard<std::mutex> lock(barMutex_);
  bar_.step = step;
}

void ProgressDialog::StepIt() {
  Bar shown;
  {
    std::lock_guard<std::mutex> lock(barMutex_);
    bar_.position += bar_.step;
    // Past the end the bar starts again from the low end.
    if (bar_.position > bar_.high) bar_.position = bar_.low + (bar_.position - bar_.high);
    if (bar_.position < bar_.low) bar_.position = bar_.high - (bar_.low - bar_.position);
    const long long key = shownKey();
    if (key == shownKey_) return;
    const std::uint64_t now = platform::CurrentClock().NowMs();
    const bool jump = shownKey_ < 0 || key - shownKey_ >= kImmediatePercent || shownKey_ - key >= kImmediatePercent;
    if (!jump && bar_.position != bar_.high && now - shownAtMs_ < kRepaintIntervalMs) return;
    shownKey_ = key;
    shownAtMs_ = now;
    shown = bar_;
  }
  showBar(shown);
}

long long ProgressDialog::shownKey() const {
  const long long span = static_cast<long long>(bar_.high) - bar_.low;
  const long long done = static_cast<long long>(bar_.position) - bar_.low;
  return span == 0 ? bar_.position : done * 100 / span;
}

void ProgressDialog::showBar(const Bar& bar) {
  const platform::WindowHandle window = Window();
  if (window != platform::kNoWindow && !platform::OwnsWindow(window)) {
    // Posted with the bar as it stood, never sent: the transfer's thread
    // goes on at once instead of waiting for the dialog's thread to draw
    // it. Posts keep their order, so the shows arrive as they were made.
    const auto position = static_cast<std::uintptr_t>(static_cast<std::uint32_t>(bar.position));
    const auto ends = static_cast<std::intptr_t>((static_cast<std::uint32_t>(bar.low & 0xFFFF) << 16) |
                                                 static_cast<std::uint32_t>(bar.high & 0xFFFF));
    if (platform::PostToWindow(window, kShowBarMessage, position, ends)) return;
  }
  applyShowBar(bar);
}

void ProgressDialog::applyShowBar(const Bar& bar) {
  if (!IsOpen()) return;
  linkdialogs::CurrentDialogPort().ProgressChanged(bar.position, bar.low, bar.high);
}

std::intptr_t ProgressDialog::OnMessage(const platform::Message& message) {
  switch (message.code) {
    case kEndMessage:
      EndDialog(static_cast<int>(message.first));
      return 0;
    case kShowBarMessage: {
      Bar bar;
      bar.position = static_cast<std::int32_t>(static_cast<std::uint32_t>(message.first));
      bar.low = static_cast<int>((static_cast<std::uint32_t>(message.second) >> 16) & 0xFFFF);
      bar.high = static_cast<int>(static_cast<std::uint32_t>(message.second) & 0xFFFF);
      applyShowBar(bar);
      return 1;
    }
    default:
      return 0;
  }
}
