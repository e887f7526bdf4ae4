// libFuzzer target: the storage image file reader. Any input is either
// refused with the store unchanged, or accepted; an accepted store is
// sorted, unique and within its limits, and writes back to a file that
// loads to the same store.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "backup/memstore/storage/storage_image_file.h"
#include "backup/memstore/storage/storage_store.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckInvariants(const StorageStore& store) {
  Require(store.EntryCount() <= kStoreMaxEntries);
  Require(store.FreeBytes() <= kStoreCapacityBytes);
  const auto& containers = store.Containers();
  for (size_t k = 0; k < containers.size(); ++k) {
    if (k > 0) Require(containers[k - 1]->name < containers[k]->name);
    const auto& members = containers[k]->members;
    for (size_t j = 1; j < members.size(); ++j) Require(members[j - 1]->name < members[j]->name);
    for (const auto& m : members) Require(!m->name.empty() && m->name.find('\0') == std::string::npos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StorageStore store;
  std::string error;
  if (StoreLoadBytes(store, std::span<const uint8_t>(data, size), &error) == 0) {
    Require(store.Containers().empty());
    Require(!error.empty());
    return 0;
  }
  CheckInvariants(store);
  const std::vector<uint8_t> written = StorageFileFormatBytes(store);
  StorageStore again;
  Require(StoreLoadBytes(again, written, &error) == 1);
  Require(StorageFileFormatBytes(again) == written);
  return 0;
}
