// Update mode 1: read the calculator's file area, compare it with the
// image's, and write only the new and changed files with a new table.
#include <cstring>

#include "updater/area_compare.h"
#include "updater/area_parse.h"
#include "updater/romwright_engine.h"

namespace kestrel {

// The prefix takes 9 characters, so a name of up to 246 is reported; a longer one is written
// without a text.
void RomwrightEngine::PostFileText(const std::string& name) {
  const std::string text = "Updating " + name;
  if (text.size() <= 255) reporter_.postFileText(text);
}

// Tries both copies of the area and succeeds if at least one arrives complete. A failed copy does
// not stop the other. Progress spans both, so copy 1 starts at the halfway mark.
bool RomwrightEngine::ReadDeviceArea(std::vector<uint8_t>& copy0, std::vector<uint8_t>& copy1,
                                     bool& got0, bool& got1) {
  const size_t areaBytes = size_t{deviceHeaderA_.areaBlocks} * kOsBlockBytes;
  const int64_t total = 2 * static_cast<int64_t>(areaBytes);
  std::vector<uint8_t>* copies[2] = {&copy0, &copy1};
  bool* got[2] = {&got0, &got1};
  for (int i = 0; i < 2; ++i) {
    copies[i]->assign(areaBytes, 0xFF);
    *got[i] = false;
    if (!link_.sendPacket32(kCmdReadArea, static_cast<uint32_t>(i))) continue;
    const int64_t n = link_.receiveData(copies[i]->data(), areaBytes, i * static_cast<int64_t>(areaBytes), total);
    *got[i] = n == static_cast<int64_t>(areaBytes);
  }
  return got0 || got1;
}

// Sends one image file to the place the new table gives it. The record's link is the slot in that
// table: the source position comes from the image's own entry, the target from the slot's entry.
bool RomwrightEngine::WriteAreaFile(const OsAreaRecord& record, const NewAreaTable& table) {
  const size_t slot = static_cast<size_t>(record.link);
  OsAreaDirEntry placed;
  std::memcpy(placed.bytes.data(), table.bytes.data() + slot * kAreaEntryBytes, kAreaEntryBytes);
  // The written mark goes into newArea_ alone, not into the table passed in; UpdateFileArea later
  // builds the written map from these marks.
  placed.setAttributes(placed.attributes() | kAttrWritten);
  std::memcpy(newArea_.bytes.data() + slot * kAreaEntryBytes, placed.bytes.data(), kAreaEntryBytes);

  PostFileText(record.name);
  const uint32_t units = placed.allocatedBlocks() / 32;
  const uint64_t imageStart = uint64_t{record.entry.startBlock()} * kOsBlockBytes;
  // Rounded up to whole units: a file one byte longer than a unit spans two. Units allocated
  // beyond the span are sent as 0xFF filler.
  const uint64_t fileSpan = (uint64_t{record.entry.sizeBytes()} + kAreaUnitBytes - 1) / kAreaUnitBytes * kAreaUnitBytes;
  const int64_t total = int64_t{units} * static_cast<int64_t>(kAreaUnitBytes);
  for (uint32_t i = 1; i <= units; ++i) {
    const uint64_t offset = uint64_t{i - 1} * kAreaUnitBytes;
    const uint8_t* data = filler_.data();
    if (offset < fileSpan) {
      // The image's table is outside data: a file that points past the
      // image is refused, never read beyond the buffer.
      if (imageStart + offset + kAreaUnitBytes > image_.buffer.size()) return false;
      data = image_.buffer.data() + imageStart + offset;
    }
    // Each unit is announced by its own start block, 32 blocks apart, so the third goes to the
    // file's start plus 64.
    if (!link_.sendPacket32(kCmdFileData, placed.startBlock() + 32 * (i - 1))) return false;
    if (!link_.sendData(data, kAreaUnitBytes, static_cast<int64_t>(offset), total)) return false;
  }
  return true;
}

// Works in a fixed order: read and compare the areas, send the new table, send the files, then
// send the written map. Any failure before the map ends the run without it.
int RomwrightEngine::UpdateFileArea() {
  auto fail = [&] {
    link_.sendCancel();
    flags_.failed = 1;
    return kRunFailure;
  };
  if (!PrepareUpdate(0x200)) return kRunFailure;
  link_.postStatus(kStatusReadingArea);

  std::vector<uint8_t> copies[2];
  bool got[2] = {false, false};
  if (!ReadDeviceArea(copies[0], copies[1], got[0], got[1])) return fail();
  // Copy 0 is preferred; copy 1 is taken only when copy 0 was not read completely or is not valid.
  int used = -1;
  for (int i = 0; i < 2 && used < 0; ++i)
    if (got[i] && AreaValid(copies[i].data(), copies[i].size(), deviceHeaderA_.areaBlocks)) used = i;
  if (used < 0) return fail();
  if (!ParseArea(copies[used].data(), deviceHeaderA_.areaBlocks - 1, deviceEntries_)) return fail();

  const int compared = CompareAreas(image_.hasEntries ? &image_.entries : nullptr, &deviceEntries_);
  // Two image files that claim one calculator file are a broken image,
  // not an up-to-date calculator.
  if (compared < 0) return fail();
  int built = 0;
  if (compared > 0) {
    AreaBuildLimits limits;
    limits.areaBlocks = deviceHeaderA_.areaBlocks;
    limits.totalBlocks = deviceHeaderA_.totalBlocks;
    limits.force = settings_.force;
    built = BuildNewArea(image_.entries, deviceEntries_, limits, newArea_);
    if (built < 0) return fail();
  }
  // The calculator has already been prepared and is waiting, so it needs a cancel even though
  // nothing failed; the failed flag stays clear.
  if (compared == 0 || built == 0) {
    link_.sendCancel();
    return kRunNothingToDo;
  }

  link_.postStatus(kStatusWritingAreaTable);
  // The new table is addressed to the copy not in use: if copy 0 was read, the index sent is 1.
  if (!link_.sendPacket32(kCmdAreaTable, static_cast<uint32_t>(1 - used))) return fail();
  const int64_t tableBytes = static_cast<int64_t>(newArea_.bytes.size());
  if (!link_.sendData(newArea_.bytes.data(), newArea_.bytes.size(), 0, tableBytes)) return fail();

  // Keeps the table as it was sent, since WriteAreaFile changes newArea_ during the loop.
  const NewAreaTable sentTable = newArea_;
  for (auto& record : image_.entries) {
    // A link outside the table means the file has no slot to be written to; the check also keeps
    // WriteAreaFile's slot offset in range.
    if (record.link < 0 || record.link >= static_cast<int32_t>(kAreaSlots)) continue;
    if (!WriteAreaFile(record, sentTable)) return fail();
    if (record.state == kAreaNewPlaced) record.state = kAreaNewWritten;
    if (record.state == kAreaReplaces) record.state = kAreaReplacedWritten;
  }

  // Must follow the loop, when the marks of all sent files are in newArea_.
  const std::vector<uint8_t> map = BuildWrittenMap(newArea_.bytes);
  if (!link_.sendPacket32(kCmdWrittenMap, static_cast<uint32_t>(used))) return fail();
  if (!link_.sendData(map.data(), map.size(), -1, -1)) return fail();
  return kRunSuccess;
}

}  // namespace kestrel
