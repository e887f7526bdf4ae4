#pragma once
// The numeric back ends report a break as a status instead of raising it:
// they own work items in the memory store that must be removed first.

#include <cstdint>

// 1 (the engine's break code) when the current engine's break hook reports
// a break, else 0; 0 when no engine is current.
std::uint16_t NumPollBreak();

namespace num {

// Starts the busy clock for the duration of a back-end call and stops it
// again only when this call was the one that started it, so an enclosing
// computation keeps its own busy period.
class BusyPeriod {
 public:
  BusyPeriod();
  ~BusyPeriod();
  BusyPeriod(const BusyPeriod&) = delete;
  BusyPeriod& operator=(const BusyPeriod&) = delete;

 private:
  bool started_ = false;
};

}  // namespace num
