/*
 * Decodes stored statistics items from raw bytes into plain values. Each reader checks the pointer
 * and the size before it touches the data and returns false without filling its outputs when they
 * do not fit. StatSysReadRecord relies on StatSysReadHeader to prove that the announced records
 * lie inside the item.
 */
#include "backup/core/stat_item_readers.h"

#include <cstring>

#include "backup/memstore/store/mcs_le_bytes.h"

using memstore::LoadLe16;
using memstore::LoadLe32;

namespace {

// The stored name has 8 bytes and may fill them all without a NUL, so the ninth byte is set here.
void CopyName(const uint8_t* at, char out[9]) {
  std::memcpy(out, at, 8);
  out[8] = '\0';
}

}  // namespace

bool StatSysReadHeader(const uint8_t* data, uint32_t size, uint16_t* count, uint16_t* graphFlag) {
  if (data == nullptr || size < kStatSysHeaderBytes) return false;
  const uint16_t n = LoadLe16(data);
  // The count must fit the item: a restored item may announce more records
  // than it carries.
  if (static_cast<uint64_t>(n) * kStatRecordBytes > size - kStatSysHeaderBytes) return false;
  if (count != nullptr) *count = n;
  if (graphFlag != nullptr) *graphFlag = LoadLe16(data + 2);
  return true;
}

bool StatSysReadRecord(const uint8_t* data, uint32_t size, uint32_t index, StatSysRecordImage& record) {
  uint16_t count = 0;
  // An index below the checked count keeps the whole record within `size`; indexes start at 0.
  if (!StatSysReadHeader(data, size, &count, nullptr) || index >= count) return false;
  const uint8_t* at = data + kStatSysHeaderBytes + kStatRecordBytes * index;
  record.on = LoadLe32(at);
  record.graphType = LoadLe32(at + 4);
  CopyName(at + 8, record.xFolder);
  CopyName(at + 16, record.xName);
  CopyName(at + 24, record.yFolder);
  CopyName(at + 32, record.yName);
  CopyName(at + 40, record.freqFolder);
  CopyName(at + 48, record.freqName);
  record.mark = LoadLe32(at + 56);
  return true;
}

bool ListSysReadCount(const uint8_t* data, uint32_t size, uint32_t* count) {
  // The size must match exactly, so a longer item is refused as well.
  if (data == nullptr || size != kListSysBytes) return false;
  *count = LoadLe32(data);
  return true;
}

bool ListSysReadSlot(const uint8_t* data, uint32_t size, int slot, char folder[9], char name[9]) {
  if (data == nullptr || size != kListSysBytes || slot < 1 || slot > kListSysSlots) return false;
  // Slots start at 1 and take 16 bytes each after the 4-byte count: slot 1 has its folder at 4 and
  // its name at 12, slot 2 at 20 and 28.
  CopyName(data + 16 * slot - 12, folder);
  CopyName(data + 16 * slot - 4, name);
  return true;
}

bool StatCalcRead(const uint8_t* data, uint32_t size, uint32_t* kind, uint32_t* flags) {
  if (data == nullptr || size != kStatCalcBytes) return false;
  // Either output may be null when the caller needs only the other.
  if (kind != nullptr) *kind = LoadLe32(data);
  if (flags != nullptr) *flags = LoadLe32(data + 4);
  return true;
}

bool StatAnsRead(const uint8_t* data, uint32_t size, uint8_t value[12]) {
  if (data == nullptr || size != kStatAnsBytes) return false;
  std::memcpy(value, data, 12);
  return true;
}
