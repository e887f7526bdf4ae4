#include "backup/algebra/simplify/approx/cas_value_compare.h"

#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_exact_zero.h"
#include "backup/algebra/simplify/approx/cas_radical_digits.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace {

bool Constant(const CasNode* x) { return x != nullptr && (x->flags & kCasFlagConstant) != 0; }
bool Complex(const CasNode* x) { return x->opcode == kOpComplex || x->opcode == kOpSymbolicComplex; }

// Frees the trees it holds when it goes out of scope.
class Owned {
 public:
  explicit Owned(CasNode* tree = nullptr) : tree_(tree) {}
  ~Owned() { CasFreeTree(tree_); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  CasNode* get() const { return tree_; }
  void reset(CasNode* tree) {
    CasFreeTree(tree_);
    tree_ = tree;
  }

 private:
  CasNode* tree_;
};

// A side of CasCompareValues made comparable: itself when a real number,
// else its approximation (null when that is no real, complex or infinity).
const CasNode* Comparable(const CasNode* x, Owned& keep) {
  if (CasIsRealNumber(x)) return x;
  keep.reset(CasApproximate(CasCopyTree(x)));
  const CasNode* value = keep.get();
  if (value == nullptr) return nullptr;
  if (value->opcode == kOpReal) {
    CasRealCheck(value->u.real);
    return value;
  }
  return value->opcode == kOpComplex || value->opcode == kOpInfinity ? value : nullptr;
}

const CasNode* Direction(const CasNode* infinity) { return infinity->count > 0 ? infinity->u.links.first : nullptr; }

bool IsUnsigned(const CasNode* infinity) {
  const CasNode* direction = Direction(infinity);
  return direction == nullptr || CasIsZero(direction);
}

int CompareWithConstant(const CasNode* x, CasNode* (*make)()) {
  Owned constant(make());
  return CasCompareValues(x, constant.get());
}

// |v| for the comparison of absolute values (see CasCompareAbsTrees).
CasNode* AbsForCompare(CasNode* v) {
  if (!Constant(v) || Complex(v)) return v;
  if (!CasIsRealNumber(v)) {
    v = CasApproximate(v);
    if (v->opcode == kOpInfinity) {
      CasFreeTree(v);
      return CasNewPlusInfinity();
    }
    if (!CasIsRealNumber(v)) return v;
  }
  int sign = 1;
  return CasNumberAbsSign(v, &sign);
}

// A constant whose approximation is a finite real: one that has no bounds
// is then too close to a point where the bounds fail (a logarithm near 0,
// a quotient by a value near 0) for its approximation to be trusted.
bool RealValued(const CasNode* x) {
  if (CasIsRealNumber(x) != 0) return false;
  Owned value(CasApproximate(CasCopyTree(x)));
  return value.get() != nullptr && value.get()->opcode == kOpReal &&
         BcdKindOf(value.get()->u.real) == BcdKind::Finite;
}

bool HasTrigFunction(const CasNode* x) { return CasTreeHasOpcodeTriple(x, kOpSin, kOpCos, kOpTan) != 0; }

// The comparison of a - b with 0 from bounds; equal values, which no bounds
// can prove, are tried exactly.
int CompareByBounds(const CasNode* a, const CasNode* b, bool* bounded) {
  CasBounds x{};
  CasBounds y{};
  *bounded = CasValueBounds(a, &x) && CasValueBounds(b, &y);
  if (!*bounded) return kCasSignUnknown;
  const int code = CasBoundsSign(CasBoundsDifference(x, y));
  if (code != kCasSignUnknown) return code;
  if (CasDifferenceIsExactlyZero(a, b)) return kCasSignZero;
  // A sine, cosine or tangent may lie closer to the other side than the
  // long doubles reach: sin(0.5) is 2.7E-19 above 0.479425538604203.
  if (!HasTrigFunction(a) && !HasTrigFunction(b)) {
    // So may a logarithm or a root beside a long typed decimal (ln(2) is
    // 5.8E-19 below 0.69314718055994531); only bounds that part decide.
    const int code = CasCompareByDigits(a, b, true);
    return code == kCasSignPositive || code == kCasSignNegative ? code : kCasSignUnknown;
  }
  // Still together at 10^-120 (tan(144) and sin(144)/cos(144) in degrees,
  // sin(3)^2+cos(3)^2 and 1, equal in a form no simplification shows):
  // equal as far as anything here can tell. Their 13-digit values, worked
  // from the exact angle on one side and a number on the other, told
  // 1=sin(3)^2+cos(3)^2 false.
  return CasCompareByDigits(a, b);
}

// |a| = |b| shown exactly: a - b or a + b is exactly 0.
bool EqualUpToSign(const CasNode* a, const CasNode* b) {
  if (CasDifferenceIsExactlyZero(a, b)) return true;
  Owned negated(CasMakeProduct(CasNewMinusOne(), CasCopyTree(b)));
  return CasDifferenceIsExactlyZero(a, negated.get());
}

}  // namespace

int CasCompareValues(const CasNode* a, const CasNode* b) {
  if (a == nullptr || b == nullptr) return kCasSignUnknown;
  if (CasTreesEqual(a, b)) return kCasSignZero;
  cas::RecursionGuard guard;
  const bool aInfinite = a->opcode == kOpInfinity;
  const bool bInfinite = b->opcode == kOpInfinity;
  if ((!Constant(a) && !aInfinite) || (!Constant(b) && !bInfinite) || Complex(a) || Complex(b)) return kCasSignUnknown;
  if (!aInfinite && !bInfinite && (CasIsRealNumber(a) == 0 || CasIsRealNumber(b) == 0)) {
    // Constants are ordered from guaranteed bounds: the 13-digit
    // approximations are too noisy to order values closer than 1E-12.
    bool bounded = false;
    const int code = CompareByBounds(a, b, &bounded);
    if (bounded) return code;
    if (RealValued(a) || RealValued(b)) return kCasSignUnknown;
  }
  Owned keepA;
  Owned keepB;
  const CasNode* x = aInfinite ? a : Comparable(a, keepA);
  if (x == nullptr) return kCasSignUnknown;
  const CasNode* y = bInfinite ? b : Comparable(b, keepB);
  if (y == nullptr) return kCasSignUnknown;
  return CasCompareValueCore(x, y);
}

int CasCompareValueCore(const CasNode* a, const CasNode* b) {
  if (a == nullptr || b == nullptr) return kCasSignUnknown;
  cas::RecursionGuard guard;
  const bool aInfinite = a->opcode == kOpInfinity;
  const bool bInfinite = b->opcode == kOpInfinity;
  if ((!Constant(a) && !aInfinite) || (!Constant(b) && !bInfinite) || Complex(a) || Complex(b) ||
      a->opcode == kOpError || b->opcode == kOpError)
    return kCasSignUnknown;
  if (aInfinite) {
    if (IsUnsigned(a)) return kCasSignUnknown;
    if (bInfinite) {
      const CasNode* other = Direction(b);
      if (other == nullptr) return kCasSignUnknown;
      return CasCompareValues(Direction(a), other);
    }
    return CompareWithConstant(Direction(a), CasNewZero);
  }
  if (bInfinite) {
    if (IsUnsigned(b)) return kCasSignUnknown;
    Owned zero(CasNewZero());
    return CasCompareValues(zero.get(), Direction(b));
  }
  if (CasIsRealNumber(a) && CasIsRealNumber(b)) return CasNumberCompare(a, b);
  return CasCompareValues(a, b);
}

int CasCompareWithZero(const CasNode* x) { return CompareWithConstant(x, CasNewZero); }
int CasCompareWithOne(const CasNode* x) { return CompareWithConstant(x, CasNewOne); }

int CasCompareAbsWithOne(const CasNode* x) {
  Owned one(CasNewOne());
  return CasCompareAbsTrees(x, one.get());
}

int CasCompareAbsTrees(const CasNode* a, const CasNode* b) {
  if (a == nullptr || b == nullptr) return kCasSignUnknown;
  if (Constant(a) && Constant(b) && (CasIsRealNumber(a) == 0 || CasIsRealNumber(b) == 0)) {
    // As in CasCompareValues: approximations cannot order close values.
    CasBounds x{};
    CasBounds y{};
    if (CasValueBounds(a, &x) && CasValueBounds(b, &y)) {
      const int code = CasBoundsSign(CasBoundsDifference(CasBoundsAbs(x), CasBoundsAbs(y)));
      if (code != kCasSignUnknown) return code;
      return EqualUpToSign(a, b) ? kCasSignZero : kCasSignUnknown;
    }
  }
  Owned x(AbsForCompare(CasCopyTree(a)));
  Owned y(AbsForCompare(CasCopyTree(b)));
  return CasCompareValueCore(x.get(), y.get());
}

int CasIsNonNegative(const CasNode* x) {
  const int code = CasCompareWithZero(x);
  return code == kCasSignZero || code == kCasSignPositive ? 1 : 0;
}

int CasCompareApprox(CasNode* a, CasNode* b, int byAbs) {
  Owned x(a);
  Owned y(b);
  if (!Constant(a) || !Constant(b)) return kCasSignUnknown;
  Owned ax(CasApproximate(CasCopyTree(a)));
  Owned bx(CasApproximate(CasCopyTree(b)));
  if (ax.get()->opcode != kOpReal || bx.get()->opcode != kOpReal) return kCasSignUnknown;
  CasNode* left = CasCopyTree(ax.get());
  CasNode* right = CasCopyTree(bx.get());
  if (byAbs != 0) {
    int sign = 1;
    left = CasNumberAbsSign(left, &sign);
    right = CasNumberAbsSign(right, &sign);
  }
  Owned difference(CasMakeDifference(left, right));
  const CasNode* d = difference.get();
  if (d->opcode != kOpReal && !CasIsRealNumber(d)) return kCasSignUnknown;
  const bool exact = CasIsRealNumber(a) != 0 && CasIsRealNumber(b) != 0;
  if (CasIsZero(d)) {
    // Equal approximations of constants prove nothing.
    if (exact) return kCasSignZero;
    return (byAbs != 0 ? EqualUpToSign(a, b) : CasDifferenceIsExactlyZero(a, b)) ? kCasSignZero : kCasSignUnknown;
  }
  if (d->opcode == kOpReal && CasRealIsTiny6(d->u.real)) return kCasSignUnknown;
  const int code = CasNumberIsNegative(d) ? kCasSignNegative : kCasSignPositive;
  if (exact) return code;
  // Large values carry noise beyond 10^-6: the bounds must agree.
  CasBounds first{};
  CasBounds second{};
  if (!CasValueBounds(a, &first) || !CasValueBounds(b, &second)) return code;
  if (byAbs != 0) {
    first = CasBoundsAbs(first);
    second = CasBoundsAbs(second);
  }
  return CasBoundsSign(CasBoundsDifference(first, second)) == code ? code : kCasSignUnknown;
}

int CasCompareByDifference(const CasNode* a, const CasNode* b) {
  if (a == nullptr || b == nullptr) return kCasSignUnknown;
  // Two numbers are their own values: no approximation stands between
  // them, so they compare exactly. The tolerance below is for differences
  // that come out of approximating constants; applied to numbers it made
  // 0.>0 and 0.<0 undecided, and an undecided relation counts as true.
  if (CasIsRealNumber(a) != 0 && CasIsRealNumber(b) != 0) {
    // A side typed with a constant that came out a fraction is exact
    // (e^0/25.2 is 5/126): set beside a typed real it is compared with the
    // real's own digits, not promoted to 13 (5/126 read as equal to
    // 0.03968253968254, and 5/126<0.0396825396825397 as false).
    if (CasCompareSidesExactly() != 0 && (a->opcode == kOpReal) != (b->opcode == kOpReal)) {
      Owned x(CasRealsToRationals(CasCopyTree(a)));
      Owned y(CasRealsToRationals(CasCopyTree(b)));
      if (CasIsRealNumber(x.get()) != 0 && CasIsRealNumber(y.get()) != 0 && x.get()->opcode != kOpReal &&
          y.get()->opcode != kOpReal)
        return CasNumberCompare(x.get(), y.get());
    }
    return CasCompareValueCore(a, b);
  }
  Owned difference(CasMakeDifference(CasCopyTree(a), CasCopyTree(b)));
  const bool hasError = CasTreeHasOpcode(difference.get(), kOpError) != 0;
  const bool hasInfinity = CasTreeHasOpcode(difference.get(), kOpInfinity) != 0;
  if (!CasIsNumericConstant(difference.get()) && !hasError && !hasInfinity) return kCasSignUnknown;
  if (hasError) {
    const int signA = CasCompareWithZero(a);
    if (signA == kCasSignPositive && CasCompareWithOne(b) == kCasSignNegative) return kCasSignPositive;
    if (signA == kCasSignNegative && CasCompareWithOne(b) == kCasSignPositive) return kCasSignNegative;
    if ((CasIsPlusInfinity(a) && CasIsPlusInfinity(b)) || (CasIsMinusInfinity(a) && CasIsMinusInfinity(b)))
      return kCasSignZero;
    return kCasSignUnknown;
  }
  if (hasInfinity) {
    if (CasTreeHasOpcode(a, kOpName) || CasTreeHasOpcode(b, kOpName)) return kCasSignUnknown;
    if (CasIsPlusInfinity(difference.get())) return kCasSignPositive;
    if (CasIsMinusInfinity(difference.get())) return kCasSignNegative;
    return kCasSignUnknown;
  }
  bool bounded = false;
  const int byBounds = CompareByBounds(a, b, &bounded);
  if (bounded) return byBounds;
  Owned expanded(CasExpand(CasCopyTree(difference.get())));
  const CasNode* d = expanded.get();
  if (CasIsExactConstantExpr(d)) return CasCompareWithZero(d);
  // Names that cancel leave a constant with bounds of its own, where the
  // sides had none: x+sqrt(11)>x+3.3166247903553 was decided on the ratio
  // of its parts' 13-digit values.
  // A sine, cosine or tangent among them is followed by its digits, as
  // between constants alone (x+sin(1/2)>x+479425538604203/10^15).
  if (CasTreeHasOpcodeTriple(d, kOpName, kOpConst, kOpConstn) == 0) {
    Owned zero(CasNewZero());
    bool dBounded = false;
    const int sign = CompareByBounds(d, zero.get(), &dBounded);
    if (sign == kCasSignPositive || sign == kCasSignNegative) return sign;
  }
  if (d->opcode == kOpSum && d->count >= 2) {
    Owned first(CasCopyTree(d->u.links.first));
    Owned rest(nullptr);
    if (d->count == 2) {
      rest.reset(CasCopyTree(d->u.links.cells->operand));
    } else {
      CasNode* remaining = CasCopyTree(d);
      rest.reset(CasMakeDifference(remaining, CasCopyTree(first.get())));
    }
    if (CasIsZero(first.get()) || CasIsZero(rest.get())) return kCasSignUnknown;
    const int s1 = CasCompareWithZero(first.get());
    const int s2 = CasCompareWithZero(rest.get());
    if (s1 == kCasSignPositive && s2 == kCasSignPositive) return kCasSignPositive;
    if (s1 == kCasSignNegative && s2 == kCasSignNegative) return kCasSignNegative;
    const bool mixed = (s1 == kCasSignPositive && s2 == kCasSignNegative) ||
                       (s1 == kCasSignNegative && s2 == kCasSignPositive);
    if (!mixed) return kCasSignUnknown;
    // negative/positive + 1 has the sign of the difference.
    CasNode* negative = CasCopyTree(s1 == kCasSignNegative ? first.get() : rest.get());
    CasNode* positive = CasCopyTree(s1 == kCasSignNegative ? rest.get() : first.get());
    Owned ratio(CasMakeSum(CasMakeQuotient(negative, positive), CasNewOne()));
    if (CasIsZero(ratio.get())) return kCasSignZero;
    Owned tolerance(CasNewRealLeaf(CasRealTiny14()));
    if (CasCompareValues(ratio.get(), tolerance.get()) == kCasSignPositive) return kCasSignPositive;
    Owned negTolerance(CasNewRealLeaf(CasRealNegate(CasRealTiny14())));
    if (CasCompareValues(ratio.get(), negTolerance.get()) == kCasSignNegative) return kCasSignNegative;
    return kCasSignUnknown;
  }
  const int code = CasCompareWithZero(d);
  if (code != kCasSignUnknown) return code;
  return CasDifferenceIsExactlyZero(a, b) ? kCasSignZero : kCasSignUnknown;
}
