#pragma once
// Worker threads in the manner the calculator and PC code expect: a thread
// may be created suspended and started later, may park itself between jobs
// until resumed, is asked (not forced) to stop, and can be waited for with a
// time-out on the current clock.
//
// Only the thread itself can suspend (SuspendSelf): stopping another thread
// at an arbitrary point is never safe. A Resume that finds the thread
// running is kept as one pending wake-up, so the thread's next SuspendSelf
// returns at once: a resume racing with the end of a job is never lost.
//
// The destructor asks the thread to stop, resumes it and waits for it
// without limit, so a body must watch StopRequested (or StopEvent) in its
// loops; a body may destroy its own Thread object (the thread then ends
// detached), after which it must not touch it. An exception that escapes the body ends the thread with
// kThreadFailedExit instead of ending the process.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "platform/event.h"

namespace platform {

// Exit code of a thread whose body let an exception escape.
inline constexpr std::uint32_t kThreadFailedExit = 0xFFFFFFFFu;

enum class ThreadStart { kRunning, kSuspended };

class Thread {
 public:
  using Body = std::function<std::uint32_t(Thread&)>;

  explicit Thread(Body body, ThreadStart start = ThreadStart::kRunning);
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts a thread created suspended, or wakes one parked in SuspendSelf.
  // Returns true when the thread was suspended; false when it was running
  // (the wake-up is then kept for its next SuspendSelf) or has ended.
  bool Resume();

  // Parks the calling thread, which must be this thread, until Resume.
  // Returns at once when a Resume is pending. Returns false, without
  // parking, when called from another thread.
  bool SuspendSelf();

  // True while the thread waits to be started or is parked in SuspendSelf.
  bool IsSuspended() const;

  // Asks the body to end: sets StopRequested and StopEvent. Does not resume.
  void RequestStop();
  bool StopRequested() const;
  // Manual-reset event set by RequestStop, for waits that should end early.
  Event& StopEvent();

  // Manual-reset event set when the body has returned.
  Event& FinishedEvent();
  bool Finished() const;

  // Waits until the body has returned; true when it has. Called on the
  // thread itself it returns false at once.
  bool Wait(std::uint32_t timeoutMs);

  // The body's result once it has returned.
  std::optional<std::uint32_t> ExitCode() const;

  // True when called on this thread.
  bool IsCurrent() const;

 private:
  // Shared with the running thread, so a body that destroys its own Thread
  // object does not pull the state from under itself.
  struct State;
  static void Run(std::shared_ptr<State> state, Thread* owner);

  std::shared_ptr<State> state_;
  std::thread thread_;
};

}  // namespace platform
