/*
 * Stores and recalls numbers as raw bytes, leaving the choice of folder to the resolver. Folder
 * and name are resolved first, and the rewritten buffers are then used for the item access.
 */
#include "backup/memstore/variables/mcs_var_numbers.h"

#include <cstring>

#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_status.h"
#include "backup/memstore/variables/mcs_var_resolve.h"

using namespace memstore;

namespace {

constexpr uint8_t kTypeReal = 1;
constexpr uint8_t kTypeComplex = 2;

int Store(char* folder, char* name, uint8_t type, uint32_t size, const uint8_t* value) {
  const int status = McsResolveWriteFolder(folder, name);
  // A refused resolution ends here, before anything is written.
  if (status != kOk) return status;
  return McsWriteItem(folder, name, type, size, value);
}

}  // namespace

int McsStoreReal(char* folder, char* name, const uint8_t value[12]) { return Store(folder, name, kTypeReal, 12, value); }

int McsStoreComplex(char* folder, char* name, const uint8_t value[24]) {
  return Store(folder, name, kTypeComplex, 24, value);
}

int McsRecallReal(char* folder, char* name, uint8_t out[12]) {
  const int status = McsResolveReadFolder(folder, name);
  if (status != kOk) return status;
  uint8_t type = 0;
  uint8_t* data = nullptr;
  uint32_t size = 0;
  // The resolver reports only where the item is, so a second lookup fetches its type, data and
  // size.
  const int found = McsFindItem(folder, name, &type, nullptr, &data, &size);
  if (found != kOk) return found;
  if (type != kTypeReal) return kRecallNotReal;
  // The copy below has a fixed length, so the size must match first; on any failure the output
  // stays untouched.
  if (size != 12) return kRecallNotTwelve;
  std::memcpy(out, data, 12);
  return kOk;
}
