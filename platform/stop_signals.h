#pragma once
// Termination signals (SIGINT, SIGTERM, SIGHUP: a kill, a time limit, the
// terminal window closing) turned into an ordinary call on a thread of our
// own, so that a program ends through its cancel path (temporary files
// removed, partial work deleted, terminal restored, device closed) instead
// of dying where it stands.
//
// The signal handler only writes the signal's number into a pipe; a watcher
// thread reads it and calls the handler the program set. Nothing else runs
// in signal context. Only one StopSignals may exist at a time; while it
// does, the three signals no longer end the process by themselves.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

class StopSignals {
 public:
  // Installs the handlers (with SA_RESTART, so blocking calls elsewhere go
  // on) and starts the watcher. Throws std::runtime_error when the pipe or
  // a handler cannot be had, or when another StopSignals exists.
  StopSignals();
  // Ends the watcher and puts the previous dispositions back.
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // `handler` is called on the watcher thread with the signal's number, for
  // every signal that arrives from now on; when one arrived before, it is
  // called at once (on the calling thread) with the first. An empty handler
  // only records signals.
  void SetHandler(std::function<void(int signal)> handler);
  // The first signal received, 0 before any.
  int FirstSignal() const { return first_.load(); }

 private:
  void watch();

  int pipe_[2] = {-1, -1};
  std::atomic<int> first_{0};
  std::mutex mutex_;
  std::function<void(int)> handler_;
  bool delivered_ = false;  // a handler has heard a signal (under mutex_)
  std::thread watcher_;
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

}  // namespace platform
