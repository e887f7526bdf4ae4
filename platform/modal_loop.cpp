#include "platform/modal_loop.h"

#include "platform/clock.h"
#include "platform/message_queue.h"
#include "platform/window.h"
#include "platform/window_registry.h"

namespace platform {

ModalLoop::ModalLoop() : queue_(ThisThreadQueue()) {}

ModalLoop::~ModalLoop() = default;

std::intptr_t ModalLoop::Run() {
  Message message;
  while (!ended_.load()) {
    if (TakeMessage(message, kInfinite) == QueueResult::kQuit) {
      quitSeen_ = true;
      // The loop around this one must see the quit as well.
      PostQuit(static_cast<int>(static_cast<std::intptr_t>(message.first)));
      return ended_.load() ? result_.load() : 0;
    }
    Dispatch(message);
  }
  return result_.load();
}

void ModalLoop::End(std::intptr_t result) {
  if (claimed_.exchange(true)) return;
  result_.store(result);
  ended_.store(true);
  // Wakes the loop's thread if it waits for a message; harmless otherwise.
  Message wake;
  wake.code = kMsgNull;
  PostToQueue(*queue_, wake);
}

}  // namespace platform
