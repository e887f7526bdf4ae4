/*
 * Keeps the statistics items of folder "system" in the live store. Readers of the four named items
 * find the item, pass its bytes and size to a bounded reader and turn a failure into 0. Writers
 * encode their bytes first, then patch an existing item in place or write it whole. The reset and
 * the footprint of the result group walk the same items and the same range of codes. Nothing is
 * held between calls, so each call looks its item up again.
 */
#include "backup/core/stat_items.h"

#include <cstring>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_le_bytes.h"

using memstore::StoreLe16;
using memstore::StoreLe32;

namespace {

constexpr uint32_t kDirEntryBytes = 20;

// The two-byte names of list1 to list6.
void ListName(int n, uint8_t* out8) {
  // Only two of the field's eight bytes are written, so the other six must already be zero. n = 1
  // gives E4 5D and n = 6 gives E4 62.
  out8[0] = 0xE4;
  out8[1] = static_cast<uint8_t>(0x5D + n - 1);
}

// strncpy fills a short name with NULs up to 8 bytes and adds no terminator to an 8-byte one,
// which is what the name fields ask for.
void PutName(uint8_t* at, const char* name) { std::strncpy(reinterpret_cast<char*>(at), name, 8); }

bool Find(const char* name, uint8_t* type, uint8_t** data, uint32_t* size) {
  return McsFindItem("system", name, type, nullptr, data, size) == 0;
}

// A 12-byte real counts 12 + 20 = 32. An item that exists but is empty would still count its 20
// bytes.
uint32_t Footprint(const char* name) {
  uint32_t size = 0;
  return Find(name, nullptr, nullptr, &size) ? size + kDirEntryBytes : 0;
}

}  // namespace

int StatAnsStore(const uint8_t value[12]) {
  uint8_t type = 0;
  uint32_t size = 0;
  // The write in place needs a real of exactly 12 bytes, so that the new value covers the whole
  // item; any other case, a failed write included, goes on to the whole write below.
  if (Find("STATANS", &type, nullptr, &size) && type == kStatRealItemType && size == kStatAnsBytes &&
      McsWriteItemBytes("system", "STATANS", 0, 12, value) == 0) {
    return 1;
  }
  return McsWriteItem("system", "STATANS", kStatRealItemType, kStatAnsBytes, value) == 0 ? 1 : 0;
}

int StatAnsLoad(uint8_t value[12]) {
  uint8_t* data = nullptr;
  uint32_t size = 0;
  if (!Find("STATANS", nullptr, &data, &size)) return 0;
  return StatAnsRead(data, size, value) ? 1 : 0;
}

void StatAnsDelete() { McsDeleteItem("system", "STATANS"); }

uint32_t StatAnsFootprint() { return Footprint("STATANS"); }

int StatCalcStateStore(uint32_t kind, uint32_t flags) {
  uint8_t bytes[8];
  StoreLe32(bytes, kind);
  StoreLe32(bytes + 4, flags);
  uint8_t type = 0;
  uint32_t size = 0;
  // Type and size are tested before the write, so the eight bytes replace the complete item and
  // never part of another one.
  if (Find("STATCALC", &type, nullptr, &size) && type == kStatNamedRecordType && size == kStatCalcBytes &&
      McsWriteItemBytes("system", "STATCALC", 0, 8, bytes) == 0) {
    return 1;
  }
  // A damaged item (another size or type) is replaced whole; records of
  // this type cannot be rewritten by a write over them.
  McsDeleteItem("system", "STATCALC");
  return McsWriteItem("system", "STATCALC", kStatNamedRecordType, kStatCalcBytes, bytes) == 0 ? 1 : 0;
}

int StatCalcStateReset() { return StatCalcStateStore(0, 0); }

// A reset also stores kind 0, so a caller cannot tell a reset item from a missing or damaged one
// by this answer.
uint32_t StatCalcStateKind() {
  uint8_t* data = nullptr;
  uint32_t size = 0;
  uint32_t kind = 0;
  if (!Find("STATCALC", nullptr, &data, &size) || !StatCalcRead(data, size, &kind, nullptr)) return 0;
  return kind;
}

uint32_t StatCalcStateFlags() {
  uint8_t* data = nullptr;
  uint32_t size = 0;
  uint32_t flags = 0;
  if (!Find("STATCALC", nullptr, &data, &size) || !StatCalcRead(data, size, nullptr, &flags)) return 0;
  return flags;
}

uint32_t StatCalcStateFootprint() { return Footprint("STATCALC"); }

int StatSysGraphFlag() {
  uint8_t* data = nullptr;
  uint32_t size = 0;
  uint16_t flag = 0;
  if (!Find("STATSYS", nullptr, &data, &size) || !StatSysReadHeader(data, size, nullptr, &flag)) return 0;
  return flag != 0 ? 1 : 0;
}

int StatSysSetGraphFlag(int flag) {
  uint8_t* data = nullptr;
  uint32_t size = 0;
  // The header is read only as a check, with both results dropped: an item shorter than its count
  // announces is not written to.
  if (!Find("STATSYS", nullptr, &data, &size) || !StatSysReadHeader(data, size, nullptr, nullptr)) return 0;
  uint8_t word[2];
  StoreLe16(word, flag != 0 ? 1 : 0);
  // The flag follows the two-byte count, so a write of two bytes at offset 2 leaves the count and
  // the records as they are.
  return McsWriteItemBytes("system", "STATSYS", 2, 2, word) == 0 ? 1 : 0;
}

int StatSysWriteDefaults(int count) {
  // The count is stored in 16 bits, where 65536 would become 0. The test stands before the delete,
  // so a refused count leaves the old item in place.
  if (count < 0 || count > 0xFFFF) return 16;
  McsDeleteItem("system", "STATSYS");
  // The zero fill already gives the graph flag, the name padding and the empty frequency name. Ten
  // records take 4 + 60 * 10 = 604 bytes.
  std::vector<uint8_t> data(kStatSysHeaderBytes + kStatRecordBytes * count, 0);
  StoreLe16(data.data(), static_cast<uint16_t>(count));
  for (int i = 0; i < count; ++i) {
    uint8_t* record = data.data() + kStatSysHeaderBytes + kStatRecordBytes * i;
    // With a count of 0 or 1 there is no record 1, and then no graph is on.
    StoreLe32(record, i == 1 ? 1 : 0);
    StoreLe32(record + 4, i == 0 ? 0 : 1);
    PutName(record + 8, "system");
    ListName(1, record + 16);
    PutName(record + 24, "system");
    ListName(2, record + 32);
    PutName(record + 40, "system");
    StoreLe32(record + 56, 1);
  }
  return McsWriteItem("system", "STATSYS", kStatNamedRecordType, static_cast<uint32_t>(data.size()), data.data());
}

int ListSysEnsure() {
  uint32_t size = 0;
  // Only the size is tested, so a table of the right size is kept with whatever its slots name.
  if (Find("LISTSYS", nullptr, nullptr, &size) && size == kListSysBytes) return 1;
  McsDeleteItem("system", "LISTSYS");
  std::vector<uint8_t> data(kListSysBytes, 0);
  StoreLe32(data.data(), 6);
  for (int s = 1; s <= 6; ++s) {
    // Slot 1 has its folder at 4, right behind the count, and its name at 12; slot 6 has them at
    // 84 and 92. Slots 7 to 99 stay zero.
    PutName(data.data() + 16 * s - 12, "system");
    ListName(s, data.data() + 16 * s - 4);
  }
  return McsWriteItem("system", "LISTSYS", kStatNamedRecordType, kListSysBytes, data.data()) == 0 ? 1 : 0;
}

int ListSysRecreate() {
  // Without this delete ListSysEnsure would keep a table of the right size instead of writing the
  // defaults.
  McsDeleteItem("system", "LISTSYS");
  return ListSysEnsure();
}

uint32_t ListSysCount() {
  uint8_t* data = nullptr;
  uint32_t size = 0;
  uint32_t count = 0;
  if (!Find("LISTSYS", nullptr, &data, &size) || !ListSysReadCount(data, size, &count)) return 0;
  return count;
}

void StatSysVarName(uint16_t code, char name[3]) {
  // A zero high byte would end the name at once, so such a code uses its low byte alone. 0x41
  // gives "A", 0xE494 gives E4 94, and 0 gives an empty name.
  if (code < 256) {
    name[0] = static_cast<char>(code);
    name[1] = '\0';
    name[2] = '\0';
    return;
  }
  name[0] = static_cast<char>(code >> 8);
  name[1] = static_cast<char>(code & 0xFF);
  name[2] = '\0';
}

int StatSysVarFind(uint16_t code, uint8_t* type) {
  char name[3];
  StatSysVarName(code, name);
  uint8_t t = 0;
  if (!Find(name, &t, nullptr, nullptr)) return 0;
  if (type != nullptr) *type = t;
  return 1;
}

void StatSysVarDelete(uint16_t code) {
  char name[3];
  StatSysVarName(code, name);
  McsDeleteItem("system", name);
}

int StatSysVarGetReal(uint16_t code, BcdReal& value) {
  char name[3];
  StatSysVarName(code, name);
  uint8_t type = 0;
  uint8_t* data = nullptr;
  uint32_t size = 0;
  if (!Find(name, &type, &data, &size)) {
    BcdMakeError(14, value);
    return 0;
  }
  // The type is tested before the size, so an item of another type gives 32 whatever its length.
  if (type != kStatRealItemType) {
    BcdMakeError(32, value);
    return 0;
  }
  // A short item from a restored backup reads as missing.
  if (size != 12) {
    BcdMakeError(14, value);
    return 0;
  }
  std::memcpy(value.bytes, data, 12);
  return 1;
}

int StatSysVarSetReal(uint16_t code, const BcdReal& value) {
  char name[3];
  StatSysVarName(code, name);
  uint8_t type = 0;
  uint32_t size = 0;
  if (Find(name, &type, nullptr, &size)) {
    // This return comes before both writes, so a list or other item under the same name is not
    // lost.
    if (type != kStatRealItemType) return 0;
    if (size == 12 && McsWriteItemBytes("system", name, 0, 12, value.bytes) == 0) return 1;
  }
  return McsWriteItem("system", name, kStatRealItemType, 12, value.bytes) == 0 ? 1 : 0;
}

void StatResultGroupReset() {
  StatAnsDelete();
  StatCalcStateReset();
  // The range has 0xE4CC - 0xE476 + 1 = 87 codes and includes HStart (0xE494) and HStep (0xE495),
  // so their defaults must be stored after this loop.
  for (uint32_t code = kStatResultFirstCode; code <= kStatResultLastCode; ++code) {
    StatSysVarDelete(static_cast<uint16_t>(code));
  }
  BcdReal zero{};
  BcdReal one{};
  BcdFromSmallInt(0, zero);
  BcdFromSmallInt(1, one);
  StatSysVarSetReal(kStatHStartCode, zero);
  StatSysVarSetReal(kStatHStepCode, one);
}

uint32_t StatResultGroupFootprint() {
  // After a successful reset the total is 28 for STATCALC and 32 each for HStart and HStep, 92
  // bytes in all.
  uint32_t total = StatAnsFootprint() + StatCalcStateFootprint();
  for (uint32_t code = kStatResultFirstCode; code <= kStatResultLastCode; ++code) {
    char name[3];
    StatSysVarName(static_cast<uint16_t>(code), name);
    total += Footprint(name);
  }
  return total;
}
