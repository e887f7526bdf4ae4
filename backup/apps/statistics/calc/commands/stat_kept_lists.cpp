/*
 * Copies result lists named as command arguments into work items and re-points the arguments at
 * them, then deletes the copies on destruction; Keep must therefore run before the results are
 * cleared, while the source list still exists.
 */
#include "backup/apps/statistics/calc/commands/stat_kept_lists.h"

#include <cstring>

#include "backup/apps/statistics/calc/record/stat_result_vars.h"
#include "backup/memstore/store/mcs_items.h"

namespace statcalc {

namespace {

constexpr const char* kKeptFolder = "@APLWORK";
constexpr const char* kKeptNames[] = {"sta_arg1", "sta_arg2", "sta_arg3", "sta_arg4"};
constexpr int kKeptCount = static_cast<int>(sizeof kKeptNames / sizeof kKeptNames[0]);

}  // namespace

StatKeptLists::~StatKeptLists() {
  for (int i = 0; i < used_; ++i) McsDeleteItem(kKeptFolder, kKeptNames[i]);
}

uint16_t StatKeptLists::Keep(StatListRef& list) {
  if (!StatIsResultList(list.folder, list.name)) return 0;
  if (used_ == kKeptCount) return 4;
  const char* copy = kKeptNames[used_];
  McsDeleteItem(kKeptFolder, copy);
  if (McsCopyItem(list.folder, list.name, kKeptFolder, copy) != 0) return 4;
  // Counted only after the copy succeeded, so the destructor deletes just the names handed out.
  ++used_;
  list = {kKeptFolder, copy};
  return 0;
}

}  // namespace statcalc
