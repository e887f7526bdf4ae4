/*
 * Lets a running program pause or look for a key or a touch while time passes on the platform's
 * tick counter. The long wait takes messages from the queue itself and dispatches them, whereas
 * the two polls sample the input state and sleep briefly between tries. The wait and the key poll
 * also report to the screen services, the wait its planned length and the key poll its outcome.
 */
#include "backup/program/prg_wait.h"

#include "backup/program/prg_screen.h"
#include "backup/shell/shell_break.h"
#include "backup/shell/shell_pump.h"
#include "platform/clock.h"
#include "platform/message_queue.h"
#include "platform/window.h"

namespace {

constexpr std::uint32_t kPollMs = 500;
constexpr std::uint32_t kPollSleepMs = 10;
constexpr int kFirstKey = 8;

// Ordered by key index: the first entry belongs to index 8 and the last of the 34 to index 41.
// Moving an entry gives its code to another key.
constexpr std::int32_t kKeyCodes[] = {
    0x90,   0x1C,   0x91,   0x1E, 0x1F, 0x08, 0x1D, 0x0C, '=', 0xEDB8, 0xEDB9, 0xEDBA, '^', '/', '(', '7', '8',
    '9',    0xEE10, ')',    '4',  '5',  '6',  '-',  ',',  '1', '2',    '3',    '+',    '-', '0', '.', 0x93, 0x0D,
};

// Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFF0 to 0x10 it gives 32.
std::uint32_t Since(std::uint32_t start) { return platform::TickCountMs() - start; }

}  // namespace

int PrgWaitSeconds(std::int32_t seconds) {
  const std::uint32_t total = static_cast<std::uint32_t>(seconds) * 1000u;
  PrgScreenServices().NoteWait(total);
  const std::uint32_t start = platform::TickCountMs();
  while (ShellPumpEnabled() != 0) {
    const std::uint32_t elapsed = Since(start);
    if (elapsed >= total) break;
    platform::Message message;
    // Only the time left is waited for, so arriving messages do not lengthen the wait: after 1500
    // of 2000 ms the limit is 500. The check above keeps this subtraction from going below zero.
    const platform::QueueResult got = platform::TakeMessage(message, total - elapsed);
    if (got == platform::QueueResult::kTimeout) break;
    if (got == platform::QueueResult::kQuit) {
      // The host is ending: the calculator side hears it, and the quit
      // stays queued for the host's own loop.
      ShellQuit();
      platform::PostQuit(static_cast<int>(static_cast<std::intptr_t>(message.first)));
      break;
    }
    platform::Dispatch(message);
  }
  return 0;
}

int PrgPollKey(std::int32_t* code) {
  const std::uint32_t start = platform::TickCountMs();
  for (;;) {
    if (ShellPumpPending() == 0) break;
    // With several keys held, the lowest index wins.
    for (int index = kFirstKey; index < kFirstKey + static_cast<int>(std::size(kKeyCodes)); ++index) {
      if (shell::KeyHeld(index) != 0) {
        *code = kKeyCodes[index - kFirstKey];
        PrgScreenServices().NoteKey(*code);
        return 0;
      }
    }
    // The time is checked after the scan, so the keys are looked at before the poll can time out.
    if (Since(start) >= kPollMs) break;
    platform::SleepMs(kPollSleepMs);
  }
  PrgScreenServices().NoteKey(0);
  return 0;
}

int PrgPollPen(std::int32_t* x, std::int32_t* y) {
  const std::uint32_t start = platform::TickCountMs();
  for (;;) {
    int px = 0;
    int py = 0;
    if (shell::PenDown(&px, &py) != 0) {
      *x = px;
      *y = py;
      return 0;
    }
    *x = 0;
    *y = 0;
    if (Since(start) >= kPollMs) return 0;
    platform::SleepMs(kPollSleepMs);
  }
}
