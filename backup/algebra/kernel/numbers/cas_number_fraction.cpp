// Fractions: making, reducing, splitting, and fraction arithmetic.

#include "backup/algebra/functions/cas_rational.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_number_kinds.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"

using namespace cas::num;

namespace {

void NeedFraction(const CasNode* x) {
  NeedOpcode(x, kOpFraction);
  if (x->count != 2) CasRaiseError(kCasErrInternal);
  const CasNode* n = First(x);
  const CasNode* d = Second(x);
  if (n->opcode != kOpInteger || d->opcode != kOpInteger || n->u.integer == nullptr || d->u.integer == nullptr)
    CasRaiseError(kCasErrInternal);
}

[[noreturn]] void RaiseForSpecial(BigInt* a, BigInt* b, const BigInt* special) {
  const CasErrorCode code = BigKind(special) == 4 ? kCasErrOverflow : kCasErrInternal;
  BigFree(a);
  BigFree(b);
  CasRaiseError(code);
}

// Frees whichever of the four parts are still held.
void FreeAll(BigInt* a, BigInt* b, BigInt* c, BigInt* d) {
  BigFree(a);
  BigFree(b);
  BigFree(c);
  BigFree(d);
}

// a/b and c/d as decimal reals combined by op; 15 on any failure.
template <class Op>
CasNode* DecimalFallback(BigInt* a, BigInt* b, BigInt* c, BigInt* d, Op op) {
  CasErrorCode e1 = kCasOk, e2 = kCasOk, e3 = kCasOk;
  const BcdReal x = CasRatToReal(a, b, &e1);
  const BcdReal y = CasRatToReal(c, d, &e2);
  if (e1 != kCasOk || e2 != kCasOk) CasRaiseError(kCasErrOverflow);
  const BcdReal r = op(x, y, &e3);
  if (e3 != kCasOk) CasRaiseError(kCasErrOverflow);
  return CasNewRealLeaf(r);
}

// The exact sum or product by combine, falling back to decimal reals in a
// decimal command when a part overflows.
template <class Combine, class RealOp>
CasNode* FractionArithmetic(CasNode* x, CasNode* y, Combine combine, RealOp realOp) {
  NeedFraction(x);
  NeedFraction(y);
  BigInt *a, *b, *c, *d;
  CasSplitFraction(x, &a, &b);
  CasSplitFraction(y, &c, &d);
  BigInt *n = nullptr, *m = nullptr;
  if (!CasDecimalCommand()) {
    combine(a, b, c, d, &n, &m);
    return CasMakeFraction(n, m);
  }
  combine(BigCopy(a), BigCopy(b), BigCopy(c), BigCopy(d), &n, &m);
  if (!BigIsSpecial(n) && !BigIsSpecial(m)) {
    FreeAll(a, b, c, d);
    return CasMakeFraction(n, m);
  }
  BigFree(n);
  BigFree(m);
  return DecimalFallback(a, b, c, d, realOp);
}

}  // namespace

CasNode* CasMakeFraction(BigInt* numerator, BigInt* denominator) {
  if (numerator == nullptr || denominator == nullptr) CasRaiseError(kCasErrInternal);
  if (BigIsSpecial(numerator)) RaiseForSpecial(numerator, denominator, numerator);
  if (BigIsSpecial(denominator)) RaiseForSpecial(numerator, denominator, denominator);
  if (BigIsNegative(denominator)) {
    denominator = BigNegate(denominator);
    numerator = BigNegate(numerator);
  }
  const bool zeroN = BigIsZero(numerator), zeroD = BigIsZero(denominator);
  if (zeroN || zeroD) {
    BigFree(numerator);
    BigFree(denominator);
    if (zeroN) return zeroD ? CasNewErrorNode(kCasErrUndefined) : CasNewZero();
    return CasNewUnsignedInfinity();
  }
  if (BigIsOne(denominator)) {
    BigFree(denominator);
    return CasNewIntegerLeafChecked(numerator);
  }
  CasNode* n = CasNewIntegerLeaf(numerator);
  CasNode* d = CasNewIntegerLeaf(denominator);
  CasNode* fraction = CasNewBinary(kOpFraction, n, d);
  fraction->flags |= kCasFlagFinal;
  return fraction;
}

CasNode* CasEvalFraction(CasNode* fraction) {
  NeedFraction(fraction);
  CasNode* n = First(fraction);
  CasNode* d = Second(fraction);
  BigInt *rn = nullptr, *rd = nullptr;
  BigInt* takenN = n->u.integer;
  BigInt* takenD = d->u.integer;
  n->u.integer = nullptr;
  d->u.integer = nullptr;
  CasRatReduce(takenN, takenD, &rn, &rd);
  if (BigIsZero(rn) || BigIsZero(rd)) {
    CasFreeTree(fraction);
    return CasMakeFraction(rn, rd);
  }
  if (BigIsOne(rd)) {
    BigFree(rd);
    CasSetIntegerPayload(n, rn);
    fraction->u.links.first = nullptr;
    CasFreeTree(fraction);
    return n;
  }
  CasSetIntegerPayload(n, rn);
  CasSetIntegerPayload(d, rd);
  fraction->flags |= kCasFlagFinal;
  return fraction;
}

CasNode* CasFractionOf(CasNode* numerator, CasNode* denominator) {
  return CasEvalFraction(CasNewBinaryConst(kOpFraction, numerator, denominator));
}

void CasSplitFraction(CasNode* fraction, BigInt** numerator, BigInt** denominator) {
  NeedFraction(fraction);
  if (numerator == nullptr || denominator == nullptr) CasRaiseError(kCasErrInternal);
  // The fraction is consumed: its integers are taken over, not copied, so
  // splitting costs no allocation (a leaf without an integer frees alone).
  CasNode* top = First(fraction);
  CasNode* bottom = Second(fraction);
  *numerator = top->u.integer;
  *denominator = bottom->u.integer;
  top->u.integer = nullptr;
  bottom->u.integer = nullptr;
  CasFreeTree(fraction);
}

CasNode* CasFractionAdd(CasNode* a, CasNode* b) { return FractionArithmetic(a, b, CasRatAdd, CasRealAdd); }

CasNode* CasFractionMul(CasNode* a, CasNode* b) { return FractionArithmetic(a, b, CasRatMul, CasRealMul); }

CasNode* CasFractionReciprocal(CasNode* x) {
  BigInt *n, *d;
  CasSplitFraction(x, &n, &d);
  return CasMakeFraction(d, n);
}

CasNode* CasFractionNegate(CasNode* x) {
  NeedFraction(x);
  CasNode* n = First(x);
  n->u.integer = BigNegate(n->u.integer);
  return x;
}

CasNode* CasFractionAbsSign(CasNode* x, int* sign) {
  NeedFraction(x);
  CasNode* n = First(x);
  const bool negative = BigIsNegative(n->u.integer);
  if (sign != nullptr) *sign = negative ? -1 : 1;
  if (negative) n->u.integer = BigAbs(n->u.integer);
  return x;
}

int CasFractionCompare(const CasNode* a, const CasNode* b) {
  NeedFraction(a);
  NeedFraction(b);
  return CasRatCompare(First(a)->u.integer, Second(a)->u.integer, First(b)->u.integer, Second(b)->u.integer);
}

CasNode* CasFractionTruncate(CasNode* x) {
  BigInt *n, *d, *remainder = nullptr;
  CasSplitFraction(x, &n, &d);
  BigInt* quotient = BigDivMod(n, d, &remainder);
  BigFree(remainder);
  return CasNewIntegerLeafChecked(quotient);
}

CasNode* CasFractionToReal(CasNode* x) {
  BigInt *n, *d;
  CasSplitFraction(x, &n, &d);
  CasErrorCode error = kCasOk;
  const BcdReal value = CasRatToReal(n, d, &error);
  return error != kCasOk ? CasNewErrorNode(error) : CasNewRealLeaf(value);
}
