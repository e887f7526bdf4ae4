/*
 * Frames each command and writes its results. StatCommandBegin clears old results and work items,
 * StatCommandList converts arguments, and StatPublish stores values. StatCommandEnd must run last,
 * as it deletes the work items the lists may point to.
 */
#include "backup/apps/statistics/calc/commands/stat_prg_publish.h"

#include "backup/apps/statistics/calc/record/stat_calc_record.h"
#include "backup/apps/statistics/calc/record/stat_prepare_list.h"
#include "backup/apps/statistics/calc/record/stat_result_vars.h"
#include "backup/core/stat_items.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/busy_clock.h"

namespace statcalc {

namespace {

const char* const kWorkNames[5] = {"stmp", "prg_k1", "prg_k2", "prg_k3", "prg_k4"};

void DeleteWorkItems() {
  for (const char* name : kWorkNames) McsDeleteItem("@APLWORK", name);
}

}  // namespace

uint16_t StatPublish(std::initializer_list<StatPublished> values, uint32_t kind, uint32_t flags) {
  for (const StatPublished& v : values) {
    // Stops at the first 4; values already written stay until StatCommandEnd clears them.
    if (StatResultVarReplace(v.code, *v.value) == 4) return 4;
  }
  return StatCalcStateStore(kind, flags) ? 0 : 4;
}

void StatCommandBegin() {
  // The iterations of the distributions poll the break key, which counts
  // only while the busy clock runs.
  SysBusyClockStart();
  StatCalcRecord record;
  record.ClearResults();
  DeleteWorkItems();
}

uint16_t StatCommandEnd(uint16_t e) {
  DeleteWorkItems();
  if (e != 0) {
    StatCalcRecord record;
    record.ClearResults();
  }
  return e;
}

uint16_t StatCommandList(StatListRef& list, int slot) {
  // Slots 1 to 4 are for arguments; index 0 is "stmp".
  const StatListRef work{"@APLWORK", kWorkNames[slot]};
  int converted = 0;
  const uint16_t e = StatPrepareRealList(list, work, &converted);
  // Re-pointed only after a successful conversion; otherwise the argument keeps its own list.
  if (e == 0 && converted) list = work;
  return e;
}

}  // namespace statcalc
