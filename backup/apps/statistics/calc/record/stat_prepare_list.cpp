#include "backup/apps/statistics/calc/record/stat_prepare_list.h"

#include <vector>

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/memstore/variables/mcs_list_items.h"

namespace statcalc {

namespace {

constexpr uint8_t kPrepareRealBit = 0x01;
constexpr uint8_t kStoredExprBit = 0x10;

uint16_t RealElementCheck(const uint8_t* data, uint32_t size) {
  if (size < 12) return 4;
  Real value;
  std::copy(data, data + 12, value.v.bytes);
  return value.IsFinite() ? 0 : 43;
}

// One element of a list with stored expressions into the work list.
uint16_t ConvertElement(const StatListRef& source, const StatListRef& work, uint32_t j) {
  uint32_t size = 0;
  uint8_t* data = nullptr;
  int kind = 0;
  // An element that cannot be located is skipped (it stays 0).
  if (McsLocateListElement(source.folder, source.name, j, &size, &data, &kind) != 0) return 0;
  if (kind == 1) {
    if (const uint16_t e = RealElementCheck(data, size)) return e;
    return McsSetListElement(work.folder, work.name, 12, j, 1, data) == 0 ? 0 : 4;
  }
  if (kind == 2) return 16;
  if (kind != 18) return 32;
  // The evaluation may move store data: work on a copy.
  std::vector<uint8_t> copy(data, data + size);
  // A string stored as an expression (as the program language and the
  // list editor store one) is a string, not a name to look up.
  if (CasStoredExprVarType(copy.data()) == 5) return 32;
  uint8_t* slot = copy.data();
  BcdComplex value{};
  if (const CasErrorCode e = CasConvertStoredNumber(&slot, &value, 0)) return static_cast<uint16_t>(e);
  Real re(value.re);
  Real im(value.im);
  if (re.IsError()) return re.ErrorCode();
  if (im.IsError()) return im.ErrorCode();
  if (!IsZero(im)) return 16;
  if (!re.IsFinite()) return 43;
  return McsSetListElement(work.folder, work.name, 12, j, 1, re.v.bytes) == 0 ? 0 : 23;
}

uint16_t Prepare(const StatListRef& source, const StatListRef& work, int* converted) {
  uint8_t type = 0;
  uint32_t count = 0;
  const int header = McsGetListHeader(source.folder, source.name, &type, nullptr, nullptr, nullptr, &count);
  if (header != 0) return header == 98 ? 43 : 65;
  SysBusyClockStart();
  uint8_t kinds = 0;
  if (McsListKinds(source.folder, source.name, &kinds) != 0) return 65;
  if (kinds & ~(kPrepareRealBit | kStoredExprBit)) return 32;
  if (kinds & kStoredExprBit) {
    McsDeleteItem(work.folder, work.name);
    if (McsCreateList(work.folder, work.name, 12, count, 1) != 0) return 4;
    *converted = 1;
    for (uint32_t j = 0; j < count; ++j) {
      if (const uint16_t b = StatPollBreak()) return b;
      if (const uint16_t e = ConvertElement(source, work, j)) return e;
    }
    return 0;
  }
  if (count == 0) return 9;
  // Reals only: the elements lie one after another, 12 bytes each, from
  // element 0 (the item's size is checked first).
  uint32_t itemSize = 0;
  if (McsGetListHeader(source.folder, source.name, nullptr, nullptr, nullptr, &itemSize, &count) != 0) return 4;
  uint32_t size = 0;
  uint8_t* data = nullptr;
  if (McsLocateListElement(source.folder, source.name, 0, &size, &data, nullptr) != 0 || size != 12 ||
      static_cast<uint64_t>(itemSize) != 4 + 16ull * count) {
    return 4;
  }
  for (uint32_t j = 0; j < count; ++j) {
    if (const uint16_t b = StatPollBreak()) return b;
    if (const uint16_t e = RealElementCheck(data + 12ull * j, 12)) return e;
  }
  return 0;
}

}  // namespace

uint16_t StatPrepareRealList(const StatListRef& source, const StatListRef& work, int* converted) {
  *converted = 0;
  const uint16_t e = Prepare(source, work, converted);
  if (e != 0) {
    if (*converted) McsDeleteItem(work.folder, work.name);
    *converted = 0;
  }
  return e;
}

}  // namespace statcalc
