#pragma once
// The calling thread's message queue: taking messages, waiting for them
// with a time-out on the current clock, and the plain message loop.
//
// Every thread has a queue, made when first used. Messages come out in the
// order they were posted; a due timer comes out only when no posted message
// matches; the quit message only when neither does. Messages that other
// threads send (window.h) are run inside these calls, before anything is
// returned.
#include <cstdint>

#include "platform/clock.h"
#include "platform/message.h"

namespace platform {

enum class QueueResult {
  kMessage,  // a message was taken
  kQuit,     // the quit message was taken (its exit code in `first`)
  kTimeout,  // nothing matching arrived in time (also: peek found nothing)
};

// Takes the next matching message, waiting at most `timeoutMs` (kInfinite:
// without limit; 0: not at all).
QueueResult TakeMessage(Message& out, std::uint32_t timeoutMs = kInfinite,
                       const MessageFilter& filter = {});

// Looks at the next matching message without waiting; `remove` takes it
// out of the queue. False when there is none.
bool PeekQueue(Message& out, bool remove, const MessageFilter& filter = {});

// Asks the calling thread's loop to end: a quit message with the exit code.
void PostQuit(int exitCode);

// Queues a message for the calling thread itself (window kNoWindow).
void PostToThisThread(std::uint32_t code, std::uintptr_t first = 0, std::intptr_t second = 0);

// Gets and dispatches until the quit message; returns its exit code.
int RunMessageLoop();

// Number of posted messages waiting in the calling thread's queue.
std::size_t QueuedMessageCount();

}  // namespace platform
