/*
 * Picks the calling thread's next message from one queue whose mutex guards posted messages, the
 * quit flag and the timers. TakeMessage and PeekQueue both run the waiting sends first and then
 * let LookOnce choose; TakeMessage repeats this until something matches or its deadline passes.
 * Between rounds it sleeps until the queue's version changes, a send comes in, or a matching timer
 * falls due. Code that changes the queue must therefore raise version under the lock and notify,
 * as PostQuit does.
 */
#include "platform/message_queue.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/window.h"
#include "platform/window_registry.h"

namespace platform {
namespace {

// Two zero bounds mean no code filter. Otherwise both ends are inclusive, so a range from 5 to 0
// matches nothing.
bool CodeMatches(std::uint32_t code, const MessageFilter& filter) {
  if (filter.firstCode == 0 && filter.lastCode == 0) return true;
  return code >= filter.firstCode && code <= filter.lastCode;
}

bool Matches(const Message& m, const MessageFilter& filter) {
  if (filter.window != kNoWindow && m.window != filter.window) return false;
  return CodeMatches(m.code, filter);
}

enum class Found { kNothing, kMessage, kQuit };

// One look at the queue under its lock, after the waiting sends have run.
// Posted messages first, then the quit message, then a due timer.
Found LookOnce(ThreadQueue& q, Message& out, bool remove, const MessageFilter& filter,
               std::uint64_t nowMs) {
  auto it = std::find_if(q.posted.begin(), q.posted.end(),
                         [&](const Message& m) { return Matches(m, filter); });
  if (it != q.posted.end()) {
    out = *it;
    if (remove) q.posted.erase(it);
    return Found::kMessage;
  }
  // The quit belongs to the thread, not to a window, so a filter that names a window leaves the
  // flag set for a later call.
  if (q.quit && filter.window == kNoWindow && CodeMatches(kMsgQuit, filter)) {
    out = Message{};
    out.code = kMsgQuit;
    // Widening through the signed type keeps negative codes: -1 goes out as all one bits and
    // RunMessageLoop casts it back to -1.
    out.first = static_cast<std::uintptr_t>(static_cast<std::intptr_t>(q.quitCode));
    out.timeMs = nowMs;
    if (remove) q.quit = false;
    return Found::kQuit;
  }
  if (CodeMatches(kMsgTimer, filter)) {
    QueueTimer* due = nullptr;
    for (QueueTimer& t : q.timers) {
      if (filter.window != kNoWindow && t.window != filter.window) continue;
      if (t.dueMs <= nowMs && (!due || t.dueMs < due->dueMs)) due = &t;
    }
    if (due) {
      out = Message{};
      out.window = due->window;
      out.code = kMsgTimer;
      out.first = due->id;
      out.timeMs = nowMs;
      // The next tick counts from now, not from the missed time: due at 100 with interval 50,
      // taken at 230, the timer is next due at 280 and the ticks between are dropped.
      if (remove) due->dueMs = nowMs + due->intervalMs;
      return Found::kMessage;
    }
  }
  return Found::kNothing;
}

// Timers outside the filter are left out: one already due would end each sleep at once although
// LookOnce never returns it.
std::uint64_t NextTimerDue(const ThreadQueue& q, const MessageFilter& filter) {
  std::uint64_t next = kNoDeadline;
  if (!CodeMatches(kMsgTimer, filter)) return next;
  for (const QueueTimer& t : q.timers)
    if (filter.window == kNoWindow || t.window == filter.window) next = std::min(next, t.dueMs);
  return next;
}

QueueResult ToResult(Found found) {
  switch (found) {
    case Found::kMessage:
      return QueueResult::kMessage;
    case Found::kQuit:
      return QueueResult::kQuit;
    default:
      return QueueResult::kTimeout;
  }
}

}  // namespace

QueueResult TakeMessage(Message& out, std::uint32_t timeoutMs, const MessageFilter& filter) {
  std::shared_ptr<ThreadQueue> queue = ThisThreadQueue();
  ThreadQueue& q = *queue;
  Clock& clock = CurrentClock();
  const std::uint64_t deadline = DeadlineAfterMs(timeoutMs);
  std::unique_lock<std::mutex> lock(q.mutex);
  for (;;) {
    RunIncomingSends(lock, q);
    const std::uint64_t now = clock.NowMs();
    const Found found = LookOnce(q, out, true, filter, now);
    if (found != Found::kNothing) return ToResult(found);
    // Tested after the look, so a time-out of 0 still gets one full look.
    if (now >= deadline) return QueueResult::kTimeout;
    const std::uint64_t wakeAt = std::min(deadline, NextTimerDue(q, filter));
    // Nothing matched at this version, and the lock has been held since the look, so a later
    // change shows as a different number.
    const std::uint64_t seen = q.version;
    clock.WaitUntil(lock, q.cv, wakeAt,
                    [&] { return q.version != seen || !q.incoming.empty(); });
  }
}

bool PeekQueue(Message& out, bool remove, const MessageFilter& filter) {
  std::shared_ptr<ThreadQueue> queue = ThisThreadQueue();
  std::unique_lock<std::mutex> lock(queue->mutex);
  RunIncomingSends(lock, *queue);
  return LookOnce(*queue, out, remove, filter, CurrentClock().NowMs()) != Found::kNothing;
}

void PostQuit(int exitCode) {
  std::shared_ptr<ThreadQueue> queue = ThisThreadQueue();
  std::lock_guard<std::mutex> guard(queue->mutex);
  queue->quit = true;
  // One flag and one code: a second call before the quit is taken replaces the first exit code.
  queue->quitCode = exitCode;
  ++queue->version;
  queue->cv.notify_all();
}

void PostToThisThread(std::uint32_t code, std::uintptr_t first, std::intptr_t second) {
  Message message;
  message.code = code;
  message.first = first;
  message.second = second;
  PostToQueue(*ThisThreadQueue(), message);
}

int RunMessageLoop() {
  Message message;
  while (TakeMessage(message, kInfinite) == QueueResult::kMessage) Dispatch(message);
  return static_cast<int>(static_cast<std::intptr_t>(message.first));
}

std::size_t QueuedMessageCount() {
  std::shared_ptr<ThreadQueue> queue = ThisThreadQueue();
  std::lock_guard<std::mutex> guard(queue->mutex);
  return queue->posted.size();
}

}  // namespace platform
