/*
 * Merges the image's entries into a copy of the calculator's table and answers how many it wrote.
 * The image list must already carry the links and states from CompareAreas, since they decide each
 * entry's path. A first pass settles the matched entries, and a second appends the unmatched ones.
 * That order is needed because the second pass finds parents through the folder identifiers stored
 * by the first. The finished table is parsed again, so a broken folder chain ends in -1.
 */
#include "updater/area_build.h"

#include <algorithm>
#include <cstring>

#include "updater/area_parse.h"

namespace {

uint8_t* slotBytes(std::vector<uint8_t>& table, size_t slot) {
  return table.data() + slot * kAreaEntryBytes;
}

OsAreaDirEntry readSlot(const std::vector<uint8_t>& table, size_t slot) {
  OsAreaDirEntry e;
  std::memcpy(e.bytes.data(), table.data() + slot * kAreaEntryBytes, kAreaEntryBytes);
  return e;
}

void writeSlot(std::vector<uint8_t>& table, size_t slot, const OsAreaDirEntry& e) {
  std::memcpy(slotBytes(table, slot), e.bytes.data(), kAreaEntryBytes);
}

// Keeps multiples of 32 and lifts the rest: 0 stays 0, 1 gives 32 and 33 gives 64.
uint64_t roundUp32(uint64_t blocks) { return (blocks + 31) / 32 * 32; }

// The calculator's identifier for an image folder identifier: that of the
// matched image folder, else the identifier shifted past the calculator's.
uint16_t FindNewFolderId(const OsAreaList& image, uint16_t imageId, uint16_t idBase) {
  // The root marker must stay as it is; shifted by idBase it would wrap to an ordinary identifier.
  if (imageId == kAreaRootFolder) return kAreaRootFolder;
  for (const auto& r : image)
    if (r.entry.isFolder() && r.entry.folderId() == imageId && r.newFolderId >= 0)
      return static_cast<uint16_t>(r.newFolderId);
  // If the calculator's highest folder identifier is 7, idBase is 8 and image folder 2 becomes 10.
  // New folders get the same shift below, so children and parent agree.
  return static_cast<uint16_t>(imageId + idBase);
}

}  // namespace

int BuildNewArea(OsAreaList& image, const OsAreaList& device, const AreaBuildLimits& limits,
                 NewAreaTable& out) {
  out.bytes.assign(size_t{limits.areaBlocks} * 512, 0xFF);
  // The default 32 blocks hold 256 entries, which the slot limit cuts to 248.
  const size_t slots = std::min(kAreaSlots, out.bytes.size() / kAreaEntryBytes);

  int highestSlot = -1;
  uint32_t highestFolderId = 0;
  uint64_t endBlock = 0;
  for (const auto& c : device) {
    if (c.slot < 0 || static_cast<size_t>(c.slot) >= slots) continue;
    writeSlot(out.bytes, c.slot, c.entry);
    highestSlot = std::max(highestSlot, c.slot);
    if (c.entry.isFolder()) {
      highestFolderId = std::max<uint32_t>(highestFolderId, c.entry.folderId());
    } else {
      // A file without an allocation figure is measured by its size, so new data still starts
      // behind it.
      const uint64_t blocks = c.entry.allocatedBlocks() ? c.entry.allocatedBlocks()
                                                        : blocksFor(c.entry.sizeBytes());
      endBlock = std::max(endBlock, uint64_t{c.entry.startBlock()} + blocks);
    }
  }

  int count = 0;
  for (auto& r : image) {
    if (r.link == kLinkNone || r.link == kLinkHandled) continue;
    // A link of 0x10003 means the calculator's folder in slot 3. Its entry stays untouched; only
    // its identifier is noted, for new entries placed below it.
    if (r.link >= kLinkFolderBase) {
      const size_t calcSlot = static_cast<size_t>(r.link - kLinkFolderBase);
      r.newFolderId = readSlot(out.bytes, calcSlot).folderId();
      r.link = kLinkHandled;
      continue;
    }
    if (r.state == kAreaSkipped) {
      r.link = kLinkHandled;
      continue;
    }
    const OsAreaDirEntry old = readSlot(out.bytes, r.link);
    // An equal version does not count as newer, so the calculator's entry stays unless force is
    // set or it is already marked to be written.
    if (BcdBytesToInt64(r.entry.version()) > BcdBytesToInt64(old.version()) || limits.force ||
        (old.attributes() & kAttrToWrite)) {
      r.entry.setAttributes(r.entry.attributes() | kAttrToWrite);
      OsAreaDirEntry placed = r.entry;
      // The new entry keeps the old place on the calculator: only the parent, start block and
      // allocation come from the old one.
      placed.setParentId(old.parentId());
      placed.setStartBlock(old.startBlock());
      placed.setAllocatedBlocks(old.allocatedBlocks());
      writeSlot(out.bytes, r.link, placed);
      r.state = kAreaReplaces;
      ++count;
    } else {
      r.state = kAreaUnchanged;
      r.link = kLinkHandled;
    }
  }

  // Appending starts behind the highest used slot; gaps below it are not filled.
  size_t nextFree = static_cast<size_t>(highestSlot + 1);
  const uint16_t idBase = static_cast<uint16_t>(highestFolderId + 1);
  endBlock = roundUp32(endBlock);
  for (auto& r : image) {
    if (r.link != kLinkNone || r.state == kAreaSkipped) continue;
    if (nextFree >= slots) {
      r.state = kAreaNoRoom;
      continue;
    }
    OsAreaDirEntry placed = r.entry;
    placed.setAttributes(placed.attributes() | kAttrToWrite);
    // A new folder inside a folder the calculator already has must hang
    // below the calculator's identifier of it, exactly as a new file does.
    placed.setParentId(FindNewFolderId(image, r.entry.parentId(), idBase));
    if (r.entry.isFolder()) {
      placed.setFolderId(static_cast<uint16_t>(r.entry.folderId() + idBase));
    } else {
      const uint64_t allocated = placed.allocatedBlocks();
      // A file that does not fit leaves endBlock and nextFree alone, so a smaller one later in the
      // list can still be placed.
      if (endBlock + allocated > limits.totalBlocks) {
        r.state = kAreaNoRoom;
        r.link = kLinkNone;
        continue;
      }
      placed.setStartBlock(static_cast<uint32_t>(endBlock));
      // Each new file gets its own place: the next one starts on the first
      // 32-block boundary after this one, so no two new files overlap.
      endBlock = roundUp32(endBlock + allocated);
    }
    writeSlot(out.bytes, nextFree, placed);
    r.state = kAreaNewPlaced;
    r.link = static_cast<int32_t>(nextFree);
    ++nextFree;
    ++count;
  }

  if (!ParseArea(out.bytes.data(), kAreaTableBlocks, out.entries)) return -1;
  return count;
}

std::vector<uint8_t> BuildWrittenMap(const std::vector<uint8_t>& table) {
  std::vector<uint8_t> map(kAreaSlots, 0);
  const size_t slots = std::min(kAreaSlots, table.size() / kAreaEntryBytes);
  for (size_t slot = 0; slot < slots; ++slot) {
    const OsAreaDirEntry e = readSlot(table, slot);
    const uint32_t both = kAttrToWrite | kAttrWritten;
    // The test for empty is needed because an unused slot is all 0xFF and so has both marks set.
    if (!e.empty() && (e.attributes() & both) == both) map[slot] = 0xFF;
  }
  return map;
}
