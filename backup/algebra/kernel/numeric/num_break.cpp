/*
 * Turns the engine's optional break hook into a status code, and ties the busy clock to a scope by
 * remembering whether the start call returned 0.
 */
#include "backup/algebra/kernel/numeric/num_break.h"

#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/memstore/system/busy_clock.h"

std::uint16_t NumPollBreak() {
  cas::Engine* engine = cas::CurrentEngine();
  if (engine == nullptr || !engine->breakPoll) return 0;
  return engine->breakPoll() ? static_cast<std::uint16_t>(kCasErrBreak) : 0;
}

namespace num {

BusyPeriod::BusyPeriod() : started_(SysBusyClockStart() == 0) {}

BusyPeriod::~BusyPeriod() {
  if (started_) SysBusyClockStop();
}

}  // namespace num
