/*
 * Reads and writes formula texts kept as elements of one stored list. Reading checks kind,
 * terminator and buffer size before copying anything; writing first makes sure the list exists and
 * is long enough, then replaces the element. Slots count from 1, elements from 0.
 */
#include "backup/apps/statistics/calc/items/stat_list_cal.h"

#include <cstring>
#include <vector>

#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_list_items.h"

namespace statcalc {

namespace {

constexpr int kTextKind = 5;
constexpr int kMaxSlot = 99;

}  // namespace

bool ListCalGet(int slot, char* text, size_t capacity) {
  if (slot < 1 || slot > kMaxSlot || text == nullptr || capacity == 0) return false;
  uint32_t size = 0;
  uint8_t* data = nullptr;
  int kind = 0;
  if (McsLocateListElement("system", "LISTCAL", static_cast<uint32_t>(slot - 1), &size, &data, &kind) != 0) {
    return false;
  }
  if (kind != kTextKind || data == nullptr) return false;
  // The search stops at the element's size, so a text without a NUL is refused instead of read
  // past its end.
  const void* end = std::memchr(data, 0, size);
  if (end == nullptr) return false;
  const size_t length = static_cast<const uint8_t*>(end) - data;
  if (length + 1 > capacity) return false;
  std::memcpy(text, data, length + 1);
  return true;
}

int ListCalSet(int slot, const char* text) {
  if (slot < 1 || slot > kMaxSlot) return 0;
  uint32_t count = 0;
  if (McsGetListHeader("system", "LISTCAL", nullptr, nullptr, nullptr, nullptr, &count) != 0) {
    // An item whose header cannot be read as a list is discarded and replaced by a list of one
    // 4-byte text element.
    McsDeleteItem("system", "LISTCAL");
    if (McsCreateList("system", "LISTCAL", 4, 1, kTextKind) != 0) return 0;
    count = 1;
  }
  // From count 1, slot 3 inserts at indexes 1 and 2, giving three elements.
  while (count < static_cast<uint32_t>(slot)) {
    if (McsInsertListElement("system", "LISTCAL", 4, count, kTextKind) != 0) return 0;
    ++count;
  }
  const char* t = text == nullptr ? "" : text;
  const size_t length = std::strlen(t);
  // Rounds up to a multiple of 4 with room for the NUL: 3 characters take 4 bytes, 4 take 8. The
  // zero fill supplies the NUL, which the copy leaves out.
  std::vector<uint8_t> element((length + 1 + 3) / 4 * 4, 0);
  std::memcpy(element.data(), t, length);
  return McsSetListElement("system", "LISTCAL", static_cast<uint32_t>(element.size()), static_cast<uint32_t>(slot - 1),
                           kTextKind, element.data()) == 0
             ? 1
             : 0;
}

void ListCalDelete() { McsDeleteItem("system", "LISTCAL"); }

}  // namespace statcalc
