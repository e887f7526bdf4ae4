/*
 * Puts messages on the widget kit's queue, which is looked up afresh for each push; one variant
 * first checks that the shell is pumping.
 */
#include "backup/link/desktop/gui_push.h"

#include "backup/shell/shell_pump.h"
#include "backup/widgets/message_queue.h"

namespace desktop {

bool PushAlways(const GuiMessage& message) {
  MessageQueue* queue = GuiGetMessageQueue();
  if (queue == nullptr) return false;
  queue->Push(message);
  return true;
}

bool PushWhilePumping(const GuiMessage& message) {
  if (ShellIsPumping() == 0) return false;
  return PushAlways(message);
}

GuiMessage TypeMessage(std::uint16_t type) {
  GuiMessage message;
  message.type = type;
  return message;
}

}  // namespace desktop
