#pragma once
// The calculus code's part of an engine: its per-command state, made when
// an engine starts and freed with it, and the handlers of the calculus
// commands, registered at the same time.

#include <cstdint>

namespace cas {

class Engine;

struct CalculusState {
  std::int16_t constCounter = 1;   // number of the next const(k)
  std::int16_t constnCounter = 1;  // number of the next constn(k)
  int onePassNesting = 0;          // integration passes active at once
};

// Called once by a new engine: makes the state and registers the handlers.
void StartCalculus(Engine& engine);

// The current engine's calculus state.
CalculusState& TheCalculusState();

}  // namespace cas
