/*
 * Tracks whether a long computation is running and reports when the second or minute changes
 * during it. All functions share one static state: a start takes a baseline sample, ticks with a
 * non-zero flag compare against it and move it on, and a stop sets the phase back to 0.
 */
#include "backup/memstore/system/busy_clock.h"

#include "platform/clock.h"

namespace {

struct BusyClockState {
  std::uint8_t phase = 0;  // 0 stopped, else 1 or 2
  std::uint8_t breakHold = 0;
  std::uint8_t breakPending = 0;
  std::uint8_t rememberedSecond = 0;
  std::uint8_t rememberedMinute = 0;
  std::uint32_t sampleCount = 0;
};

BusyClockState& state() {
  static BusyClockState s;
  return s;
}

}  // namespace

int SysBusyClockStart() {
  BusyClockState& s = state();
  if (s.phase != 0) {
    return s.phase;
  }
  s.phase = 1;
  s.breakPending = 0;
  // Sets the baseline. Without it the first tick would compare with the time left from an earlier
  // period.
  SysBusyClockTick(0);
  return 0;
}

int SysBusyClockStop() {
  BusyClockState& s = state();
  s.breakHold = 0;
  if (s.phase == 0) {
    return 0;
  }
  s.phase = 0;
  s.breakPending = 0;
  return 1;
}

void SysHoldBreak(int value) { state().breakHold = static_cast<std::uint8_t>(value); }

int SysBusyClockTick(int flag) {
  BusyClockState& s = state();
  ++s.sampleCount;
  // The platform's current clock, so a test clock drives the busy periods.
  const platform::UtcTime now = platform::UtcNow();
  const auto second = static_cast<std::uint8_t>(now.second);
  const auto minute = static_cast<std::uint8_t>(now.minute);
  if (flag == 0) {
    s.rememberedSecond = second;
    s.rememberedMinute = minute;
    return 0;
  }
  if (s.phase == 0) {
    return 0;
  }
  int result = 0;
  // Only inequality counts: a jump of several seconds flips the phase once, and exactly one hour
  // reports nothing.
  if (second != s.rememberedSecond) {
    s.rememberedSecond = second;
    s.phase = s.phase == 1 ? 2 : 1;
    result = 1;
  }
  if (minute != s.rememberedMinute) {
    s.rememberedMinute = minute;
    result += 2;
  }
  return result;
}

std::uint32_t SysBusyClockTicks() { return state().sampleCount; }

namespace memstore {

bool BusyClockRunning() { return state().phase != 0; }
bool BreakHeld() { return state().breakHold == 1; }
bool BreakPending() { return state().breakPending != 0; }
void SetBreakPending() { state().breakPending = 1; }

}  // namespace memstore
