/*
 * Carries out the statistics commands on a stored result record, the graph settings and the user's
 * lists. A calculation clears the old results, computes, stores the new ones and clears again if a
 * step failed, so DispStat later loads either a complete set or none. The graph commands load a
 * setting, change it and store it back. Sorting and graph selection end by refreshing the open
 * list editors, and windows are reached only through the Stat services.
 */
#include "backup/apps/statistics/calc/commands/stat_calc_commands.h"

#include <cstring>

#include "backup/apps/statistics/calc/commands/stat_app_services.h"
#include "backup/apps/statistics/calc/commands/stat_kept_lists.h"
#include "backup/apps/statistics/calc/record/stat_calc_record.h"
#include "backup/apps/statistics/calc/items/stat_graph_setting.h"
#include "backup/apps/statistics/calc/descriptive/stat_sort.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/core/stat_items.h"
#include "backup/memstore/system/sys_setup_flags.h"

namespace statcalc {

uint16_t StatCommandCalc(int type, const StatCalcCommandArgs& args) {
  StatCalcRecord record;
  // A result list named as data (residual, ModeStat) is read before the
  // results are cleared, not deleted under the command.
  StatKeptLists kept;
  StatListRef x = args.x;
  StatListRef y = args.y;
  StatListRef freq = args.freq != nullptr ? *args.freq : StatListRef{};
  // Type 1 takes only an x list, types 2 to 13 also take y, and a frequency list counts only up to
  // type 11. For type 12, x and y are kept and freq is ignored.
  const bool inRange = type >= 1 && type <= 13;
  uint16_t keepError = 0;
  if (inRange) {
    keepError = kept.Keep(x);
    if (keepError == 0 && type != 1) keepError = kept.Keep(y);
    if (keepError == 0 && type <= 11) keepError = kept.Keep(freq);
  }
  // Clearing comes after the Keep calls, since an input may itself be a result list, and before
  // both early returns, so an unknown type or a failed Keep still removes the old results.
  record.ClearResults();
  if (!inRange) return 0;
  if (keepError != 0) return keepError;
  // The user's names, put back after the work lists are gone.
  StatCalcRecord names;
  names.SetXList(args.x.folder, args.x.name, 0);
  if (type != 1) names.SetYList(args.y.folder, args.y.name, 0);
  // The record works with the references as Keep left them, while names holds those the caller
  // gave in args.
  record.SetXList(x.folder, x.name, 1);
  if (type != 1) record.SetYList(y.folder, y.name, 1);
  const bool useFreq = type <= 11 && freq.name != nullptr && freq.name[0] != '\0';
  if (useFreq) {
    record.SetFreqList(freq.folder, freq.name, 0, 1);
    names.SetFreqList(args.freq->folder, args.freq->name, 0, 0);
  } else {
    record.SetFreqList(nullptr, nullptr, 1, 1);
    names.SetFreqList(nullptr, nullptr, 1, 0);
  }
  record.SetCalcType(static_cast<int16_t>(type), 1);
  StatPrevRegOff();
  // Each step runs only while e is 0, so the first error is the one returned.
  uint16_t e = record.Calculate(1);
  if (e == 0) e = record.StoreResults();
  if (e == 0) e = record.CalcResiduals(args.residual == 1 ? 1 : 0);
  if (e == 0) {
    record.CopyFormulaToGraph(args.copyFunction);
    // Nine bytes are an eight-character name and its terminating zero. The names must be back in
    // the record before StatPrevRegStore takes it.
    std::memcpy(record.xFolder, names.xFolder, 9);
    std::memcpy(record.xName, names.xName, 9);
    std::memcpy(record.yFolder, names.yFolder, 9);
    std::memcpy(record.yName, names.yName, 9);
    std::memcpy(record.freqFolder, names.freqFolder, 9);
    std::memcpy(record.freqName, names.freqName, 9);
    StatPrevRegStore(record);
  }
  // Runs on success and failure alike once the calculation has been tried.
  record.DeleteWorkLists();
  // A failure leaves nothing published: not part of a result set, nor a
  // residual list made before a later step failed.
  if (e != 0) record.ClearResults();
  return e;
}

uint16_t StatCommandDispStat() {
  StatCalcRecord record;
  if (record.LoadResults() != 0) return 33;
  return StatShowResults(record);
}

uint16_t StatCommandDrawStat() { return StatDrawStat(); }

uint16_t StatCommandDispListEditor() { return StatOpenListEditor(); }

uint16_t StatCommandDefaultListEditor() {
  SysSetSetupFlag(6, 1);
  ListSysRecreate();
  StatResetListEditor();
  return 0;
}

uint16_t StatCommandStatGraph(const StatGraphArgs& args) {
  if (args.n < 1 || args.n > 9) return 2;
  StatGraphSetting setting;
  // A setting that can't be loaded is taken as missing: all are reset and the load is tried once
  // more before giving up with 4.
  if (setting.Load(static_cast<uint32_t>(args.n)) != 0) {
    StatGraphSetting::ResetAll(10);
    if (setting.Load(static_cast<uint32_t>(args.n)) != 0) return 4;
  }
  setting.on = args.on != 0 ? 1 : 0;
  // A type outside 1 to 19 leaves the stored one as it was; mark below is treated the same way
  // with 1 to 4.
  if (args.graphType >= 1 && args.graphType <= 19) setting.graphType = args.graphType;
  auto copy = [](const StatListRef* list, char* folder, char* name) {
    if (list == nullptr) return;
    std::strncpy(folder, list->folder, 8);
    folder[8] = '\0';
    std::strncpy(name, list->name, 8);
    name[8] = '\0';
  };
  // An empty x or y name keeps the stored list, but an empty frequency name is copied and so
  // clears the stored one.
  if (args.x != nullptr && args.x->name[0] != '\0') copy(args.x, setting.xFolder, setting.xName);
  if (args.y != nullptr && args.y->name[0] != '\0') copy(args.y, setting.yFolder, setting.yName);
  if (args.freq != nullptr) copy(args.freq, setting.freqFolder, setting.freqName);
  if (args.mark >= 1 && args.mark <= 4) setting.mark = args.mark;
  return setting.Store(static_cast<uint32_t>(args.n)) == 0 ? 0 : 4;
}

uint16_t StatCommandStatGraphSel(uint8_t on, int selector) {
  const uint8_t value = on != 0 ? 1 : 0;
  if (selector == 2) {
    StatSysSetGraphFlag(value);
  } else {
    // Selector 1 touches setting 0 alone; any value other than 1 and 2 runs through settings 1 to
    // 9. Settings that fail to load are skipped.
    const int first = selector == 1 ? 0 : 1;
    const int last = selector == 1 ? 0 : 9;
    for (int i = first; i <= last; ++i) {
      StatGraphSetting setting;
      if (setting.Load(static_cast<uint32_t>(i)) != 0) continue;
      setting.on = value;
      setting.Store(static_cast<uint32_t>(i));
    }
  }
  StatRefreshListEditors();
  return 0;
}

uint16_t StatCommandMultiSort(bool ascending, const std::vector<StatListRef>& lists) {
  uint16_t e = 0;
  if (lists.empty()) {
    e = 2;
  } else if (lists.size() > 6) {
    e = 45;
  } else {
    SysBusyClockStart();
    // The first list is the sort key and the up to five others are its companions.
    const std::vector<StatListRef> companions(lists.begin() + 1, lists.end());
    e = ascending ? StatSortAscending(lists[0], companions) : StatSortDescending(lists[0], companions);
  }
  StatRefreshListEditors();
  return e;
}

}  // namespace statcalc
