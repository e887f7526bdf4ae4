/*
 * Keeps one process-wide, fixed-size list of callbacks and runs them in the order they were added.
 */
#include "backup/core/core_stop_resets.h"

namespace {

StopResetList& coreStopResets() {
  static StopResetList list;
  return list;
}

}  // namespace

int StopResetList::Add(void (*reset)()) {
  if (reset == nullptr) return 1;
  // Looking for a repeat before testing for room lets a known callback succeed even when the list
  // is full.
  for (int i = 0; i < count_; ++i) {
    if (resets_[i] == reset) return 1;
  }
  if (count_ == kSlots) return 0;
  resets_[count_++] = reset;
  return 1;
}

void StopResetList::Run() const {
  for (int i = 0; i < count_; ++i) resets_[i]();
}

int SysAddStopReset(void (*reset)()) { return coreStopResets().Add(reset); }

void SysRunStopResets() { coreStopResets().Run(); }
