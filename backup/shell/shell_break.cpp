/*
 * Decides when a long computation must stop, by merging key queries, a process-wide Escape flag,
 * the interrupt flag and the state of the message pump. ShellPollBreak leaves early when the busy
 * clock is stopped or a hold is set, then pumps, and only afterwards looks at the keys, so an
 * Escape set by a pumped message counts in the same check. Break records the result as pending,
 * and the final return of ShellPollBreak reads that record. The key and pen hooks are plain
 * pointers without synchronisation, unlike escapeDown.
 */
#include "backup/shell/shell_break.h"

#include "backup/shell/shell_keys.h"
#include "backup/shell/shell_pump.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/memstore/system/system_flags.h"
#include "platform/interrupt_flag.h"
#include "platform/message_queue.h"

namespace {

constexpr int kBreakKeyQuery = 15;
constexpr int kPauseKeyQuery = 13;

// Set from any thread; read with the compiler's atomic built-ins rather than
// std::atomic, whose inline members this library would otherwise export
// for the platform library to bind to (keeping this library loaded).
int escapeDown = 0;
int waitingForRelease = 0;
shell::KeyQuery keyQuery = nullptr;
shell::PenQuery penQuery = nullptr;

int QueryKey(int query) { return keyQuery != nullptr ? keyQuery(query) : SysHardwareQueryStub(query); }

void DropKeyboardMessages() {
  const platform::MessageFilter keys{platform::kNoWindow, shell::kFirstKeyMessage, shell::kLastKeyMessage};
  platform::Message message;
  while (platform::PeekQueue(message, true, keys)) {
  }
}

std::uint16_t Break() {
  memstore::SetBreakPending();
  return 1;
}

}  // namespace

namespace shell {

void SetEscapeDown(bool down) { __atomic_store_n(&escapeDown, down ? 1 : 0, __ATOMIC_SEQ_CST); }
bool EscapeDown() { return __atomic_load_n(&escapeDown, __ATOMIC_SEQ_CST) != 0; }
void RequestInterrupt() { platform::RaiseInterruptFlag(); }

bool InstallInterruptBreak() { return platform::InstallInterruptFlag(); }

void SetKeyQuery(KeyQuery query) { keyQuery = query; }

void SetPenQuery(PenQuery query) { penQuery = query; }

int KeyHeld(int index) { return QueryKey(index); }

int PenDown(int* x, int* y) {
  if (penQuery != nullptr) return penQuery(x, y);
  // The hardware stubs: no touch, and a pen read that reads nothing.
  if (SysHardwareQueryStub() == 0) return 0;
  SysNullHook();
  return 1;
}
int WaitingForRelease() { return waitingForRelease; }

}  // namespace shell

int ShellEscapePressed() {
  if (QueryKey(kBreakKeyQuery) != 0) return 1;
  // While Escape is down the interrupt flag is not taken, so an interrupt that arrives then stays
  // for a later check.
  if (shell::EscapeDown() || platform::TakeInterruptFlag()) {
    DropKeyboardMessages();
    return 1;
  }
  return 0;
}

std::uint16_t ShellPollBreak() {
  if (!memstore::BusyClockRunning()) return 0;
  if (memstore::BreakHeld()) return 0;
  if (ShellPumpEnabled() == 0) return Break();
  if (ShellPumpPending() == 0) return Break();
  if (ShellEscapePressed() != 0) return Break();
  // The first loop waits until the key reads pressed, the second until it reads released, and both
  // keep pumping. A quit met there returns 1 without recording a break; the next poll still
  // breaks, because ShellQuit has switched pumping off.
  if (QueryKey(kPauseKeyQuery) != 0 && !memstore::BreakPending()) {
    waitingForRelease = 1;
    while (QueryKey(kPauseKeyQuery) == 0) {
      if (ShellPumpPending() == 0) {
        waitingForRelease = 0;
        return 1;
      }
    }
    while (QueryKey(kPauseKeyQuery) != 0) {
      if (ShellPumpPending() == 0) {
        waitingForRelease = 0;
        return 1;
      }
    }
    waitingForRelease = 0;
  }
  return memstore::BreakPending() ? 1 : 0;
}

bool ShellEngineBreakPoll() { return ShellPollBreak() != 0; }
