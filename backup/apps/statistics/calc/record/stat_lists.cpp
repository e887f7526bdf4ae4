/*
 * Moves lists of reals between the item store and vectors in memory. A read first checks the kinds
 * and counts of its lists, then copies each list in one pass, so that the formulas work on vectors
 * and not on store pointers. Writing replaces the whole item. Failures come back as error codes,
 * and a break during a read ends it with the poll's code.
 */
#include "backup/apps/statistics/calc/record/stat_lists.h"

#include <cstring>

#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/shell/shell_break.h"

namespace statcalc {

namespace {

constexpr uint8_t kRealBit = 0x01;
constexpr uint8_t kComplexBit = 0x02;
constexpr uint8_t kTextBit = 0x04;
constexpr uint8_t kOtherExprBit = 0x08;

uint16_t KindError(const StatListRef& list, uint8_t* kinds) {
  const int status = McsListKinds(list.folder, list.name, kinds);
  if (status == 48 || status == 64) return 65;
  return status == 0 ? 0 : 4;
}

// The order sets the precedence: a list with both complex and text elements gives 16, not 8. An
// empty list has no kind bits and gives 8 here, before its count is looked at.
uint16_t KindCheck(uint8_t kinds) {
  if (kinds & kComplexBit) return 16;
  if ((kinds & (kTextBit | kOtherExprBit)) || kinds == 0) return 8;
  return 0;
}

}  // namespace

uint16_t StatPollBreak() { return ShellPollBreak(); }

// Three passes, so that an error of an earlier stage in a later list wins: with a complex first
// list and a missing second one the result is 65, not 16.
uint16_t StatCheckLists(std::initializer_list<StatListRef> lists, uint32_t* count) {
  // Room for four lists; the loop below does not test the bound, so callers must not pass more.
  uint8_t kinds[4] = {};
  size_t i = 0;
  for (const StatListRef& list : lists) {
    if (const uint16_t e = KindError(list, &kinds[i])) return e;
    ++i;
  }
  i = 0;
  for (size_t k = 0; k < lists.size(); ++k) {
    if (const uint16_t e = KindCheck(kinds[k])) return e;
  }
  uint32_t first = 0;
  for (const StatListRef& list : lists) {
    uint32_t n = 0;
    if (McsGetListHeader(list.folder, list.name, nullptr, nullptr, nullptr, nullptr, &n) != 0) return 4;
    // Each count is tested against the limits before it is compared with the first list's count.
    if (n == 0 || n > kStatMaxListCount) return 9;
    if (i == 0) first = n;
    if (n != first) return 9;
    ++i;
  }
  if (count != nullptr) *count = first;
  return 0;
}

namespace {

// The count comes from the earlier check and is compared again with the header. After a break the
// vector has its full size but is only partly filled, so a caller must drop it on a non-zero
// result.
uint16_t ReadValues(const StatListRef& list, uint32_t count, std::vector<Real>& values) {
  uint8_t kinds = 0;
  if (McsListKinds(list.folder, list.name, &kinds) != 0) return 4;
  // Stored expressions left in a list are not reals: refuse them rather
  // than read their bytes as numbers.
  if (kinds != kRealBit) return 8;
  // A list of reals only holds its elements one after another, 12 bytes
  // each, from element 0: read them in one pass once the item's size says
  // they are all there (element by element would revalidate the element
  // words for every element).
  uint32_t itemSize = 0;
  uint32_t n = 0;
  if (McsGetListHeader(list.folder, list.name, nullptr, nullptr, nullptr, &itemSize, &n) != 0 || n != count) return 4;
  uint32_t size = 0;
  uint8_t* data = nullptr;
  int kind = 0;
  if (McsLocateListElement(list.folder, list.name, 0, &size, &data, &kind) != 0 || kind != 1 || size != 12) return 4;
  // The size must match exactly: three elements need 4 + 16 * 3 = 52 bytes. Only then may the loop
  // step through the data 12 bytes at a time.
  if (static_cast<uint64_t>(itemSize) != 4 + 16ull * count) return 4;
  values.assign(count, Real{});
  for (uint32_t j = 0; j < count; ++j) {
    std::memcpy(values[j].v.bytes, data + 12ull * j, 12);
    if (const uint16_t b = StatPollBreak()) return b;
  }
  return 0;
}

}  // namespace

uint16_t StatReadList(const StatListRef& list, std::vector<Real>& values) {
  uint32_t count = 0;
  if (const uint16_t e = StatCheckLists({list}, &count)) return e;
  return ReadValues(list, count, values);
}

// The two arguments pair up by position, so there must be a vector for each list. When a later
// list fails, the earlier vectors are already filled.
uint16_t StatReadLists(std::initializer_list<StatListRef> lists, std::initializer_list<std::vector<Real>*> values) {
  uint32_t count = 0;
  if (const uint16_t e = StatCheckLists(lists, &count)) return e;
  auto out = values.begin();
  for (const StatListRef& list : lists) {
    if (const uint16_t e = ReadValues(list, count, **out)) return e;
    ++out;
  }
  return 0;
}

int32_t StatListLength(const StatListRef& list) {
  uint32_t n = 0;
  if (McsGetListHeader(list.folder, list.name, nullptr, nullptr, nullptr, nullptr, &n) != 0) return -1;
  return static_cast<int32_t>(n);
}

// The old item is deleted before the new one is made, so a failure loses the old values too.
uint16_t StatWriteRealList(const StatListRef& list, const std::vector<Real>& values) {
  McsDeleteItem(list.folder, list.name);
  const uint32_t count = static_cast<uint32_t>(values.size());
  if (McsCreateList(list.folder, list.name, 12, count, 1) != 0) return 4;
  // An empty vector still leaves an empty list behind, but there is no element 0 to locate.
  if (count == 0) return 0;
  // A new list of reals holds its elements one after another from
  // element 0: fill them in one pass.
  uint32_t size = 0;
  uint8_t* data = nullptr;
  if (McsLocateListElement(list.folder, list.name, 0, &size, &data, nullptr) != 0 || size != 12) {
    McsDeleteItem(list.folder, list.name);
    return 4;
  }
  for (uint32_t i = 0; i < count; ++i) std::memcpy(data + 12ull * i, values[i].v.bytes, 12);
  return 0;
}

// True means failure: 2, 0, 3 gives false and 5, while 0, 0 or an empty vector gives true and
// error 9. Negative frequencies are not refused, so 1, -1 gives false and a sum of 0.
bool StatFreqListSum(const std::vector<Real>& freq, Real& sum) {
  sum = Real::Int(0);
  bool anyNonZero = false;
  for (const Real& f : freq) {
    sum += f;
    if (!IsZero(f)) anyNonZero = true;
    CheckError(sum);
    if (const uint16_t b = StatPollBreak()) {
      sum = Real::Error(b);
      return true;
    }
  }
  if (!anyNonZero) {
    sum = Real::Error(9);
    return true;
  }
  return sum.IsError();
}

}  // namespace statcalc
