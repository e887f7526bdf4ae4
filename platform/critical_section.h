#pragma once
// A recursive lock: the thread that holds it may enter it again and must
// leave it as often as it entered. Works with std::lock_guard and
// std::unique_lock (lock/unlock/try_lock). Never waits on the clock: a
// thread that enters waits until the holder leaves.
#include <mutex>

namespace platform {

class CriticalSection {
 public:
  CriticalSection() = default;
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  void Enter() { mutex_.lock(); }
  bool TryEnter() { return mutex_.try_lock(); }
  void Leave() { mutex_.unlock(); }

  void lock() { Enter(); }
  bool try_lock() { return TryEnter(); }
  void unlock() { Leave(); }

 private:
  std::recursive_mutex mutex_;
};

}  // namespace platform
