#pragma once
// The message pump of the thread that runs the calculator code: long
// computations keep that thread's window messages flowing through it, and
// the widget kit waits for input in it. When the thread is told to quit
// inside a pump, the calculator side is ended: the widget kit gets its quit
// message (type 44) and pumping is switched off, so that every later break
// check breaks the running computation.
//
// Everything here runs on that one thread; nothing is thread-safe.
#include <cstdint>

namespace shell {

// Where ShellQuit's message goes: the widget kit's message queue, which
// sets this hook when it starts. Until then (and when it is null) the
// message is dropped: there is no queue to take it.
using GuiMessagePush = void (*)(std::uint16_t type);
void SetGuiMessagePush(GuiMessagePush push);

constexpr std::uint16_t kGuiQuitMessage = 44;

}  // namespace shell

// Takes one message (waiting for it) and dispatches it. 0 when it was the
// quit message: then ShellQuit has run and the quit message is posted
// again, so that the thread's own loop ends as well. Else 1.
int ShellPumpOne();

// Pumps while messages are waiting; 0 as soon as a pump meets the quit
// message, 1 when the queue is empty. Never waits.
int ShellPumpPending();

// ShellPumpOne with the in-pump flag set around it: the widget kit's wait
// for its next input.
int ShellPumpOnce();

// 1 while ShellPumpOnce runs (the calculator side waits for input).
int ShellIsPumping();

// Pushes the widget kit's quit message (once: only while pumping is still
// enabled) and switches pumping off.
void ShellQuit();

// The pump-enabled flag: starts at 1; while 0 every break check in a busy
// period reports a break.
void ShellSetPumpEnabled(int flag);
int ShellPumpEnabled();
