#include "backup/link/protocol/keep_alive.h"

#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "platform/named_events.h"
#include "platform/wait.h"

std::uint32_t ExchangeIdleThread(const std::atomic<int>& connected, platform::CriticalSection& exchangeLock,
                                 LinkConnection& connection, platform::Event* stop) {
  const auto sleepIdle = platform::OpenNamedEvent(kExchangeSleepIdleEvent);
  const auto wakeIdle = platform::OpenNamedEvent(kExchangeWakeIdleEvent);
  if (!sleepIdle || !wakeIdle) return 0;
  std::vector<platform::Event*> idleEvents = {wakeIdle.get(), sleepIdle.get()};
  std::vector<platform::Event*> sleeping = {wakeIdle.get()};
  if (stop) {
    idleEvents.push_back(stop);
    sleeping.push_back(stop);
  }
  const int stopIndexIdle = stop ? 2 : -10;
  const int stopIndexSleeping = stop ? 1 : -10;
  while (connected) {
    const int woke = platform::WaitAny(idleEvents, kExchangeIdlePingMs);
    if (woke == stopIndexIdle || woke == platform::kWaitFailed) break;
    if (woke == 1) {
      // An exchange runs: nothing to do until it ends.
      if (platform::WaitAny(sleeping, platform::kInfinite) == stopIndexSleeping) break;
      continue;
    }
    if (woke == platform::kWaitTimeout) {
      std::lock_guard<platform::CriticalSection> lock(exchangeLock);
      try {
        connection.KeepAlive();
      } catch (...) {
        // A ping that could not even be tried changes nothing: the next
        // exchange finds out whether the link is still there.
      }
    }
  }
  return 0;
}
