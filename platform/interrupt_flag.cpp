/*
 * Merges interrupts that arrive between two polls into one: the SIGINT handler and
 * RaiseInterruptFlag both store 1 in the same flag, and TakeInterruptFlag sets it back to 0.
 */
#include "platform/interrupt_flag.h"

#include <signal.h>

namespace platform {
namespace {

volatile sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) { interrupted = 1; }

}  // namespace

bool InstallInterruptFlag() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return sigaction(SIGINT, &action, nullptr) == 0;
}

void RaiseInterruptFlag() { interrupted = 1; }

bool TakeInterruptFlag() {
  if (interrupted == 0) return false;
  interrupted = 0;
  return true;
}

}  // namespace platform
