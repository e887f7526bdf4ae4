/*
 * Keeps timers as entries in the queue of the window's thread, found by window and id. Both
 * functions look the window up, then edit the list under that queue's mutex; here a due time is
 * only recorded, not waited for.
 */
#include "platform/timer.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/window_registry.h"

namespace platform {

bool StartTimer(WindowHandle window, std::uint32_t timerId, std::uint32_t intervalMs) {
  auto record = FindWindow(window);
  if (!record) return false;
  if (intervalMs == 0) intervalMs = 1;
  ThreadQueue& q = *record->queue;
  std::lock_guard<std::mutex> guard(q.mutex);
  if (q.closed) return false;
  const std::uint64_t due = CurrentClock().NowMs() + intervalMs;
  auto it = std::find_if(q.timers.begin(), q.timers.end(), [&](const QueueTimer& t) {
    return t.window == window && t.id == timerId;
  });
  if (it != q.timers.end()) {
    // A restart rewrites the entry in place, so a window and id pair has one at most: 250 ms set
    // at time 1000 falls due at 1250.
    it->intervalMs = intervalMs;
    it->dueMs = due;
  } else {
    q.timers.push_back(QueueTimer{window, timerId, intervalMs, due});
  }
  // A taker already waiting must recompute when to wake.
  ++q.version;
  q.cv.notify_all();
  return true;
}

bool StopTimer(WindowHandle window, std::uint32_t timerId) {
  auto record = FindWindow(window);
  if (!record) return false;
  ThreadQueue& q = *record->queue;
  std::lock_guard<std::mutex> guard(q.mutex);
  const auto removed = std::erase_if(q.timers, [&](const QueueTimer& t) {
    return t.window == window && t.id == timerId;
  });
  return removed != 0;
}

}  // namespace platform
