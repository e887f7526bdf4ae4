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
namespace detail {
Engine* currentEngine = nullptr;

void NoCurrentEngine() { FatalInternalError("no engine is current"); }

void RecursionTooDeep() {
  // The guard's destructor will not run for its throwing constructor.
  --TheEngine().recursionDepth;
  CasRaiseError(kCasErrStack);
}
}  // namespace detail

namespace {
Engine*& g_current = detail::currentEngine;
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

void FatalInternalError(const char* what) {
  std::fprintf(stderr, "algebra engine: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

void PollForBreak() {
  Engine& engine = TheEngine();
  if (engine.breakPoll && engine.breakPoll()) CasRaiseError(kCasErrBreak);
}

}  // namespace cas
