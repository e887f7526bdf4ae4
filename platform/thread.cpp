/*
 * Runs a body on its own thread, with gates that park it before its start and between jobs. The
 * object and the running thread share one State: its mutex guards the suspend, stop and exit-code
 * fields, and its condition variable wakes a parked thread. Run waits at the first gate, calls the
 * body, stores the code and then signals the end.
 */
#include "platform/thread.h"

#include <condition_variable>

namespace platform {

struct Thread::State {
  Body body;
  std::mutex mutex;
  std::condition_variable wake;
  bool suspended;
  bool resumePending = false;
  bool stopRequested = false;
  std::optional<std::uint32_t> exitCode;
  Event stopEvent{EventReset::kManual};
  Event finishedEvent{EventReset::kManual};
  std::thread::id id;
};

Thread::Thread(Body body, ThreadStart start) : state_(std::make_shared<State>()) {
  state_->body = std::move(body);
  state_->suspended = start == ThreadStart::kSuspended;
  // Held until the id is stored: the new thread waits for it first.
  std::lock_guard<std::mutex> guard(state_->mutex);
  thread_ = std::thread(&Thread::Run, state_, this);
  state_->id = thread_.get_id();
}

Thread::~Thread() {
  if (!thread_.joinable()) return;
  if (IsCurrent()) {
    // A body cannot wait for itself; its State lives on in the thread.
    thread_.detach();
    return;
  }
  // Stop is set before the resume, so a body that is started or woken here already sees
  // StopRequested as true.
  RequestStop();
  Resume();
  thread_.join();
}

void Thread::Run(std::shared_ptr<State> state, Thread* owner) {
  {
    std::unique_lock<std::mutex> lock(state->mutex);
    state->wake.wait(lock, [&] { return !state->suspended; });
  }
  std::uint32_t code = kThreadFailedExit;
  try {
    code = state->body(*owner);
  } catch (...) {
    code = kThreadFailedExit;
  }
  {
    std::lock_guard<std::mutex> guard(state->mutex);
    // Stored before finishedEvent is set, so a caller whose Wait returned true finds a value in
    // ExitCode.
    state->exitCode = code;
  }
  state->finishedEvent.Set();
}

bool Thread::Resume() {
  std::lock_guard<std::mutex> guard(state_->mutex);
  if (state_->exitCode) return false;
  if (state_->suspended) {
    state_->suspended = false;
    state_->wake.notify_all();
    return true;
  }
  // A flag, not a count: three calls while the thread runs let just one later SuspendSelf through.
  state_->resumePending = true;
  return false;
}

bool Thread::SuspendSelf() {
  if (!IsCurrent()) return false;
  std::unique_lock<std::mutex> lock(state_->mutex);
  if (state_->resumePending) {
    state_->resumePending = false;
    return true;
  }
  state_->suspended = true;
  // The predicate sends a spurious wake-up back to waiting.
  state_->wake.wait(lock, [this] { return !state_->suspended; });
  return true;
}

bool Thread::IsSuspended() const {
  std::lock_guard<std::mutex> guard(state_->mutex);
  return state_->suspended;
}

void Thread::RequestStop() {
  {
    std::lock_guard<std::mutex> guard(state_->mutex);
    state_->stopRequested = true;
  }
  state_->stopEvent.Set();
}

bool Thread::StopRequested() const {
  std::lock_guard<std::mutex> guard(state_->mutex);
  return state_->stopRequested;
}

Event& Thread::StopEvent() { return state_->stopEvent; }

Event& Thread::FinishedEvent() { return state_->finishedEvent; }

bool Thread::Finished() const { return state_->finishedEvent.IsSet(); }

bool Thread::Wait(std::uint32_t timeoutMs) {
  if (IsCurrent()) return false;
  return state_->finishedEvent.Wait(timeoutMs);
}

std::optional<std::uint32_t> Thread::ExitCode() const {
  std::lock_guard<std::mutex> guard(state_->mutex);
  return state_->exitCode;
}

bool Thread::IsCurrent() const {
  // Read without the mutex: the id is written once, in the constructor, before Run can get past
  // its first lock.
  return std::this_thread::get_id() == state_->id;
}

}  // namespace platform
