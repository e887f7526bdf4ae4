/*
 * Writes the default statistics items of folder "system": the graph table, the list table, a
 * zeroed calculation state and single decimal reals. Both tables are built complete in a
 * zero-filled buffer and handed over in one write. The calculation state and the reals are first
 * tried in place and written whole when that does not work. The functions share only the store and
 * need no order among themselves.
 */
#include "backup/core/stat_link_defaults.h"

#include <cstring>
#include <vector>

#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_le_bytes.h"

using memstore::StoreLe16;
using memstore::StoreLe32;

namespace {

constexpr uint8_t kNamedRecordType = 78;
constexpr uint8_t kRealType = 1;

// The two-byte names of list1 to list6.
void ListName(int n, uint8_t* out8) {
  out8[0] = 0xE4;
  out8[1] = static_cast<uint8_t>(0x5D + n - 1);
}

void PutName(uint8_t* at, const char* name) { std::strncpy(reinterpret_cast<char*>(at), name, 8); }

}  // namespace

int StatGraphDefaults(int count) {
  // Refused before the delete, so a count out of range leaves the existing table alone.
  if (count < 0 || count > 0xFFFF) return 16;
  McsDeleteItem("system", "STATSYS");
  std::vector<uint8_t> data(4 + kStatRecordBytes * count, 0);
  StoreLe16(data.data(), static_cast<uint16_t>(count));
  for (int i = 0; i < count; ++i) {
    uint8_t* record = data.data() + 4 + kStatRecordBytes * i;
    StoreLe32(record, i == 1 ? 1 : 0);
    StoreLe32(record + 4, i == 0 ? 0 : 1);
    PutName(record + 8, "system");
    ListName(1, record + 16);
    PutName(record + 24, "system");
    ListName(2, record + 32);
    PutName(record + 40, "system");
    StoreLe32(record + 56, 1);
  }
  return McsWriteItem("system", "STATSYS", kNamedRecordType, static_cast<uint32_t>(data.size()), data.data());
}

int StatListDefaults() {
  uint32_t size = 0;
  if (McsFindItem("system", "LISTSYS", nullptr, nullptr, nullptr, &size) == 0 && size == kListSysBytes) return 1;
  // Records of this type cannot be replaced in place by a write.
  McsDeleteItem("system", "LISTSYS");
  std::vector<uint8_t> data(kListSysBytes, 0);
  StoreLe32(data.data(), 6);
  for (int s = 1; s <= 6; ++s) {
    PutName(data.data() + 16 * s - 12, "system");
    ListName(s, data.data() + 16 * s - 4);
  }
  // Here 0 means that the defaults were written, while the 1 above means that an existing table
  // was kept.
  return McsWriteItem("system", "LISTSYS", kNamedRecordType, kListSysBytes, data.data());
}

void StatDeleteAnswer() { McsDeleteItem("system", "STATANS"); }

void StatClearCalc() {
  const uint8_t zeros[8] = {};
  uint8_t type = 0;
  uint32_t size = 0;
  // Only a record of the right type and size is zeroed in place; anything else is deleted and
  // written anew below.
  if (McsFindItem("system", "STATCALC", &type, nullptr, nullptr, &size) == 0 && type == kNamedRecordType &&
      size == 8 && McsWriteItemBytes("system", "STATCALC", 0, 8, zeros) == 0) {
    return;
  }
  McsDeleteItem("system", "STATCALC");
  McsWriteItem("system", "STATCALC", kNamedRecordType, 8, zeros);
}

int StatStoreSystemReal(uint16_t code, const uint8_t value[12]) {
  // 0xE495 becomes the bytes E4 95 and a terminator. The code needs a non-zero high byte, as a
  // zero there would make the name empty.
  const char name[3] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF), 0};
  uint8_t type = 0;
  uint32_t size = 0;
  if (McsFindItem("system", name, &type, nullptr, nullptr, &size) == 0 && type == kRealType && size == 12 &&
      McsWriteItemBytes("system", name, 0, 12, value) == 0) {
    return 1;
  }
  return McsWriteItem("system", name, kRealType, 12, value) == 0 ? 1 : 0;
}
