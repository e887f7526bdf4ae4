// libFuzzer target: any bytes as one of the statistics items of folder
// "system" (the first byte picks STATSYS, LISTSYS, STATCALC, STATANS or
// LISTCAL), read through the bounded readers and the store accessors. The
// readers must refuse what does not fit; an accepted STATSYS record lies
// inside the item; the sanitizers report any access outside the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "backup/apps/statistics/calc/items/stat_list_cal.h"
#include "backup/core/stat_item_readers.h"
#include "backup/core/stat_items.h"
#include "backup/memstore/store/mcs_arena.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "tools/fuzz/fuzz_support.h"

namespace {

void PureReaders(const uint8_t* data, uint32_t size) {
  uint16_t count = 0;
  uint16_t flag = 0;
  if (StatSysReadHeader(data, size, &count, &flag)) {
    if (4u + 60u * count > size) FuzzFail("STATSYS count beyond its size");
    for (uint32_t i = 0; i <= count; ++i) {
      StatSysRecordImage record;
      if (StatSysReadRecord(data, size, i, record) != (i < count)) FuzzFail("STATSYS record outside the count");
    }
  }
  uint32_t n = 0;
  ListSysReadCount(data, size, &n);
  char folder[9], name[9];
  for (int s = 0; s <= 100; ++s) ListSysReadSlot(data, size, s, folder, name);
  uint32_t kind = 0, flags = 0;
  StatCalcRead(data, size, &kind, &flags);
  uint8_t value[12];
  StatAnsRead(data, size, value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t length) {
  if (length < 1 || length > 4096) return 0;
  const uint8_t which = bytes[0] % 5;
  const uint8_t* data = bytes + 1;
  const uint32_t size = static_cast<uint32_t>(length - 1);
  PureReaders(data, size);
  if (McsArenaBase() == nullptr && McsInitArena() != 0) FuzzFail("no store");
  static const char* const kNames[] = {"STATSYS", "LISTSYS", "STATCALC", "STATANS"};
  // Items are multiples of 4 bytes; pad the input.
  std::vector<uint8_t> item(data, data + size);
  item.resize((size + 3) / 4 * 4 + (size == 0 ? 4 : 0), 0);
  if (which < 4) {
    if (McsWriteItem("system", kNames[which], which == 3 ? 1 : 78, static_cast<uint32_t>(item.size()), item.data()) != 0) {
      return 0;
    }
    StatSysGraphFlag();
    StatSysSetGraphFlag(1);
    ListSysCount();
    StatCalcStateKind();
    StatCalcStateFlags();
    uint8_t value[12];
    StatAnsLoad(value);
    ListSysEnsure();
    McsDeleteItem("system", kNames[which]);
    return 0;
  }
  // LISTCAL: a list of text elements whose texts may not end inside them.
  McsDeleteItem("system", "LISTCAL");
  const uint32_t elements = size == 0 ? 1 : 1 + data[0] % 4;
  const uint32_t elementBytes = static_cast<uint32_t>(item.size());
  if (McsCreateList("system", "LISTCAL", elementBytes, elements, 5) != 0) return 0;
  for (uint32_t e = 0; e < elements; ++e) McsSetListElement("system", "LISTCAL", elementBytes, e, 5, item.data());
  for (int s = 0; s <= 100; ++s) {
    char text[256];
    statcalc::ListCalGet(s, text, sizeof text);
  }
  McsDeleteItem("system", "LISTCAL");
  return 0;
}
