/*
 * Brings store names to a fixed 8-byte form and orders them in it.
 */
#include "backup/memstore/store/mcs_names.h"

#include <cstring>

#include "backup/memstore/text/calc_text.h"
#include "backup/memstore/store/mcs_status.h"

int McsNormaliseName(const char* name, char out8[8]) {
  // Cleared before the check, so a refused name leaves defined bytes.
  std::memset(out8, 0, 8);
  if (name == nullptr || name[0] == '\0') return memstore::kEmptyName;
  TxtCopyN(out8, name, 8);
  return memstore::kOk;
}

namespace memstore {

int CompareNames(const char* a8, const char* b8) { return TxtCompareN(a8, b8, 8); }

}  // namespace memstore
