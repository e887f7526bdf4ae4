#pragma once
// Window timers: after each interval the window's thread takes a kMsgTimer
// message (first = the timer id) from its queue. Time runs on the current
// clock, so a test's ManualClock drives them.
//
// At most one tick of a timer waits at a time: a thread that falls behind
// gets one message, and the next interval counts from when that message
// was taken. Timers go with their window.
#include <cstdint>

#include "platform/message.h"

namespace platform {

// Starts the timer `timerId` of the window, or restarts it with a new
// interval (an interval of 0 counts as 1 ms). Any thread. False when the
// window does not exist.
bool StartTimer(WindowHandle window, std::uint32_t timerId, std::uint32_t intervalMs);

// Stops the timer; a tick not yet taken is dropped. False when there was no
// such timer.
bool StopTimer(WindowHandle window, std::uint32_t timerId);

}  // namespace platform
