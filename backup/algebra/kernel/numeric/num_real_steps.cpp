/*
 * Wraps the decimal library's in-place operations as functions that return values, so that
 * arithmetic can be chained. The four arithmetic steps share a status owned by the caller, which
 * must start at 0. The first failure stays in it and later steps hand back their left operand
 * unchanged, so one check at the end of a chain is enough, and the result counts only if the
 * status is still 0.
 */
#include "backup/algebra/kernel/numeric/num_real_steps.h"

#include "backup/algebra/kernel/decimal/bcd_add.h"
#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_div.h"
#include "backup/algebra/kernel/decimal/bcd_mul.h"
#include "backup/algebra/kernel/decimal/bcd_round.h"
#include "backup/algebra/kernel/decimal/bcd_scale.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"

namespace num {

BcdReal Real(std::int32_t n) {
  BcdReal x{};
  BcdFromInt32(n, x);
  return x;
}

BcdReal Pow10(std::int16_t exponent) {
  BcdReal x = Real(1);
  BcdScalePow10(x, exponent);
  return x;
}

BcdReal Add(BcdReal a, const BcdReal& b, BcdStatus& status) {
  if (status == 0) status = BcdAdd(a, b);
  return a;
}

BcdReal Sub(BcdReal a, const BcdReal& b, BcdStatus& status) {
  if (status == 0) status = BcdSub(a, b);
  return a;
}

BcdReal Mul(BcdReal a, const BcdReal& b, BcdStatus& status) {
  if (status == 0) status = BcdMul(a, b);
  return a;
}

BcdReal Div(BcdReal a, const BcdReal& b, BcdStatus& status) {
  if (status == 0) status = BcdDiv(a, b);
  return a;
}

BcdReal Abs(BcdReal a) {
  BcdAbs(a);
  return a;
}

BcdRelation Compare(const BcdReal& a, const BcdReal& b) {
  BcdReal left = a;
  return BcdCompare(left, b);
}

// False also when the comparison fails, so a false answer does not prove a >= b.
bool Less(const BcdReal& a, const BcdReal& b) { return Compare(a, b) == BcdLess; }

bool IsZero(const BcdReal& a) {
  BcdReal copy = a;
  // The kind is tested first, so a value that is not finite is never reported as zero.
  return BcdKindOf(a) == BcdKind::Finite && BcdIsZero(copy) == BcdEqual;
}

bool IsFinite(const BcdReal& a) { return BcdKindOf(a) == BcdKind::Finite; }

bool SameValue(const BcdReal& a, const BcdReal& b) {
  BcdReal left = a;
  return BcdCompareEqual(left, b) == BcdEqual;
}

BcdReal Error(std::uint16_t code) {
  BcdReal x{};
  BcdMakeError(code, x);
  return x;
}

BcdReal Round(BcdReal a, std::uint16_t n) {
  // The library's count is one above the digits kept: n = 11 leaves 10.
  BcdRoundSignificant(a, n);
  return a;
}

}  // namespace num
