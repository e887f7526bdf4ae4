/*
 * Maintains the table that maps list editor slots to folder and name pairs, and reads, writes,
 * creates and deletes the lists themselves. Slot functions resolve the pair through ListSysGetSlot
 * and then work on the named list. The table starts with a 4-byte count followed by 16-byte
 * entries, and the count is raised or lowered as the last used slot changes. Slots and list
 * positions count from 1, while the store's elements count from 0. Return conventions differ: some
 * functions answer 1 for success, others 0 or an error code.
 */
#include "backup/apps/statistics/calc/items/stat_list_slots.h"

#include <cstring>
#include <vector>

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/apps/statistics/calc/record/stat_lists.h"
#include "backup/apps/statistics/calc/descriptive/stat_sort.h"
#include "backup/core/stat_items.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_le_bytes.h"
#include "backup/memstore/variables/mcs_list_items.h"

namespace statcalc {

namespace {

// The pointer leads to the stored item, so it has to be fetched again after the table is deleted
// or rebuilt.
bool ReadTable(uint8_t** data, uint32_t* count) {
  uint32_t size = 0;
  if (McsFindItem("system", "LISTSYS", nullptr, nullptr, data, &size) != 0) return false;
  return ListSysReadCount(*data, size, count);
}

void DefaultSlot(int slot, char folder[9], char name[9]) {
  folder[0] = name[0] = '\0';
  if (slot < 1 || slot > 6) return;
  std::strcpy(folder, "system");
  name[0] = static_cast<char>(0xE4);
  // Slots 1 to 6 get second bytes 0x5D to 0x62, for example 0x5F for slot 3; other slots stay
  // empty.
  name[1] = static_cast<char>(0x5D + slot - 1);
  name[2] = '\0';
}

bool FolderExists(const char* folder) { return McsFindFolder(folder, nullptr, nullptr) == 0; }

void PutSlotName(uint8_t* at, const char* text) {
  std::memset(at, 0, 8);
  // Longer names are cut at 8 bytes, and a null name leaves the field all zero, which reads back
  // as an empty slot.
  if (text != nullptr) std::memcpy(at, text, std::min<size_t>(std::strlen(text), 8));
}

}  // namespace

int ListSysGetSlot(int slot, char folder[9], char name[9], int* readOnly) {
  if (readOnly != nullptr) *readOnly = 0;
  folder[0] = name[0] = '\0';
  if (slot < 1 || slot > kListSysSlots) return 0;
  uint8_t* data = nullptr;
  uint32_t count = 0;
  // A missing or unreadable table, or one with too large a count, is deleted and rebuilt. If that
  // fails too, the built-in names are answered with 1, without the folder check and with readOnly
  // still 0.
  if (!ReadTable(&data, &count) || count > static_cast<uint32_t>(kListSysSlots)) {
    McsDeleteItem("system", "LISTSYS");
    if (!ListSysEnsure() || !ReadTable(&data, &count)) {
      DefaultSlot(slot, folder, name);
      return 1;
    }
  }
  ListSysReadSlot(data, kListSysBytes, slot, folder, name);
  // On this return folder and name may still hold what was read, so callers must go by the result,
  // not by empty strings.
  if (folder[0] == '\0' || name[0] == '\0' || !FolderExists(folder)) return 0;
  if (readOnly != nullptr) {
    uint8_t flags = 0;
    // Asking for readOnly also demands that the item exists. Without it, a slot naming an absent
    // list still succeeds, which StatSlotCreateList needs.
    if (McsGetItemFlags(folder, name, &flags) != 0) return 0;
    *readOnly = (flags & 1) != 0 ? 1 : StatIsListReadOnly(folder, name);
  }
  return 1;
}

int ListSysSetSlot(int slot, const char* folder, const char* name) {
  if (slot < 1 || slot > kListSysSlots) return 0;
  uint8_t* data = nullptr;
  uint32_t count = 0;
  if (!ReadTable(&data, &count)) return 0;
  uint8_t entry[16];
  PutSlotName(entry, folder);
  PutSlotName(entry + 8, name);
  // Slot 1 starts at byte 4, just after the count, and slot 2 at byte 20.
  if (McsWriteItemBytes("system", "LISTSYS", 16 * slot - 12, 16, entry) != 0) return 0;
  // The count is raised after the entry is written, so a failed entry write leaves the old count
  // standing.
  if (count < static_cast<uint32_t>(slot)) {
    uint8_t word[4];
    memstore::StoreLe32(word, static_cast<uint32_t>(slot));
    if (McsWriteItemBytes("system", "LISTSYS", 0, 4, word) != 0) return 0;
  }
  return 1;
}

void ListSysClearSlot(int slot) {
  uint8_t* data = nullptr;
  uint32_t count = 0;
  if (slot < 1 || slot > kListSysSlots || !ReadTable(&data, &count) || static_cast<uint32_t>(slot) > count) return;
  const uint8_t zeros[16] = {};
  McsWriteItemBytes("system", "LISTSYS", 16 * slot - 12, 16, zeros);
  if (static_cast<uint32_t>(slot) != count) return;
  // Clearing the last slot pulls the count back to the nearest lower slot that still resolves:
  // with count 8 and slot 7 empty, clearing 8 gives 6 if slot 6 is usable, and 0 if none is.
  int e = slot;
  char folder[9], name[9];
  while (e >= 1 && !ListSysGetSlot(e, folder, name)) --e;
  uint8_t word[4];
  memstore::StoreLe32(word, static_cast<uint32_t>(e));
  McsWriteItemBytes("system", "LISTSYS", 0, 4, word);
}

int ListSysPrune() {
  int cleared = 0;
  for (int s = 1; s <= kListSysSlots; ++s) {
    char folder[9], name[9];
    // Clears slots whose item is gone or is not a list. A slot whose folder is missing does not
    // resolve and is left as it is.
    if (ListSysGetSlot(s, folder, name) && !StatIsListItem(folder, name)) {
      ListSysClearSlot(s);
      cleared = 1;
    }
  }
  return cleared;
}

int ListSysIsSlotReadOnly(int slot) {
  char folder[9], name[9];
  int readOnly = 0;
  // An empty or unresolvable slot also answers 0, the same as a writable one.
  if (!ListSysGetSlot(slot, folder, name, &readOnly)) return 0;
  return readOnly;
}

int StatIsListItem(const char* folder, const char* name) {
  uint8_t type = 0;
  return McsFindItem(folder, name, &type, nullptr, nullptr, nullptr) == 0 && type == kListItemType ? 1 : 0;
}

int32_t StatSlotLength(int slot) {
  char folder[9], name[9];
  if (!ListSysGetSlot(slot, folder, name)) return 0;
  return StatListLength({folder, name});
}

uint16_t StatListGetReal(const char* folder, const char* name, int j, Real& value) {
  uint32_t size = 0;
  uint8_t* data = nullptr;
  int kind = 0;
  // Code 33 covers a position below 1 as well as a missing list or element; value stays unchanged
  // on every error.
  if (j < 1 || McsLocateListElement(folder, name, static_cast<uint32_t>(j - 1), &size, &data, &kind) != 0) return 33;
  // Kind 2 holds a real and an imaginary part, as StatSlotEvaluateElement stores it, so it gets
  // its own code.
  if (kind == 2) return 17;
  // The copy below takes 12 bytes, so a shorter element must be refused here.
  if (kind != 1 || size < 12) return 32;
  std::memcpy(value.v.bytes, data, 12);
  return 0;
}

int StatListPutReal(const char* folder, const char* name, int j, const Real& value) {
  if (j < 1) return 0;
  if (!StatIsListItem(folder, name)) {
    if (McsCreateList(folder, name, 12, 1, 1) != 0) return 0;
    if (j != 1) return 0;
  }
  const int32_t n = StatListLength({folder, name});
  const Real undefined = Real::Undefined();
  // Fills the gap with undefined values: with 2 elements and j = 5, indexes 2 and 3 are added here
  // and index 4 by the insert below.
  for (int32_t k = n; k < j - 1; ++k) {
    if (McsInsertListElement(folder, name, 12, static_cast<uint32_t>(k), 1) != 0) return 0;
    if (McsSetListElement(folder, name, 12, static_cast<uint32_t>(k), 1, undefined.v.bytes) != 0) return 0;
  }
  // The length is read again because padding may have changed it. An existing element is
  // overwritten without an insert.
  if (StatListLength({folder, name}) < j &&
      McsInsertListElement(folder, name, 12, static_cast<uint32_t>(j - 1), 1) != 0) {
    return 0;
  }
  return McsSetListElement(folder, name, 12, static_cast<uint32_t>(j - 1), 1, value.v.bytes) == 0 ? 1 : 0;
}

int StatListInsertReal(const char* folder, const char* name, int j, const Real& value) {
  if (j < 1) return 0;
  if (McsInsertListElement(folder, name, 12, static_cast<uint32_t>(j - 1), 1) != 0) {
    // A failed insert is rescued only at position 1, by creating a list whose single element is
    // then set. Unlike StatListPutReal, gaps are not padded.
    if (j != 1 || McsCreateList(folder, name, 12, 1, 1) != 0) return 0;
  }
  return McsSetListElement(folder, name, 12, static_cast<uint32_t>(j - 1), 1, value.v.bytes) == 0 ? 1 : 0;
}

int StatListDeleteElement(const char* folder, const char* name, int j) {
  return j >= 1 && McsDeleteListElement(folder, name, static_cast<uint32_t>(j - 1)) == 0 ? 1 : 0;
}

uint16_t StatSlotEvaluateElement(int slot, int j) {
  char folder[9], name[9];
  if (!ListSysGetSlot(slot, folder, name) || j < 1) return 0;
  uint32_t size = 0;
  uint8_t* data = nullptr;
  int kind = 0;
  if (McsLocateListElement(folder, name, static_cast<uint32_t>(j - 1), &size, &data, &kind) != 0) return 0;
  // Only kind 18 needs evaluating; other elements count as done and answer 0.
  if (kind != 18) return 0;
  // The conversion moves a cursor through its own copy, leaving the stored bytes alone until the
  // result is written back.
  std::vector<uint8_t> copy(data, data + size);
  uint8_t* cursor = copy.data();
  BcdComplex z{};
  if (const CasErrorCode e = CasConvertStoredNumber(&cursor, &z, 0)) return static_cast<uint16_t>(e);
  const Real im(z.im);
  if (Real(z.re).IsError() || im.IsError()) return 32;
  // A zero imaginary part stores a 12-byte real of kind 1; otherwise both parts go in as 24 bytes
  // of kind 2. Either way the element is replaced in place.
  const bool real = IsZero(im);
  const int status = real ? McsSetListElement(folder, name, 12, static_cast<uint32_t>(j - 1), 1, z.re.bytes)
                          : McsSetListElement(folder, name, 24, static_cast<uint32_t>(j - 1), 2, &z);
  return status == 0 ? 0 : 23;
}

int StatCreateEmptyList(const char* folder, const char* name) {
  if (std::strcmp(folder, "system") == 0) return 0;
  return McsCreateList(folder, name, 12, 0, 1) == 0 ? 1 : 0;
}

uint16_t StatCreateListChecked(const char* folder, const char* name) {
  const int status = McsCreateList(folder, name, 12, 0, 1);
  if (status == 0) return 0;
  // Store status 50 is reported as 47 and any other failure as 4, the same mapping as in
  // StatDeleteListChecked.
  return status == 50 ? 47 : 4;
}

uint16_t StatSlotCreateList(int slot) {
  char folder[9], name[9];
  if (!ListSysGetSlot(slot, folder, name)) return 4;
  return StatCreateListChecked(folder, name);
}

uint16_t StatDeleteListChecked(const char* folder, const char* name) {
  // Lists in the system folder are refused before the store is asked.
  if (std::strcmp(folder, "system") == 0) return 47;
  const int status = McsDeleteItem(folder, name);
  if (status == 0) return 0;
  return status == 50 ? 47 : 4;
}

uint16_t StatSlotDeleteList(int slot) {
  char folder[9], name[9];
  if (!ListSysGetSlot(slot, folder, name)) return 4;
  const uint16_t e = StatDeleteListChecked(folder, name);
  // The slot is released only after the list is really deleted, so a failed delete keeps the slot
  // pointing at it.
  if (e == 0) ListSysClearSlot(slot);
  return e;
}

int32_t StatSysVarListLength(uint16_t code) {
  char name[3];
  StatSysVarName(code, name);
  return StatIsListItem("system", name) ? StatListLength({"system", name}) : 0;
}

int StatSysVarListPutReal(uint16_t code, int j, const Real& value) {
  char name[3];
  StatSysVarName(code, name);
  uint8_t type = 0;
  // An existing item of another type is refused here, because StatListPutReal would try to create
  // a list under the same name. A missing item is allowed and gets created.
  if (McsFindItem("system", name, &type, nullptr, nullptr, nullptr) == 0 && type != kListItemType) return 0;
  return StatListPutReal("system", name, j, value);
}

int StatSysVarListGetReal(uint16_t code, int j, Real& value) {
  char name[3];
  StatSysVarName(code, name);
  return StatListGetReal("system", name, j, value) == 0 ? 1 : 0;
}

}  // namespace statcalc
