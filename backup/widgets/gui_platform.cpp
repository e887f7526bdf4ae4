/*
 * Supplies the kit's millisecond clock and ticks the message queue from a platform timer.
 * GuiTickTimer opens its own window, whose handler counts every timer message, even while no queue
 * exists to tick.
 */
#include "backup/widgets/gui_platform.h"

#include "backup/widgets/message_queue.h"
#include "platform/clock.h"
#include "platform/timer.h"
#include "platform/window.h"

namespace {

GuiTickSource tickSource = nullptr;
constexpr std::uint32_t kTimerId = 1;

}  // namespace

std::uint32_t GuiTickCount() { return tickSource != nullptr ? tickSource() : platform::TickCountMs(); }

void GuiSetTickSource(GuiTickSource source) { tickSource = source; }

GuiTickTimer::GuiTickTimer(std::uint32_t periodMs) {
  window_ = platform::OpenWindow([this](const platform::Message& message) -> std::intptr_t {
    if (message.code == platform::kMsgTimer) {
      ++ticks_;
      if (MessageQueue* queue = GuiGetMessageQueue()) queue->Tick();
    }
    return 0;
  });
  if (window_ == platform::kNoWindow) return;
  // A timer that fails to start takes its window with it, so Running() is false and the destructor
  // has nothing to undo.
  if (!platform::StartTimer(window_, kTimerId, periodMs)) {
    platform::RemoveWindow(window_);
    window_ = platform::kNoWindow;
  }
}

GuiTickTimer::~GuiTickTimer() {
  if (window_ == platform::kNoWindow) return;
  platform::StopTimer(window_, kTimerId);
  platform::RemoveWindow(window_);
}
