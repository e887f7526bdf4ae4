#pragma once
// Internal to the platform library: the process-wide window table and the
// per-thread queues behind window.h, message_queue.h, timer.h and
// modal_loop.h.
//
// Lock order: the table's lock before a queue's lock; never two queue locks
// at once (a finished send is completed after the target queue's lock is
// released).
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/message.h"

namespace platform {

struct ThreadQueue;

// A message sent from one thread to a window of another, waiting to run.
struct SentCall {
  Message message;
  std::shared_ptr<ThreadQueue> sender;
  // Guarded by the sender queue's mutex.
  bool done = false;
  bool delivered = false;
  std::intptr_t result = 0;
};

struct QueueTimer {
  WindowHandle window;
  std::uint32_t id;
  std::uint32_t intervalMs;
  std::uint64_t dueMs;
};

struct ThreadQueue {
  std::mutex mutex;
  std::condition_variable cv;
  std::thread::id owner;
  std::deque<Message> posted;
  std::deque<std::shared_ptr<SentCall>> incoming;
  std::vector<QueueTimer> timers;
  // Bumped by every change a waiting taker must look at again.
  std::uint64_t version = 0;
  bool quit = false;
  int quitCode = 0;
  bool closed = false;  // the owning thread has ended
};

struct WindowRecord {
  std::shared_ptr<ThreadQueue> queue;
  std::shared_ptr<const WindowProc> proc;
};

// The calling thread's queue, made on first use and closed when the thread
// ends.
std::shared_ptr<ThreadQueue> ThisThreadQueue();

// Window table.
WindowHandle RegisterWindow(std::shared_ptr<ThreadQueue> queue, WindowProc proc);
std::optional<WindowRecord> FindWindow(WindowHandle window);
bool ReplaceWindowProc(WindowHandle window, WindowProc proc);
bool UnregisterWindow(WindowHandle window);

// Queues a message; false when the queue's thread has ended.
bool PostToQueue(ThreadQueue& queue, const Message& message);

// Hands a send's result back to its waiting sender.
void CompleteSend(SentCall& call, std::intptr_t result, bool delivered);

// Runs the procedure of `message.window`; `found` tells whether it existed.
std::intptr_t CallWindowProc(const Message& message, bool* found);

// Runs every send waiting in `queue` (the caller's own), releasing `lock`
// around each; true when at least one ran.
bool RunIncomingSends(std::unique_lock<std::mutex>& lock, ThreadQueue& queue);

}  // namespace platform
