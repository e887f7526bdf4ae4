#include "platform/window_registry.h"

#include <unordered_map>

#include "platform/clock.h"

namespace platform {
namespace {

struct WindowTable {
  std::mutex mutex;
  std::unordered_map<WindowHandle, WindowRecord> windows;
  // Handles start high and step by 16, so that small numbers (a command
  // line's "0" or "1", a stale count) never name a window by accident.
  WindowHandle next = 0x10010;
};

WindowTable& Table() {
  // Never destroyed: threads may still end (and close their queues) while
  // the process's statics are being torn down.
  static WindowTable* table = new WindowTable;
  return *table;
}

// Closes the calling thread's queue when the thread ends: its windows go,
// and senders still waiting for it are released.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder() {
    if (!queue) return;
    WindowTable& table = Table();
    {
      std::lock_guard<std::mutex> guard(table.mutex);
      std::erase_if(table.windows, [&](const auto& entry) { return entry.second.queue == queue; });
    }
    std::deque<std::shared_ptr<SentCall>> pending;
    {
      std::lock_guard<std::mutex> guard(queue->mutex);
      queue->closed = true;
      pending.swap(queue->incoming);
      queue->posted.clear();
      queue->timers.clear();
    }
    for (auto& call : pending) CompleteSend(*call, 0, false);
  }
};

thread_local QueueHolder t_holder;

}  // namespace

std::shared_ptr<ThreadQueue> ThisThreadQueue() {
  if (!t_holder.queue) {
    t_holder.queue = std::make_shared<ThreadQueue>();
    t_holder.queue->owner = std::this_thread::get_id();
  }
  return t_holder.queue;
}

WindowHandle RegisterWindow(std::shared_ptr<ThreadQueue> queue, WindowProc proc) {
  WindowTable& table = Table();
  std::lock_guard<std::mutex> guard(table.mutex);
  const WindowHandle handle = table.next;
  table.next += 0x10;
  table.windows[handle] =
      WindowRecord{std::move(queue), std::make_shared<const WindowProc>(std::move(proc))};
  return handle;
}

std::optional<WindowRecord> FindWindow(WindowHandle window) {
  if (window == kNoWindow) return std::nullopt;
  WindowTable& table = Table();
  std::lock_guard<std::mutex> guard(table.mutex);
  auto it = table.windows.find(window);
  if (it == table.windows.end()) return std::nullopt;
  return it->second;
}

bool ReplaceWindowProc(WindowHandle window, WindowProc proc) {
  WindowTable& table = Table();
  std::lock_guard<std::mutex> guard(table.mutex);
  auto it = table.windows.find(window);
  if (it == table.windows.end()) return false;
  it->second.proc = std::make_shared<const WindowProc>(std::move(proc));
  return true;
}

bool UnregisterWindow(WindowHandle window) {
  WindowTable& table = Table();
  std::lock_guard<std::mutex> guard(table.mutex);
  return table.windows.erase(window) != 0;
}

bool PostToQueue(ThreadQueue& queue, const Message& message) {
  std::lock_guard<std::mutex> guard(queue.mutex);
  if (queue.closed) return false;
  Message stamped = message;
  stamped.timeMs = CurrentClock().NowMs();
  queue.posted.push_back(stamped);
  ++queue.version;
  queue.cv.notify_all();
  return true;
}

void CompleteSend(SentCall& call, std::intptr_t result, bool delivered) {
  std::lock_guard<std::mutex> guard(call.sender->mutex);
  call.result = result;
  call.delivered = delivered;
  call.done = true;
  call.sender->cv.notify_all();
}

std::intptr_t CallWindowProc(const Message& message, bool* found) {
  auto record = FindWindow(message.window);
  if (found) *found = record.has_value();
  if (!record || !*record->proc) return 0;
  // The procedure is held by a shared pointer, so replacing or removing the
  // window while it runs leaves this call intact.
  return (*record->proc)(message);
}

bool RunIncomingSends(std::unique_lock<std::mutex>& lock, ThreadQueue& queue) {
  bool ran = false;
  while (!queue.incoming.empty()) {
    std::shared_ptr<SentCall> call = std::move(queue.incoming.front());
    queue.incoming.pop_front();
    lock.unlock();
    bool found = false;
    std::intptr_t result = 0;
    try {
      result = CallWindowProc(call->message, &found);
    } catch (...) {
      // The sender must not wait for ever on a procedure that threw.
      CompleteSend(*call, 0, found);
      lock.lock();
      throw;
    }
    CompleteSend(*call, result, found);
    lock.lock();
    ran = true;
  }
  return ran;
}

}  // namespace platform
