#pragma once
// Windows: a handle bound to a window procedure and to the thread that
// created it, whose message queue receives what is posted to the window.
// Posting works from any thread and any module (one window table per
// process, in libplatform.so); sending runs the procedure on the owning
// thread while the sender waits.
//
// A sender that waits still runs what other threads send to it, so two
// threads that send to each other do not deadlock. A send to a window that
// is removed, or whose thread ends, before it runs, returns at once as not
// delivered. When a thread ends, its windows, timers and queued messages go
// with it.
#include <cstdint>

#include "platform/message.h"

namespace platform {

// Creates a window owned by the calling thread.
WindowHandle OpenWindow(WindowProc proc);

// Replaces a window's procedure (any thread). False for no such window.
bool SetWindowProc(WindowHandle window, WindowProc proc);

// Removes a window: its procedure gets kMsgRemove first (it may still
// stop its timers then), then the window, its timers and its queued
// messages are gone. Only the owning thread may remove a window; false
// otherwise or for no such window.
bool RemoveWindow(WindowHandle window);

// True while the window exists.
bool WindowExists(WindowHandle window);

// True when the calling thread owns the window.
bool OwnsWindow(WindowHandle window);

// Queues a message for the window; never waits. False when there is no
// such window (then the message went nowhere: a caller that handed over
// memory with it still owns that memory).
bool PostToWindow(WindowHandle window, std::uint32_t code, std::uintptr_t first = 0,
                  std::intptr_t second = 0);

// Runs the window's procedure with the message on the owning thread and
// returns its result; from another thread, waits until the owner takes the
// message from its queue (in a get, peek or loop). 0 when the window does
// not exist or goes away first; `delivered` (optional) tells which.
std::intptr_t SendToWindow(WindowHandle window, std::uint32_t code, std::uintptr_t first = 0,
                           std::intptr_t second = 0, bool* delivered = nullptr);

// Runs the procedure of the message's window on the calling thread and
// returns its result; 0 for thread messages and windows that no longer
// exist.
std::intptr_t Dispatch(const Message& message);

}  // namespace platform
