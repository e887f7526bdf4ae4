#pragma once
// The run flags every wait of the engine watches. abort is set from the
// host's thread by osupd_Abort; the others only by the engine thread.
// Plain bytes in the original; atomics here so the cross-thread reads are
// defined.
#include <atomic>
#include <cstdint>

namespace kestrel {

struct LinkFlags {
  std::atomic<uint8_t> abort{0};
  std::atomic<uint8_t> failed{0};
  std::atomic<uint8_t> linkBroken{0};
  std::atomic<bool> terminate{false};

  bool any() const { return abort || failed || terminate; }
  bool abortOrTerminate() const { return abort || terminate; }
  void clearRun() {
    abort = 0;
    failed = 0;
    linkBroken = 0;
  }
};

}  // namespace kestrel
