// Operations on any number node: promotion to a common kind, then the
// kind's operation.

#include "backup/algebra/functions/cas_rational.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_number_kinds.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"

using namespace cas::num;

namespace {

// x raised to the kind of the given rank (above its own).
CasNode* RaiseTo(CasNode* x, int rank) {
  switch (rank) {
    case 1:
      return CasIntegerToFraction(x);
    case 2:
      return x->opcode == kOpInteger ? CasIntegerToReal(x) : CasFractionToReal(x);
    case 3:
      return CasToComplex(x);
    default:
      CasRaiseError(kCasErrInternal);
  }
}

void NeedNumber(const CasNode* x) {
  if (!IsNumber(x)) CasRaiseError(kCasErrInternal);
}

void NeedRealNumber(const CasNode* x) {
  if (x == nullptr || !IsRealNumberOpcode(x->opcode)) CasRaiseError(kCasErrInternal);
}

// An error node among the operands wins; the other operand is freed.
bool PassError(CasNode*& a, CasNode*& b, CasNode** result) {
  if (IsError(a)) {
    CasFreeTree(b);
    *result = a;
    return true;
  }
  if (IsError(b)) {
    CasFreeTree(a);
    *result = b;
    return true;
  }
  return false;
}

template <class IntOp, class FracOp, class RealOp, class ComplexOp>
CasNode* Binary(CasNode* a, CasNode* b, IntOp intOp, FracOp fracOp, RealOp realOp, ComplexOp complexOp) {
  CasNode* result = nullptr;
  if (PassError(a, b, &result)) return result;
  NeedNumber(a);
  NeedNumber(b);
  CasPromoteNumbers(&a, &b);
  if (PassError(a, b, &result)) return result;
  switch (a->opcode) {
    case kOpInteger:
      return intOp(a, b);
    case kOpFraction:
      return fracOp(a, b);
    case kOpReal:
      return realOp(a, b);
    default:
      return complexOp(a, b);
  }
}

// Sign bit of an integer payload that is not zero.
bool Negative(const CasNode* integer) { return BigIsNegative(integer->u.integer) && !BigIsZero(integer->u.integer); }

// An integer, or a fraction of two integers, with plain (not overflowed)
// values: the numbers the rational comparison reads in place.
bool IsPlainRational(const CasNode* x) {
  const auto plain = [](const CasNode* n) {
    return n != nullptr && n->opcode == kOpInteger && n->u.integer != nullptr && !BigIsSpecial(n->u.integer);
  };
  if (x->opcode == kOpInteger) return plain(x);
  return x->opcode == kOpFraction && x->count == 2 && plain(First(x)) && plain(Second(x));
}

const BigInt* RationalNumeratorOf(const CasNode* x) { return x->opcode == kOpInteger ? x->u.integer : First(x)->u.integer; }

bool IsBelowZero(const CasNode* x) { return Negative(x->opcode == kOpInteger ? x : First(x)); }

// An integer and a fraction, in either order, compared as the integer made
// a fraction over 1 compares, without making it.
int CompareMixedRationals(const CasNode* a, const CasNode* b) {
  BigInt* one = BigFromByte(1);
  const BigInt* da = a->opcode == kOpInteger ? one : Second(a)->u.integer;
  const BigInt* db = b->opcode == kOpInteger ? one : Second(b)->u.integer;
  const int order = CasRatCompare(RationalNumeratorOf(a), da, RationalNumeratorOf(b), db);
  BigFree(one);
  return order;
}

// An integer beside a fraction: the pair the word-sized fraction arithmetic
// may take without the promoted n/1 being built.
bool IntegerBesideFraction(const CasNode* a, const CasNode* b) {
  if (a == nullptr || b == nullptr) return false;
  return (a->opcode == kOpInteger && b->opcode == kOpFraction) || (a->opcode == kOpFraction && b->opcode == kOpInteger);
}

// An integer or fraction beside a complex number.
bool ExactRealBesideComplex(const CasNode* a, const CasNode* b) {
  if (a == nullptr || b == nullptr) return false;
  auto exact = [](const CasNode* x) { return x->opcode == kOpInteger || x->opcode == kOpFraction; };
  return (exact(a) && b->opcode == kOpComplex) || (a->opcode == kOpComplex && exact(b));
}

}  // namespace

void CasPromoteNumbers(CasNode** a, CasNode** b) {
  if (a == nullptr || b == nullptr) CasRaiseError(kCasErrInternal);
  NeedNumber(*a);
  NeedNumber(*b);
  const int ra = Rank(*a), rb = Rank(*b);
  if (ra < rb) *a = RaiseTo(*a, rb);
  if (rb < ra) *b = RaiseTo(*b, ra);
}

CasNode* CasNumberAdd(CasNode* a, CasNode* b) {
  if (IntegerBesideFraction(a, b))
    if (CasNode* sum = CasSmallMixedFractionAdd(a, b)) return sum;
  return Binary(a, b, CasIntegerAdd, CasFractionAdd, CasRealLeafAdd, CasComplexAdd);
}

CasNode* CasNumberMul(CasNode* a, CasNode* b) {
  if (IntegerBesideFraction(a, b))
    if (CasNode* product = CasSmallMixedFractionMul(a, b)) return product;
  if (ExactRealBesideComplex(a, b)) return CasExactRealTimesComplex(a, b);
  return Binary(a, b, CasIntegerMul, CasFractionMul, CasRealLeafMul, CasComplexMul);
}

CasNode* CasNumberReciprocal(CasNode* x) {
  if (IsError(x)) return x;
  NeedNumber(x);
  switch (x->opcode) {
    case kOpInteger:
      return CasIntegerReciprocal(x);
    case kOpFraction:
      return CasFractionReciprocal(x);
    case kOpReal:
      return CasRealLeafReciprocal(x);
    default:
      return CasComplexReciprocal(x);
  }
}

CasNode* CasNumberNegate(CasNode* x) {
  if (IsError(x)) return x;
  NeedNumber(x);
  switch (x->opcode) {
    case kOpInteger:
      return CasIntegerNegate(x);
    case kOpFraction:
      return CasFractionNegate(x);
    case kOpReal:
      return CasRealLeafNegate(x);
    default:
      return CasComplexNegate(x);
  }
}

int CasNumberCompare(const CasNode* a, const CasNode* b) {
  NeedRealNumber(a);
  NeedRealNumber(b);
  if (a->opcode != b->opcode && IsPlainRational(a) && IsPlainRational(b)) return CompareMixedRationals(a, b);
  if (a->opcode == b->opcode) {
    switch (a->opcode) {
      case kOpInteger:
        return CasIntegerCompare(a, b);
      case kOpFraction:
        return CasFractionCompare(a, b);
      default:
        return CasRealLeafCompare(a, b);
    }
  }
  CasNode* x = CasCopyTree(a);
  CasNode* y = CasCopyTree(b);
  CasPromoteNumbers(&x, &y);
  // A conversion that failed leaves nothing to compare.
  const int order = (IsError(x) || IsError(y)) ? 0 : CasNumberCompare(x, y);
  CasFreeTree(x);
  CasFreeTree(y);
  return order;
}

int CasNumberCompareAbs(const CasNode* a, const CasNode* b) {
  NeedRealNumber(a);
  NeedRealNumber(b);
  // Two exact rationals of one sign compare as they are (reversed when both
  // are negative), without the copies that take their absolute values.
  if (IsPlainRational(a) && IsPlainRational(b)) {
    const bool negative = IsBelowZero(a);
    if (negative == IsBelowZero(b)) {
      const int order = CasNumberCompare(a, b);
      return negative && order != 0 ? 3 - order : order;
    }
  }
  CasNode* x = CasNumberAbsSign(CasCopyTree(a), nullptr);
  CasNode* y = CasNumberAbsSign(CasCopyTree(b), nullptr);
  const int order = CasNumberCompare(x, y);
  CasFreeTree(x);
  CasFreeTree(y);
  return order;
}

int CasNumberAbsAboveOne(const CasNode* x) {
  CasNode* one = CasNewOne();
  const int order = CasNumberCompareAbs(x, one);
  CasFreeTree(one);
  return order == 1 ? 1 : 0;
}

int CasNumberAbsBelowOne(const CasNode* x) {
  CasNode* one = CasNewOne();
  const int order = CasNumberCompareAbs(x, one);
  CasFreeTree(one);
  return order == 2 ? 1 : 0;
}

CasNode* CasNumberAbsSign(CasNode* x, int* sign) {
  if (IsError(x)) {
    if (sign != nullptr) *sign = 1;
    return x;
  }
  NeedRealNumber(x);
  switch (x->opcode) {
    case kOpInteger:
      return CasIntegerAbsSign(x, sign);
    case kOpFraction:
      return CasFractionAbsSign(x, sign);
    default:
      return CasRealLeafAbsSign(x, sign);
  }
}

int CasNumberSign(const CasNode* x) {
  NeedRealNumber(x);
  switch (x->opcode) {
    case kOpInteger:
      if (BigIsZero(x->u.integer)) return 0;
      return Negative(x) ? -1 : 1;
    case kOpFraction:
      return Negative(First(x)) ? -1 : 1;
    default:
      return CasRealSign(x->u.real);
  }
}

int CasNumberIsNegative(const CasNode* x) {
  if (x == nullptr) CasRaiseError(kCasErrInternal);
  switch (x->opcode) {
    case kOpInteger:
      return Negative(x) ? 1 : 0;
    case kOpFraction: {
      bool negative = Negative(First(x));
      // Assistant-mode fractions may carry the sign below the line.
      if (CasIsAssistMode()) negative = negative != Negative(Second(x));
      return negative ? 1 : 0;
    }
    case kOpReal:
      return BcdKindOf(x->u.real) == BcdKind::MinusInfinity ||
                     (BcdKindOf(x->u.real) == BcdKind::Finite && CasRealSign(x->u.real) == -1)
                 ? 1
                 : 0;
    default:
      return 0;
  }
}

CasNode* CasNumberToReal(CasNode* x) {
  if (IsError(x)) return x;
  if (x == nullptr) CasRaiseError(kCasErrInternal);
  switch (x->opcode) {
    case kOpInteger:
      return CasIntegerToReal(x);
    case kOpFraction:
      return CasFractionToReal(x);
    case kOpReal:
      return x;
    default:
      CasRaiseError(kCasErrInternal);
  }
}

CasNode* CasNumberFloor(CasNode* x) {
  if (IsError(x)) return x;
  if (x == nullptr) CasRaiseError(kCasErrInternal);
  switch (x->opcode) {
    case kOpInteger:
      return x;
    case kOpFraction: {
      // A floor, not a truncation: every caller wants the greatest integer
      // not above x, so -7/2 gives -4 (truncation would give -3).
      BigInt *n, *d, *remainder = nullptr;
      CasSplitFraction(x, &n, &d);
      const bool negative = BigIsNegative(n) != BigIsNegative(d);
      BigInt* quotient = BigDivMod(n, d, &remainder);
      const bool exact = BigIsZero(remainder);
      BigFree(remainder);
      if (negative && !exact) quotient = BigSubByte(quotient, 1);
      return CasNewIntegerLeafChecked(quotient);
    }
    case kOpReal:
      return CasRealLeafFloor(x);
    default:
      CasRaiseError(kCasErrInternal);
  }
}
