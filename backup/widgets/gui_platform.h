#pragma once
// The widget kit's platform side beyond the screen: the tick clock, the
// pump the waiting pop runs, and the timer that drives MessageQueue::Tick.
// Each has the real backend (the process clock, the calculator thread's
// message pump, a platform window timer) and a way for tests to take its
// place (a tick source they advance, a pump hook, calling Tick themselves).
#include <cstdint>

#include "platform/message.h"

// Milliseconds on the kit's tick clock: the process's current clock (which
// a test may replace) unless a tick source is set.
std::uint32_t GuiTickCount();
using GuiTickSource = std::uint32_t (*)();
void GuiSetTickSource(GuiTickSource source);  // null: the process clock

// The period of the kit's timer on the PC: one MessageQueue::Tick per 50 ms.
inline constexpr std::uint32_t kGuiTickPeriodMs = 50;

// Drives MessageQueue::Tick from a platform timer on the calling thread
// (the one that runs the GUI loops): each timer message the pump takes
// ticks the queue once. Stops when destroyed.
class GuiTickTimer {
 public:
  explicit GuiTickTimer(std::uint32_t periodMs = kGuiTickPeriodMs);
  ~GuiTickTimer();
  GuiTickTimer(const GuiTickTimer&) = delete;
  GuiTickTimer& operator=(const GuiTickTimer&) = delete;
  bool Running() const { return window_ != platform::kNoWindow; }
  std::uint32_t Ticks() const { return ticks_; }

 private:
  platform::WindowHandle window_ = platform::kNoWindow;
  std::uint32_t ticks_ = 0;
};
