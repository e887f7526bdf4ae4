#pragma once
// Waiting for one of several events, or for all of them together, with a
// time-out measured on the current clock (platform/clock.h).
//
// The check and the consumption are atomic across the events: WaitAny
// clears only the one auto-reset event that ends it, WaitAll clears every
// auto-reset event in the set at once, and only when all are set, so no Set
// is ever lost to a wait that then times out.
#include <cstdint>
#include <initializer_list>
#include <span>

#include "platform/event.h"

namespace platform {

inline constexpr int kWaitTimeout = -1;  // the time-out passed first
inline constexpr int kWaitFailed = -2;   // no events, or a null entry

// Returns the index of the first set event, in list order, consuming it when
// it is auto-reset; kWaitTimeout or kWaitFailed otherwise.
int WaitAny(std::span<Event* const> events, std::uint32_t timeoutMs);
int WaitAny(std::initializer_list<Event*> events, std::uint32_t timeoutMs);

// Returns 0 once every event is set (consuming the auto-reset ones together);
// kWaitTimeout or kWaitFailed otherwise. Listing an auto-reset event twice
// still needs it set only once.
int WaitAll(std::span<Event* const> events, std::uint32_t timeoutMs);
int WaitAll(std::initializer_list<Event*> events, std::uint32_t timeoutMs);

}  // namespace platform
