#include "backup/core/core_startup.h"

#include <functional>
#include <memory>
#include <new>

#include "backup/algebra/kernel/engine/cas_output_buffer.h"
#include "backup/algebra/kernel/parse/cas_parse_services.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/eval/cas_program_services.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/memstore/byte_order/byte_order.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/store/mcs_arena.h"
#include "backup/memstore/system/system_flags.h"
#include "backup/core/core_stop_resets.h"
#include "backup/core/link_registry.h"

namespace {

struct Core {
  std::unique_ptr<cas::Engine> engine;
  // The store the core made. Other code may make another store live for a
  // while; the core frees only its own.
  McsArena* arena = nullptr;
  // Kept across restarts: the memory image functions stop and start the core.
  bool (*breakPoll)() = nullptr;
};

Core& core() {
  static Core c;
  return c;
}

}  // namespace

int SysStartCore(int language) {
  Core& c = core();
  if (c.engine != nullptr || c.arena != nullptr) {
    // Replacing a running core would otherwise leak its pool and store.
    SysStopCore();
  }
  try {
    c.engine = std::make_unique<cas::Engine>();
  } catch (const std::bad_alloc&) {
    return 0;
  }
  if (c.breakPoll != nullptr) c.engine->breakPoll = c.breakPoll;
  CasResetPool();
  // Items and elements holding stored expressions convert through the engine.
  McsSetStoredExprConverter(cas::ConvertStoredExprData);
  // The parser fetches variables and protects names through the store.
  cas::InstallStoreParserServices();
  if (McsInitArena() != 0) {
    // No store to work in: a core without one is not up.
    SysStopCore();
    return 0;
  }
  c.arena = McsArenaBase();
  SysSetLanguage(language, 1);
  LinkRegisterAll();
  LinkProcessAll();
  SysSetDebugMode(0);
  const int holders = CasAcquireOutputBuffer();
  if (holders == 0) {
    SysStopCore();
  }
  return holders;
}

void SysSetBreakPoll(bool (*poll)()) {
  Core& c = core();
  c.breakPoll = poll;
  if (c.engine != nullptr) {
    c.engine->breakPoll = poll != nullptr ? std::function<bool()>(poll) : std::function<bool()>();
  }
}

void SysStopCore() {
  Core& c = core();
  if (c.engine != nullptr) {
    McsSetStoredExprConverter(nullptr);
    CasReleaseOutputBuffer();
    cas::ResetProgramServices();
    c.engine.reset();
  }
  if (c.arena != nullptr) {
    McsFreeArena(c.arena);
    c.arena = nullptr;
  }
  // Hooks installed from above the core go back to their defaults, so none
  // is called on behalf of a core that is gone.
  SysRunStopResets();
}
