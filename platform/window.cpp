/*
 * Turns window handles into calls on a procedure or entries in the owning thread's queue. Each
 * operation looks the handle up in the shared table and works on the returned copy of the record,
 * so no table lock is held while a procedure runs. Posts go through PostToQueue; sends either call
 * the procedure directly or place a shared call in the owner's queue and wait for CompleteSend.
 */
#include "platform/window.h"

#include "platform/clock.h"
#include "platform/window_registry.h"

namespace platform {

WindowHandle OpenWindow(WindowProc proc) {
  return RegisterWindow(ThisThreadQueue(), std::move(proc));
}

bool SetWindowProc(WindowHandle window, WindowProc proc) {
  return ReplaceWindowProc(window, std::move(proc));
}

bool RemoveWindow(WindowHandle window) {
  auto record = FindWindow(window);
  if (!record || record->queue->owner != std::this_thread::get_id()) return false;
  Message removing;
  removing.window = window;
  removing.code = kMsgRemove;
  if (*record->proc) (*record->proc)(removing);
  // Leaves the table before the purge, so later lookups fail; a send that looked up earlier and
  // queues after the purge ends undelivered in CallWindowProc.
  if (!UnregisterWindow(window)) return true;  // the procedure removed it itself

  ThreadQueue& queue = *record->queue;
  std::deque<std::shared_ptr<SentCall>> orphaned;
  {
    std::lock_guard<std::mutex> guard(queue.mutex);
    std::erase_if(queue.timers, [&](const QueueTimer& t) { return t.window == window; });
    std::erase_if(queue.posted, [&](const Message& m) { return m.window == window; });
    for (auto it = queue.incoming.begin(); it != queue.incoming.end();) {
      if ((*it)->message.window == window) {
        orphaned.push_back(std::move(*it));
        it = queue.incoming.erase(it);
      } else {
        ++it;
      }
    }
    ++queue.version;
  }
  // Done after the queue's lock is released, because CompleteSend locks the sender's queue: two
  // threads each holding their own would deadlock.
  for (auto& call : orphaned) CompleteSend(*call, 0, false);
  return true;
}

bool WindowExists(WindowHandle window) { return FindWindow(window).has_value(); }

bool OwnsWindow(WindowHandle window) {
  auto record = FindWindow(window);
  return record && record->queue->owner == std::this_thread::get_id();
}

bool PostToWindow(WindowHandle window, std::uint32_t code, std::uintptr_t first,
                  std::intptr_t second) {
  auto record = FindWindow(window);
  if (!record) return false;
  Message message;
  message.window = window;
  message.code = code;
  message.first = first;
  message.second = second;
  return PostToQueue(*record->queue, message);
}

std::intptr_t SendToWindow(WindowHandle window, std::uint32_t code, std::uintptr_t first,
                           std::intptr_t second, bool* delivered) {
  if (delivered) *delivered = false;
  auto record = FindWindow(window);
  if (!record) return 0;
  Message message;
  message.window = window;
  message.code = code;
  message.first = first;
  message.second = second;
  message.timeMs = CurrentClock().NowMs();

  std::shared_ptr<ThreadQueue> me = ThisThreadQueue();
  if (record->queue == me) return CallWindowProc(message, delivered);

  auto call = std::make_shared<SentCall>();
  call->message = message;
  call->sender = me;
  {
    ThreadQueue& target = *record->queue;
    std::lock_guard<std::mutex> guard(target.mutex);
    // A thread's end sets this flag and takes the incoming calls under the same lock, so a call is
    // either refused here or completed there.
    if (target.closed) return 0;
    target.incoming.push_back(call);
    ++target.version;
    target.cv.notify_all();
  }
  // Wait for the owner to run it, running meanwhile what others send to us.
  std::unique_lock<std::mutex> lock(me->mutex);
  // CompleteSend sets done under this mutex, so no wake-up is lost. RunIncomingSends drops the
  // lock while procedures run, hence the fresh check before sleeping.
  while (!call->done) {
    if (RunIncomingSends(lock, *me)) continue;
    me->cv.wait(lock);
  }
  if (delivered) *delivered = call->delivered;
  return call->result;
}

std::intptr_t Dispatch(const Message& message) {
  if (message.window == kNoWindow) return 0;
  return CallWindowProc(message, nullptr);
}

}  // namespace platform
