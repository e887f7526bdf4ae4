#pragma once
// Window handles and messages: the vocabulary of the window and message
// queue layer (window.h, message_queue.h, timer.h, modal_loop.h).
#include <cstdint>
#include <functional>

namespace platform {

// A window: a number that names a window procedure and the thread that owns
// it. 0 is no window. Handles are never reused within a process.
using WindowHandle = std::uintptr_t;
inline constexpr WindowHandle kNoWindow = 0;

struct Message {
  WindowHandle window = kNoWindow;  // kNoWindow: a message to the thread itself
  std::uint32_t code = 0;
  std::uintptr_t first = 0;   // first parameter
  std::intptr_t second = 0;   // second parameter
  std::uint64_t timeMs = 0;   // current clock when queued
};

// Codes that the layer itself produces. Codes from kMsgFirstUser up are free
// for the modules (the updater's reports 0x600 to 0x602, for instance).
inline constexpr std::uint32_t kMsgNull = 0;     // does nothing; wakes a queue
inline constexpr std::uint32_t kMsgRemove = 1;  // sent to a window as it is removed
inline constexpr std::uint32_t kMsgTimer = 2;    // first: the timer id
inline constexpr std::uint32_t kMsgQuit = 3;     // first: the exit code
inline constexpr std::uint32_t kMsgFirstUser = 0x400;

// A window procedure: runs on the window's owning thread, returns the
// message's result (what SendToWindow hands back).
using WindowProc = std::function<std::intptr_t(const Message&)>;

// Which messages a get or peek takes. window kNoWindow: any window and the
// thread's own messages; otherwise only that window's. firstCode = lastCode
// = 0: any code; otherwise codes firstCode to lastCode inclusive.
struct MessageFilter {
  WindowHandle window = kNoWindow;
  std::uint32_t firstCode = 0;
  std::uint32_t lastCode = 0;
};

}  // namespace platform
