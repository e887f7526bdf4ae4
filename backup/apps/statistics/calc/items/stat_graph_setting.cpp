/*
 * Moves graph settings between memory and the records of the STATSYS item, and keeps record 0 in
 * step with the last calculation. Changes follow a load, modify, store pattern, so fields that are
 * not touched keep their stored values. Load and Store both locate the item afresh, and a missing
 * or damaged item ends the operation with a status.
 */
#include "backup/apps/statistics/calc/items/stat_graph_setting.h"

#include <cstring>

#include "backup/apps/statistics/calc/record/stat_calc_record.h"
#include "backup/core/stat_items.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_le_bytes.h"

namespace statcalc {

namespace {

void PutName(uint8_t* at, const char* name) {
  // The field is 8 bytes, padded with zeros and without a NUL when the name has 8 characters. The
  // name must not be longer, or the copy would run into the next field.
  std::memset(at, 0, 8);
  std::memcpy(at, name, std::strlen(name));
}

// Finds the system settings item and reads its record count: 0, the store's
// status when the item is missing, or 48 when its header is damaged.
int FindStatSys(uint8_t** data, uint32_t* size, uint16_t* count) {
  const int status = McsFindItem("system", "STATSYS", nullptr, nullptr, data, size);
  if (status != 0) return status;
  return StatSysReadHeader(*data, *size, count, nullptr) ? 0 : 48;
}

}  // namespace

int StatGraphSetting::Load(uint32_t index) {
  uint8_t* data = nullptr;
  uint32_t size = 0;
  uint16_t count = 0;
  // This return leaves the fields as they were; the -1 path below resets them to defaults.
  if (const int status = FindStatSys(&data, &size, &count); status != 0) return status;
  StatSysRecordImage image;
  if (index >= count || !StatSysReadRecord(data, size, index, image)) {
    SetDefaults();
    return -1;
  }
  on = image.on != 0 ? 1 : 0;
  graphType = static_cast<int32_t>(image.graphType);
  std::memcpy(xFolder, image.xFolder, 9);
  std::memcpy(xName, image.xName, 9);
  std::memcpy(yFolder, image.yFolder, 9);
  std::memcpy(yName, image.yName, 9);
  std::memcpy(freqFolder, image.freqFolder, 9);
  std::memcpy(freqName, image.freqName, 9);
  mark = static_cast<int32_t>(image.mark);
  return 0;
}

int StatGraphSetting::Store(uint32_t index) const {
  uint8_t* data = nullptr;
  uint32_t size = 0;
  uint16_t count = 0;
  if (const int status = FindStatSys(&data, &size, &count); status != 0) return status;
  if (index >= count) return -1;
  uint8_t record[kStatRecordBytes];
  // Layout: on at byte 0, type at 4, six 8-byte names from 8 to 55, mark at 56, all numbers
  // little-endian. It must agree with what StatSysReadRecord expects.
  memstore::StoreLe32(record, on);
  memstore::StoreLe32(record + 4, static_cast<uint32_t>(graphType));
  PutName(record + 8, xFolder);
  PutName(record + 16, xName);
  PutName(record + 24, yFolder);
  PutName(record + 32, yName);
  PutName(record + 40, freqFolder);
  PutName(record + 48, freqName);
  memstore::StoreLe32(record + 56, static_cast<uint32_t>(mark));
  return McsWriteItemBytes("system", "STATSYS", kStatSysHeaderBytes + kStatRecordBytes * index, kStatRecordBytes,
                           record);
}

int StatGraphSetting::ResetAll(int count) {
  uint8_t* data = nullptr;
  uint32_t size = 0;
  uint16_t have = 0;
  // A readable item with the right count is left alone, so existing settings survive; otherwise
  // defaults are written.
  if (FindStatSys(&data, &size, &have) == 0 && have == count) return 0;
  return StatSysWriteDefaults(count);
}

int StatGraphSetting::RecreateAll(int count) {
  // Deleting first defeats the early return in ResetAll, so the defaults are written even when the
  // count already matched.
  McsDeleteItem("system", "STATSYS");
  return ResetAll(count);
}

int StatCalcTypeToGraphType(int calcType) {
  return calcType >= 3 && calcType <= 13 ? calcType + 6 : 0;
}

void StatPrevRegOff() {
  StatGraphSetting setting;
  if (setting.Load(0) != 0) return;
  setting.on = 0;
  setting.Store(0);
}

void StatPrevRegStore(const StatCalcRecord& record) {
  // Types 1 and 2 leave the previous regression graph as it is, so this test comes before anything
  // is loaded.
  if (record.calcType == 1 || record.calcType == 2) return;
  StatGraphSetting setting;
  if (setting.Load(0) != 0) return;
  const int type = StatCalcTypeToGraphType(record.calcType);
  if (type == 0) {
    // Only the switch changes; the old type and list names stay in the record.
    setting.on = 0;
  } else {
    setting.on = 1;
    setting.graphType = type;
    // Eight bytes are copied, so the ninth keeps what Load put there; it ends a full-length name
    // for PutName.
    std::memcpy(setting.xFolder, record.xFolder, 8);
    std::memcpy(setting.xName, record.xName, 8);
    std::memcpy(setting.yFolder, record.yFolder, 8);
    std::memcpy(setting.yName, record.yName, 8);
    std::memcpy(setting.freqFolder, record.freqFolder, 8);
    std::memcpy(setting.freqName, record.freqName, 8);
  }
  setting.Store(0);
}

}  // namespace statcalc
