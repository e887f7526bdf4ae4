#pragma once
// Pushing the front end's messages onto the widget kit's queue. Input is
// pushed only while the calculator side waits in its pump, so that it
// never starts a second computation from inside a running one. Without a
// queue (the widget kit not started) every push is dropped.
#include "backup/widgets/gui_message.h"

namespace desktop {

// Pushes the message; false when there is no queue.
bool PushAlways(const GuiMessage& message);
// Pushes the message while the calculator side waits for input; false
// (nothing pushed) otherwise.
bool PushWhilePumping(const GuiMessage& message);

GuiMessage TypeMessage(std::uint16_t type);

}  // namespace desktop
