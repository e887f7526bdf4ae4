/*
 * Turns raw table bytes into records in two passes, first collecting the used slots and then
 * building full names by walking from parent to parent through FindFolder.
 */
#include "updater/area_parse.h"

#include <cstring>

const OsAreaRecord* FindFolder(const OsAreaList& list, uint16_t folderId) {
  for (const auto& r : list)
    if (r.entry.isFolder() && r.entry.folderId() == folderId) return &r;
  return nullptr;
}

namespace {

// "\" + every containing folder's name, outermost first. A chain longer
// than the table has slots can only be a loop.
bool folderPath(const OsAreaList& list, uint16_t parentId, std::string& path) {
  std::string result;
  for (size_t depth = 0; parentId != kAreaRootFolder; ++depth) {
    if (depth >= kAreaSlots) return false;
    const OsAreaRecord* folder = FindFolder(list, parentId);
    if (!folder) return false;
    // The walk goes upwards, so each name is put in front: a file in B inside A gives "\B", then
    // "\A\B".
    result = "\\" + AreaEntryName(folder->entry) + result;
    parentId = folder->entry.parentId();
  }
  path = result;
  return true;
}

}  // namespace

bool ParseArea(const uint8_t* table, size_t blocks, OsAreaList& list) {
  list.clear();
  // A block holds 8 entries, so 31 blocks give 248 slots and a 32nd adds none.
  const size_t slots = std::min(kAreaSlots, blocks * (512 / kAreaEntryBytes));
  OsAreaList records;
  for (size_t slot = 0; slot < slots; ++slot) {
    OsAreaRecord r;
    std::memcpy(r.entry.bytes.data(), table + slot * kAreaEntryBytes, kAreaEntryBytes);
    if (r.entry.empty()) continue;
    r.slot = static_cast<int32_t>(slot);
    records.push_back(r);
  }
  // Naming waits until all records exist, because a folder may sit in a later slot than its
  // contents.
  for (auto& r : records) {
    std::string path;
    if (!folderPath(records, r.entry.parentId(), path)) return false;
    r.name = path + "\\" + AreaEntryName(r.entry);
    if (r.name.size() > kMaxAreaNameChars) r.name.resize(kMaxAreaNameChars);
  }
  list = std::move(records);
  return true;
}

bool AreaValid(const uint8_t* region, size_t regionBytes, uint32_t areaBlocks) {
  // The 64-bit product cannot wrap for a large areaBlocks, and the test below refuses 0 blocks
  // before 16 is subtracted.
  const uint64_t end = uint64_t{areaBlocks} * 512;
  if (end < 16 || end > regionBytes) return false;
  return std::memcmp(region + end - 16, kAreaValidMarker, 16) == 0;
}
