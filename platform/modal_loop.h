#pragma once
// A nested message loop that runs until it is ended, as a modal dialog runs
// on the thread that opened it. End may come from a window procedure that
// the loop dispatches or from any other thread.
//
// A quit message ends the loop too, and is posted again so that the loop
// around it ends as well.
#include <atomic>
#include <cstdint>
#include <memory>

namespace platform {

struct ThreadQueue;

class ModalLoop {
 public:
  // Binds the loop to the calling thread, which must be the one that runs it.
  ModalLoop();
  ~ModalLoop();
  ModalLoop(const ModalLoop&) = delete;
  ModalLoop& operator=(const ModalLoop&) = delete;

  // Gets and dispatches messages until End or a quit message; returns the
  // result given to End (0 after a quit). Returns at once when already
  // ended.
  std::intptr_t Run();

  // Ends the loop with a result (the first End counts). Any thread.
  void End(std::intptr_t result);

  bool Ended() const { return ended_.load(); }
  // True when a quit message ended the loop.
  bool QuitSeen() const { return quitSeen_; }

 private:
  std::shared_ptr<ThreadQueue> queue_;
  std::atomic<bool> claimed_{false};  // an End has begun
  std::atomic<bool> ended_{false};    // and its result is stored
  std::atomic<std::intptr_t> result_{0};
  bool quitSeen_ = false;
};

}  // namespace platform
