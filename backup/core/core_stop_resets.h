#pragma once
// Resets that core stop runs for the layers above the core. The core may
// name nothing above it, so a layer that owns hooks installed from further
// up (the framework's services of the math editor and the applications)
// hands the function that puts its defaults back to the core here, once,
// when something is installed. Core stop then returns every upward hook to
// its default, so no hook outlives the core it was installed for.
//
// One thread (the one that starts and stops the core); never blocks.

// An ordered set of at most kSlots resets.
class StopResetList {
 public:
  static constexpr int kSlots = 16;

  // Adds a reset after those already there. Adding one that is already
  // there, or null, does nothing and returns 1. Returns 0 when all kSlots
  // are taken (nothing added), else 1.
  int Add(void (*reset)());
  // Calls every reset, in the order added.
  void Run() const;
  int Count() const { return count_; }

 private:
  void (*resets_[kSlots])() = {};
  int count_ = 0;
};

// Adds a reset to the core's list, run by every SysStopCore call from now
// on; the list stays across restarts. Returns as StopResetList::Add.
int SysAddStopReset(void (*reset)());

// Runs the core's list (SysStopCore calls it).
void SysRunStopResets();
