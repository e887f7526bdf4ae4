#include "backup/algebra/kernel/engine/engine.h"

#include <cstdio>
#include <cstdlib>

#include "backup/algebra/calculus/cas_calculus_start.h"
#include "backup/algebra/functions/cas_functions_start.h"
#include "backup/algebra/kernel/eval/cas_dispatch_table.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/simplify/cas_simplify_start.h"
#include "backup/memstore/work_heap/work_heap.h"

namespace cas {
namespace {
Engine* g_current = nullptr;
}  // namespace

Engine::Engine() {
  if (g_current != nullptr) FatalInternalError("a second engine was created while one is current");
  // Eight spare bytes let the heap start 4 bytes into 8-aligned storage.
  poolStorage = std::make_unique<std::uint64_t[]>(kCasPoolBytes / 8 + 1);
  poolBase = reinterpret_cast<std::uint8_t*>(poolStorage.get()) + 4;
  WorkHeapInit(poolBase, kCasPoolBytes, true);
  freeSuppressed = true;
  g_current = this;
  // Each part registers its handlers by an explicit call: registration by
  // static initialisers would be dropped by the linker from a static
  // library whose objects nothing else pulls in.
  handlers = NewHandlerTable();
  RegisterKernelHandlers(*this);
  StartSimplify(*this);
  StartFunctions(*this);
  StartCalculus(*this);
  CheckBuiltHandlers(*handlers);
}

Engine::~Engine() {
  if (g_current == this) g_current = nullptr;
}

Engine* CurrentEngine() { return g_current; }

Engine& TheEngine() {
  if (g_current == nullptr) FatalInternalError("no engine is current");
  return *g_current;
}

void FatalInternalError(const char* what) {
  std::fprintf(stderr, "algebra engine: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

void PollForBreak() {
  Engine& engine = TheEngine();
  if (engine.breakPoll && engine.breakPoll()) CasRaiseError(kCasErrBreak);
}

RecursionGuard::RecursionGuard() {
  Engine& engine = TheEngine();
  const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  if (engine.recursionDepth == 0) engine.stackBase = here;
  ++engine.recursionDepth;
  // The stack grows down; a frame above the base (a shallower caller after
  // the outermost guard) counts as no use.
  if (engine.stackBase > here && engine.stackBase - here > engine.stackBudgetBytes) {
    // The destructor will not run for a throwing constructor.
    --engine.recursionDepth;
    CasRaiseError(kCasErrStack);
  }
}

RecursionGuard::~RecursionGuard() { --TheEngine().recursionDepth; }

}  // namespace cas
