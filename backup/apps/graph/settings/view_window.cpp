// The view window record and its system variables.

#include "backup/apps/graph/settings/view_window.h"

#include <cstring>

#include "backup/algebra/kernel/decimal/bcd_add.h"
#include "backup/algebra/kernel/decimal/bcd_div.h"
#include "backup/algebra/kernel/decimal/bcd_mul.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"
#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal_math/bcd_exp_log.h"
#include "backup/apps/graph/settings/graph_store_items.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_list_items.h"

// Moves the view window between a record and its system variables, derives dots and ends, refits
// the y range to another pane height and keeps named copies as lists. Slot order ties these
// together: this table, the record and list elements 0 to 10 share the same index, so reordering
// one alone would mix up values. Range helpers do decimal arithmetic first and then test the
// result with GraphCheckRange, taking a second route when the direct one leaves the range.
const std::uint16_t kViewVariableCodes[kViewSlots] = {0xE41A, 0xE41B, 0xE41C, 0xE41D, 0xE41E, 0xE41F,
                                                       0xE420, 0xE4D0, 0xE421, 0xE422, 0xE423};

namespace {

constexpr int kRealKind = 1;
constexpr std::uint32_t kRealBytes = 12;
constexpr std::uint32_t kMemoryElements = 14;
constexpr int kViewMaxExponent = 997;

bool ViewPositive(const BcdReal& v) {
  // Undefined or infinite values count as not positive, which keeps them away from the logarithm.
  if (BcdKindOf(v) != BcdKind::Finite) return false;
  BcdReal zero{};
  BcdReal copy = v;
  return BcdCompare(copy, zero) == BcdGreater;
}

// ±9.99999999999992E996, made as a decimal real in its stored layout:
// fifteen digits (arithmetic rounds to thirteen) and the exponent word,
// BCD of 1000 + 996 plus the sign's 0x5000.
BcdReal EdgeValue(bool negative) {
  BcdReal v{};
  const std::uint8_t digits[8] = {0x09, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x92};
  std::memcpy(v.bytes, digits, sizeof digits);
  // The negative edge gets 0x1996 + 0x5000 = 0x6996. Its exponent 996 lies below the limit of 997,
  // so the value passes GraphCheckRange itself.
  BcdSetExponentWord(v, static_cast<std::uint16_t>(0x1996 + (negative ? kBcdNegativeWord : 0)));
  return v;
}

}  // namespace

void GraphCodeName(std::uint16_t code, char name[3]) {
  // High byte first: 0xE41A gives the bytes E4 and 1A.
  name[0] = static_cast<char>(code >> 8);
  name[1] = static_cast<char>(code & 0xFF);
  name[2] = '\0';
}

void GraphLoadViewWindow(ViewWindowRecord& record) {
  for (int i = 0; i < kViewSlots; ++i) {
    GraphReadSystemReal(kViewVariableCodes[i], &record.v[i]);
  }
}

int GraphStoreViewWindow(const ViewWindowRecord& record) {
  int status = 0;
  for (int i = 0; i < kViewSlots; ++i) {
    status = GraphWriteSystemReal(kViewVariableCodes[i], record.v[i]);
  }
  return status;
}

int GraphCheckRange(const BcdReal& value) {
  if (BcdKindOf(value) != BcdKind::Finite) return 84;
  // Only the upper end is limited; very small magnitudes pass.
  return BcdExponent(value) <= kViewMaxExponent ? 0 : 84;
}

BcdReal GraphViewDot(const BcdReal& low, const BcdReal& high, int count) {
  BcdReal divisor{};
  BcdFromInt16(static_cast<std::int16_t>(count), divisor);
  BcdReal dot = high;
  BcdSub(dot, low);
  BcdDiv(dot, divisor);
  // Tests the quotient, so an overflow in the subtraction is noticed here too. The second route
  // divides before subtracting: for -6, 6 and count 4 it gives 1.5 - (-1.5) = 3, the same as 12/4,
  // without forming the full width.
  if (GraphCheckRange(dot) == 0) return dot;
  BcdReal part = low;
  BcdDiv(part, divisor);
  dot = high;
  BcdDiv(dot, divisor);
  BcdSub(dot, part);
  return dot;
}

BcdReal GraphViewEndFromDot(const BcdReal& low, const BcdReal& dot, int count) {
  BcdReal factor{};
  BcdFromInt16(static_cast<std::int16_t>(count), factor);
  BcdReal end = factor;
  BcdMul(end, dot);
  BcdAdd(end, low);
  // The second route works at half size and doubles last. With low -6, dot 3 and count 4: 1.5*4 =
  // 6, plus -3 is 3, doubled is 6, equal to -6 + 12.
  if (GraphCheckRange(end) == 0) return end;
  BcdReal two{};
  BcdFromInt16(2, two);
  BcdReal halfLow = low;
  BcdDiv(halfLow, two);
  end = dot;
  BcdDiv(end, two);
  BcdMul(end, factor);
  BcdAdd(end, halfLow);
  BcdMul(end, two);
  return end;
}

void GraphFitYRange(ViewWindowRecord& record, int logY, int rowsFlag) {
  BcdReal& ymin = record.v[kViewYMin];
  BcdReal& ymax = record.v[kViewYMax];
  BcdReal& ydot = record.v[kViewYDot];
  BcdReal from{};
  BcdReal to{};
  BcdFromInt16(static_cast<std::int16_t>(rowsFlag != 0 ? kGraphTallRows : kGraphShortRows), from);
  BcdFromInt16(static_cast<std::int16_t>(rowsFlag != 0 ? kGraphShortRows : kGraphTallRows), to);
  if (logY != 0) {
    // Both bounds are tested before either is changed, because the logarithms below overwrite the
    // record in place.
    if (!ViewPositive(ymin) || !ViewPositive(ymax)) return;
    BcdLog10(ymin);
    BcdLog10(ymax);
    ydot = ymax;
    BcdSub(ydot, ymin);
    BcdDiv(ydot, from);
  }
  BcdReal two{};
  BcdFromInt16(2, two);
  BcdReal centre = ymax;
  BcdAdd(centre, ymin);
  BcdDiv(centre, two);
  // Half the new height is rows times dot over two. Going from 176 to 76 rows with -88..88 and dot
  // 1 gives 38 around centre 0, so -38..38.
  BcdReal half = to;
  BcdMul(half, ydot);
  BcdDiv(half, two);
  ymin = centre;
  BcdSub(ymin, half);
  ymax = centre;
  BcdAdd(ymax, half);
  if (rowsFlag != 0) {
    if (GraphCheckRange(ymin) != 0) ymin = EdgeValue(true);
    if (GraphCheckRange(ymax) != 0) ymax = EdgeValue(false);
  }
  if (logY != 0) {
    BcdPow10(ymin);
    BcdPow10(ymax);
    ydot = ymax;
    BcdSub(ydot, ymin);
    BcdDiv(ydot, from);
  }
}

int ViewWindowStoreList(const char* folder, const char* name, const ViewWindowRecord& record, int xLog, int yLog,
                        int autoView) {
  const int created = McsCreateList(folder, name, kRealBytes, kMemoryElements, kRealKind);
  // Translates the store's status into the codes the caller reports; nothing has been written to
  // the list at this point.
  if (created == 50 || created == 53) return 47;
  if (created == 52) return 64;
  if (created != 0) return 4;
  for (int i = 0; i < kViewSlots; ++i) McsSetListElement(folder, name, kRealBytes, i, kRealKind, record.v[i].bytes);
  const int flags[3] = {xLog, yLog, autoView};
  for (int i = 0; i < 3; ++i) {
    BcdReal truth{};
    if (flags[i] != 0) {
      BcdMakeTrue(truth);
    } else {
      BcdMakeFalse(truth);
    }
    // The flags take elements 11, 12 and 13, right after the eleven values.
    McsSetListElement(folder, name, kRealBytes, static_cast<std::uint32_t>(kViewSlots + i), kRealKind, truth.bytes);
  }
  return 0;
}

int ViewWindowRecallList(const char* folder, const char* name, ViewWindowRecord& record, int* xLog, int* yLog,
                         int* autoView) {
  // Type and element count are checked before an element is read, so an unsuitable item leaves the
  // record untouched.
  if (GraphItemType(folder, name) != 10) return 32;
  std::uint32_t count = 0;
  if (McsGetListHeader(folder, name, nullptr, nullptr, nullptr, nullptr, &count) != 0) return 4;
  if (count != kMemoryElements) return 32;
  for (int i = 0; i < kViewSlots; ++i) {
    int kind = 0;
    BcdReal value{};
    if (McsGetListElement(folder, name, kRealBytes, static_cast<std::uint32_t>(i), &kind, value.bytes) != 0 ||
        kind != kRealKind) {
      return 32;
    }
    record.v[i] = value;
  }
  int* outs[3] = {xLog, yLog, autoView};
  for (int i = 0; i < 3; ++i) {
    int kind = 0;
    BcdReal value{};
    if (McsGetListElement(folder, name, kRealBytes, static_cast<std::uint32_t>(kViewSlots + i), &kind,
                          value.bytes) != 0 ||
        kind != kRealKind) {
      return 32;
    }
    int flag = 0;
    // Only real truth values are accepted; a plain number 1 in a flag element is refused with 32.
    if (BcdKindOf(value) == BcdKind::True) {
      flag = 1;
    } else if (BcdKindOf(value) != BcdKind::False) {
      return 32;
    }
    // A null output skips only the assignment, as the element is still checked. Flags are handed
    // out one by one, so a bad y-log element leaves xLog already set.
    if (outs[i] != nullptr) *outs[i] = flag;
  }
  return 0;
}
