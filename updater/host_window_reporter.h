#pragma once
// Reports of the engine posted to the host window. A file text travels in
// a 256-byte local-memory block that the receiving window owns; when the
// post finds no window, the block is freed here so nothing leaks.
#include <atomic>

#include "platform/message.h"
#include "updater/update_reporter.h"

namespace kestrel {

class HostWindowReporter final : public UpdateReporter {
 public:
  void setWindow(platform::WindowHandle window) { window_ = window; }
  platform::WindowHandle window() const { return window_; }
  void post(unsigned message, uintptr_t wParam, intptr_t lParam) override;
  void postFileText(const std::string& text) override;

 private:
  std::atomic<platform::WindowHandle> window_{platform::kNoWindow};
};

}  // namespace kestrel
