// Comparisons and sign tests.

#include "backup/algebra/kernel/decimal/bcd_compare.h"

#include "backup/algebra/kernel/decimal/bcd_access.h"

#include <cmath>

using namespace bcd_detail;

namespace {

// Orders two decimal reals, or finds the sign of one, by looking at their kinds first and reading
// doubles only for finite values. When there is no answer, the reason is left in the first
// operand, which is why it is not const. The equality and zero tests reuse the same two helpers
// and merely fold less and greater into unequal, so they fail on the same operands.
bool IsBoolean(BcdKind k) { return k == BcdKind::True || k == BcdKind::False; }

// Less, Equal or Greater, or RelationError with a changed as the rules say.
BcdRelation Order(BcdReal& a, const BcdReal& b) {
  const BcdKind ka = Kind(a);
  const BcdKind kb = Kind(b);
  // An error already in a wins over one in b and keeps its code.
  if (ka == BcdKind::Error) return BcdRelationError;
  if (kb == BcdKind::Error) {
    a = b;
    return BcdRelationError;
  }
  if (ka == BcdKind::Finite && kb == BcdKind::Finite) {
    const double x = Read(a);
    const double y = Read(b);
    // Two values that both read as the same infinity (or as no number at
    // all) cannot be ordered.
    if ((std::isinf(x) && x == y) || std::isnan(x) || std::isnan(y)) {
      MakeUndefined(a);
      return BcdRelationError;
    }
    return x < y ? BcdLess : (x == y ? BcdEqual : BcdGreater);
  }
  if (ka == BcdKind::Finite && kb == BcdKind::PlusInfinity) return BcdLess;
  if (ka == BcdKind::Finite && kb == BcdKind::MinusInfinity) return BcdGreater;
  if (ka == BcdKind::MinusInfinity && (kb == BcdKind::Finite || kb == BcdKind::PlusInfinity)) return BcdLess;
  if (ka == BcdKind::PlusInfinity && (kb == BcdKind::Finite || kb == BcdKind::MinusInfinity)) return BcdGreater;
  // Two truth values are refused as well, so TRUE against TRUE is an error, not equal. An
  // undefined operand takes precedence and leads to undefined below.
  if (ka != BcdKind::Undefined && kb != BcdKind::Undefined && (IsBoolean(ka) || IsBoolean(kb))) {
    MakeError(a, BcdErrBooleanNumber);
    return BcdRelationError;
  }
  // What remains is an undefined operand or two infinities of the same sign, which have no order.
  MakeUndefined(a);
  return BcdRelationError;
}

// Sign of a single value: Greater, Less or Equal.
BcdRelation SignOf(BcdReal& x) {
  const BcdKind k = Kind(x);
  switch (k) {
    case BcdKind::PlusInfinity: return BcdGreater;
    case BcdKind::MinusInfinity: return BcdLess;
    case BcdKind::True:
    case BcdKind::False:
      MakeError(x, BcdErrBooleanNumber);
      return BcdRelationError;
    case BcdKind::Finite: {
      const double v = Read(x);
      if (std::isnan(v)) {
        MakeUndefined(x);
        return BcdRelationError;
      }
      return v > 0 ? BcdGreater : (v < 0 ? BcdLess : BcdEqual);
    }
    // Error and undefined values come here and stay unchanged.
    default: return BcdRelationError;
  }
}

}  // namespace

BcdRelation BcdCompare(BcdReal& a, const BcdReal& b) { return Order(a, b); }

BcdRelation BcdCompareEqual(BcdReal& a, const BcdReal& b) {
  const BcdRelation r = Order(a, b);
  return (r == BcdLess || r == BcdGreater) ? BcdUnequal : r;
}

BcdRelation BcdSign(BcdReal& x) { return SignOf(x); }

BcdRelation BcdIsZero(BcdReal& x) {
  const BcdRelation r = SignOf(x);
  return (r == BcdLess || r == BcdGreater) ? BcdUnequal : r;
}
