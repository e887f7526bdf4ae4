// One rounding per step of a decimal product or quotient, for reals,
// exact rationals carried as doubles and complex numbers of them.

#include "backup/algebra/kernel/eval/cas_decimal_step.h"

#include <cmath>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"

namespace decimal_walk {

namespace {

bool IsFinite(const BcdReal& x) { return BcdKindOf(x) == BcdKind::Finite; }

const CasNode* SecondOf(const CasNode* node) {
  return node->u.links.cells != nullptr ? node->u.links.cells->operand : nullptr;
}

bool IsComplexNode(const CasNode* node) {
  return node != nullptr && node->opcode == kOpComplex && node->count == 2 && node->u.links.first != nullptr &&
         SecondOf(node) != nullptr;
}

bool IsFiniteRealNode(const CasNode* node) {
  return node != nullptr && node->opcode == kOpReal && IsFinite(node->u.real);
}

// A fraction carried as p/q becomes a real before it meets a complex
// number: the double p/q rounded once.
void SettleRatio(Operand& x) {
  if (!x.isRatio) return;
  BcdFromDouble(x.ratio, x.real);
  x.isRatio = false;
}

double DoubleOf(const Operand& x) { return x.isRatio ? x.ratio : BcdToDouble(x.real); }

// x is overwritten before the error is looked at, so after false it no longer holds the old factor
// and the product has to be abandoned. Divide behaves the same way.
bool Multiply(BcdReal& x, const BcdReal& y) {
  CasErrorCode error = kCasOk;
  x = CasRealMul(x, y, &error);
  return error == kCasOk;
}

bool Divide(BcdReal& x, const BcdReal& y) {
  CasErrorCode error = kCasOk;
  x = CasRealDiv(x, y, &error);
  return error == kCasOk;
}

// Reached only when x or y is complex. y comes by value so that settling its ratio does not touch
// the caller's operand, while x is the running result and is updated in place.
bool CombineComplex(Operand& x, Operand y, bool divide) {
  SettleRatio(x);
  SettleRatio(y);
  if (!x.isComplex) x.imag = BcdReal{};
  if (!y.isComplex) {
    // Each part once by the real.
    const bool sound = divide ? Divide(x.real, y.real) && (!x.isComplex || Divide(x.imag, y.real))
                              : Multiply(x.real, y.real) && (!x.isComplex || Multiply(x.imag, y.real));
    return sound && IsFinite(x.real) && IsFinite(x.imag);
  }
  // The real factor is saved before x takes over y's parts: 2 times 3+4i sets x to 3+4i, then
  // scales it to 6+8i. A real over a complex number cannot go part by part and falls through to
  // the kernel division.
  if (!x.isComplex && !divide) {
    // A real times a complex number: each of its parts once.
    const BcdReal factor = x.real;
    x.real = y.real;
    x.imag = y.imag;
    x.isComplex = true;
    return Multiply(x.real, factor) && Multiply(x.imag, factor) && IsFinite(x.real) && IsFinite(x.imag);
  }
  // Left here are complex with complex, and a real over a complex number, which enters with a zero
  // imaginary part. The kernel returns nonzero on failure, and x is written only after both parts
  // of z prove finite.
  BcdComplex z{x.real, x.isComplex ? x.imag : BcdReal{}};
  const BcdComplex w{y.real, y.imag};
  if ((divide ? BcdComplexDiv(z, w) : BcdComplexMul(z, w)) != 0) return false;
  if (!IsFinite(z.re) || !IsFinite(z.im)) return false;
  x.real = z.re;
  x.imag = z.im;
  x.isComplex = true;
  return true;
}

}  // namespace

bool OperandOf(const CasNode* node, Operand* value, bool complex) {
  value->isRatio = false;
  value->isComplex = false;
  if (node == nullptr) return false;
  if (IsFiniteRealNode(node)) {
    value->real = node->u.real;
    return true;
  }
  if (node->opcode == kOpInteger) return CasIntegerAsExactReal(node, &value->real);
  if (node->opcode == kOpFraction && node->count == 2) {
    BcdReal p{};
    BcdReal q{};
    if (!CasIntegerAsExactReal(node->u.links.first, &p) || !CasIntegerAsExactReal(SecondOf(node), &q)) return false;
    // The quotient stays a double until a step uses it: 1/3 times 6 is one double product, turned
    // into a real once, where a stored 0.333... would already have been rounded.
    value->ratio = BcdToDouble(p) / BcdToDouble(q);
    value->isRatio = true;
    return true;
  }
  if (!complex || !IsComplexNode(node)) return false;
  Operand re;
  Operand im;
  // The complex argument is left at its default false here, so a part that is itself complex is
  // refused instead of recursing deeper.
  if (!OperandOf(node->u.links.first, &re) || !OperandOf(SecondOf(node), &im)) return false;
  SettleRatio(re);
  SettleRatio(im);
  value->real = re.real;
  value->imag = im.real;
  value->isComplex = true;
  return true;
}

// 0.5+3i passes, 1/2+3i does not, since neither of its parts is a real leaf.
bool IsDecimalComplex(const CasNode* node) {
  Operand value;
  return IsComplexNode(node) && (IsFiniteRealNode(node->u.links.first) || IsFiniteRealNode(SecondOf(node))) &&
         OperandOf(node, &value, true);
}

bool Combine(Operand& x, const Operand& y, bool divide) {
  if (x.isComplex || y.isComplex) return CombineComplex(x, y, divide);
  if (!x.isRatio && !y.isRatio) return divide ? Divide(x.real, y.real) : Multiply(x.real, y.real);
  const double a = DoubleOf(x);
  const double b = DoubleOf(y);
  if (divide && b == 0.0) return false;
  const double r = divide ? a / b : a * b;
  if (!std::isfinite(r)) return false;
  BcdFromDouble(r, x.real);
  x.isRatio = false;
  return true;
}

CasNode* NodeOf(Operand value) {
  SettleRatio(value);
  const BcdReal re = CasRealFlushUnderflow(value.real);
  if (!value.isComplex) return CasNewRealLeaf(re);
  const BcdReal im = CasRealFlushUnderflow(value.imag);
  // Tested after both flushes, so an imaginary part that underflowed to zero yields a plain real
  // leaf rather than a complex node.
  if (BcdComplexKind(BcdComplex{re, im}) == BcdComplexIsReal) return CasNewRealLeaf(re);
  return CasNewBinaryConst(kOpComplex, CasNewRealLeaf(re), CasNewRealLeaf(im));
}

}  // namespace decimal_walk
