#pragma once
// The calculus code's part of an engine: its per-command state, made when
// an engine starts and freed with it. It registers no handlers yet (the
// opcode list marks all of its kinds Todo).

namespace cas {

class Engine;

struct CalculusState {
  int constCounter = 1;   // number of the next const(k)
  int constnCounter = 1;  // number of the next constn(k)
};

// Called once by a new engine: makes the state.
void StartCalculus(Engine& engine);

// The current engine's calculus state.
CalculusState& TheCalculusState();

}  // namespace cas
