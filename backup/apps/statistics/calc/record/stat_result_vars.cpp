/*
 * Writes, reads and deletes the published results as items of folder "system". Variables are
 * addressed by token code, which is turned into the item name just before the store is called.
 * Replacing a real deletes the old item first, so an error value leaves the variable missing
 * instead of stale.
 */
#include "backup/apps/statistics/calc/record/stat_result_vars.h"

#include <cstring>

#include "backup/apps/statistics/calc/record/stat_lists.h"
#include "backup/core/stat_items.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_list_items.h"

namespace statcalc {

uint16_t StatResultVarReplace(uint16_t code, const Real& value) {
  StatSysVarDelete(code);
  if (value.IsError()) return value.ErrorCode();
  char name[3];
  StatSysVarName(code, name);
  return McsWriteItem("system", name, kStatRealItemType, 12, value.v.bytes) == 0 ? 0 : 4;
}

uint16_t StatResultListReplace(uint16_t code, const std::vector<Real>& values) {
  char name[3];
  StatSysVarName(code, name);
  return StatWriteRealList({"system", name}, values);
}

Real StatResultVarGet(uint16_t code) {
  Real value;
  StatSysVarGetReal(code, value.v);
  return value;
}

bool StatIsResultList(const char* folder, const char* name) {
  if (folder == nullptr || name == nullptr || std::strcmp(folder, "system") != 0) return false;
  for (const uint16_t code : {kVarResidual, kVarModeStat}) {
    char item[3];
    StatSysVarName(code, item);
    if (std::strcmp(name, item) == 0) return true;
  }
  return false;
}

void StatDeleteResultVars() {
  StatSysVarDelete(kVarResidual);
  // Both ends are included. The residual code lies below these ranges and needs its own call
  // above; the codes between the ranges, 0xE494, 0xE495 and 0xE4C2 to 0xE4C6, are left alone.
  for (uint32_t c = 0xE476; c <= 0xE493; ++c) StatSysVarDelete(static_cast<uint16_t>(c));
  for (uint32_t c = 0xE496; c <= 0xE4C1; ++c) StatSysVarDelete(static_cast<uint16_t>(c));
  for (uint32_t c = 0xE4C7; c <= 0xE4CC; ++c) StatSysVarDelete(static_cast<uint16_t>(c));
}

}  // namespace statcalc
