#pragma once
// The simplifier's part of an engine: its per-command state, made when an
// engine starts and freed with it, and the handlers it registers then.

namespace cas {

class Engine;

struct SimplifyState {
  bool factorActive = false;      // the factoring code is running
  bool expandInProgress = false;  // the expansion code is running
  int productRestart = 0;         // a merge in the running product asks for a new pass
  int indeterminateOne = 0;       // an infinity to the 0 or 1 to an infinity was taken as 1
  bool exactZeroActive = false;   // an exact zero test is simplifying a difference
};

// Called once by a new engine: makes the state and registers the handlers
// of sums, products, powers, negation, subtraction, division, square roots
// and complex literals.
void StartSimplify(Engine& engine);

// The current engine's simplifier state.
SimplifyState& TheSimplifyState();

}  // namespace cas
