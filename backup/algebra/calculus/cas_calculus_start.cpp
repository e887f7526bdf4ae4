#include "backup/algebra/calculus/cas_calculus_start.h"

#include <memory>

#include "backup/algebra/kernel/engine/engine.h"

namespace cas {

void StartCalculus(Engine& engine) { engine.calculus = std::make_unique<CalculusState>(); }

CalculusState& TheCalculusState() { return *TheEngine().calculus; }

}  // namespace cas
