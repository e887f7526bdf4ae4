#pragma once
// The keep-alive thread of a calculator connection: while the client is
// connected it pings the calculator after every 150 s without an exchange.
// An exchange puts it to sleep by signalling the named event SleepIdle and
// wakes it with WakeIdle (the exchange lock does both), so a ping never
// races with a transfer; the ping itself runs under the exchange lock.
//
// The thread ends when, after a wake-up, the connected flag is clear (the
// client clears it and signals WakeIdle), or when `stop` is set.
#include <atomic>
#include <cstdint>

#include "backup/link/protocol/link_connection.h"
#include "platform/critical_section.h"
#include "platform/event.h"

inline constexpr char kExchangeSleepIdleEvent[] = "Tesselon.Kellimar.Exchange.SleepIdle";
inline constexpr char kExchangeWakeIdleEvent[] = "Tesselon.Kellimar.Exchange.WakeIdle";
inline constexpr std::uint32_t kExchangeIdlePingMs = 150000;

// The thread's body. Opens the two named events by name (the client has
// created them); returns 0, at once when they do not exist.
std::uint32_t ExchangeIdleThread(const std::atomic<int>& connected, platform::CriticalSection& exchangeLock,
                                 LinkConnection& connection, platform::Event* stop = nullptr);
