#include "backup/shell/shell_pump.h"

#include "platform/message_queue.h"
#include "platform/window.h"

namespace {

int pumpEnabled = 1;
int inPump = 0;
shell::GuiMessagePush guiPush = nullptr;

}  // namespace

namespace shell {

void SetGuiMessagePush(GuiMessagePush push) { guiPush = push; }

}  // namespace shell

int ShellPumpOne() {
  platform::Message message;
  if (platform::TakeMessage(message) == platform::QueueResult::kQuit) {
    ShellQuit();
    // Taking the quit message here must not keep it from the loop that
    // runs this thread: that loop would never end.
    platform::PostQuit(static_cast<int>(static_cast<std::intptr_t>(message.first)));
    return 0;
  }
  platform::Dispatch(message);
  return 1;
}

int ShellPumpPending() {
  platform::Message message;
  while (platform::PeekQueue(message, false)) {
    if (ShellPumpOne() == 0) return 0;
  }
  return 1;
}

int ShellPumpOnce() {
  inPump = 1;
  const int result = ShellPumpOne();
  inPump = 0;
  return result;
}

int ShellIsPumping() { return inPump; }

void ShellQuit() {
  // The quit message is posted again after each pump that meets it, so
  // later pumps meet it too; the widget kit needs to hear it once.
  if (pumpEnabled != 0 && guiPush != nullptr) guiPush(shell::kGuiQuitMessage);
  pumpEnabled = 0;
}

void ShellSetPumpEnabled(int flag) { pumpEnabled = flag; }

int ShellPumpEnabled() { return pumpEnabled; }
