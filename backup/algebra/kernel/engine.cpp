#include "backup/algebra/kernel/engine.h"

#include <cstdio>
#include <cstdlib>

#include "backup/algebra/kernel/cas_error.h"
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
