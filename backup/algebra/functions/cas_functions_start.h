#pragma once
// The function library's part of an engine: the handlers it registers when
// an engine starts.

namespace cas {

class Engine;

// Called once by a new engine: registers the angle mark's handler.
void StartFunctions(Engine& engine);

}  // namespace cas
