// Complex number nodes: (real part, imaginary part), each an integer,
// fraction or real. A result whose imaginary part is zero is its real part.

#include <utility>

#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_number_kinds.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/cas_simplify.h"

using namespace cas::num;

namespace {

void NeedComplex(const CasNode* x) {
  NeedOpcode(x, kOpComplex);
  if (x->count != 2) CasRaiseError(kCasErrInternal);
  First(x);
  Second(x);
}

// The complex result of two computed parts: an error part is the result
// (the real part's first), a zero imaginary part leaves the real part.
// Returns that part alone (the other freed), or null when the result is a
// complex node over both.
CasNode* AssembledAlone(CasNode* re, CasNode* im) {
  if (IsError(re)) {
    CasFreeTree(im);
    return re;
  }
  if (IsError(im)) {
    CasFreeTree(re);
    return im;
  }
  if (IsZeroNumber(im)) {
    CasFreeTree(im);
    return re;
  }
  return nullptr;
}

CasNode* Assemble(CasNode* re, CasNode* im) {
  if (CasNode* alone = AssembledAlone(re, im)) return alone;
  return CasNewBinaryConst(kOpComplex, re, im);
}

// The two parts of a complex number taken out, its node and cell kept as a
// shell for the result (Split's checks made).
struct ComplexShell {
  CasNode* node;
  CasNode* re;
  CasNode* im;
};

ComplexShell Hollow(CasNode* x) {
  if (x->count != 2 || x->u.links.cells == nullptr || x->u.links.cells->next != nullptr) CasRaiseError(kCasErrInternal);
  ComplexShell shell{x, First(x), Second(x)};
  x->u.links.first = nullptr;
  x->u.links.cells->operand = nullptr;
  return shell;
}

// Assemble into a shell: its node and cell become the node Assemble would
// make, or are freed where it makes none.
CasNode* AssembleInto(CasNode* shell, CasNode* re, CasNode* im) {
  if (CasNode* alone = AssembledAlone(re, im)) {
    CasFree(shell->u.links.cells);
    CasFree(shell);
    return alone;
  }
  shell->flags = kCasFlagConstant;
  shell->spare = 0;
  shell->u.links.first = re;
  shell->u.links.cells->operand = im;
  return shell;
}

CasNode* Copy(const CasNode* x) { return CasCopyTree(x); }

// An integer or a fraction: a part whose arithmetic is exact.
bool IsExactPart(const CasNode* x) { return x->opcode == kOpInteger || x->opcode == kOpFraction; }

}  // namespace

namespace cas::num {

bool IsZeroNumber(const CasNode* x) {
  if (x == nullptr) return false;
  if (x->opcode == kOpInteger) return x->u.integer != nullptr && BigIsZero(x->u.integer);
  return x->opcode == kOpReal && CasRealIsZero(x->u.real);
}

}  // namespace cas::num

CasNode* CasToComplex(CasNode* x) {
  if (x == nullptr || !IsRealNumberOpcode(x->opcode)) CasRaiseError(kCasErrInternal);
  CasNode* zero = x->opcode == kOpReal ? CasNewRealLeaf(BcdReal{}) : CasNewZero();
  return CasNewBinaryConst(kOpComplex, x, zero);
}

CasNode* CasComplexAdd(CasNode* a, CasNode* b) {
  NeedComplex(a);
  NeedComplex(b);
  // The sum goes into a's node and cell.
  const ComplexShell x = Hollow(a);
  CasNode *br, *bi;
  Split(b, &br, &bi);
  CasNode* re = CasNumberAdd(x.re, br);
  CasNode* im = CasNumberAdd(x.im, bi);
  return AssembleInto(x.node, re, im);
}

namespace {

// a·b as CasNumberMul(a, Copy(b)) makes it, the copy spared where it can be.
CasNode* MulByCopyOf(CasNode* a, const CasNode* b) {
  if (CasNode* small = CasSmallFractionMulBorrowing(a, b)) return small;
  return CasNumberMul(a, Copy(b));
}

// (p + qi)·x for exact parts and an exact real x, all taken over; the
// result in shell when one is given.
CasNode* TimesExactReal(CasNode* p, CasNode* q, CasNode* x, CasNode* shell = nullptr) {
  CasNode* im = MulByCopyOf(q, x);
  CasNode* re = CasNumberMul(p, x);
  return shell != nullptr ? AssembleInto(shell, re, im) : Assemble(re, im);
}

// (p + qi)(r + si) from its four parts, all taken over.
CasNode* MultiplyComplexParts(CasNode* p, CasNode* q, CasNode* r, CasNode* s) {
  // A factor that is exactly real (a real number made complex for the
  // product) multiplies the other's parts alone: in exact arithmetic the
  // terms with its zero imaginary part add nothing.
  if (!CasDecimalCommand() && IsExactPart(p) && IsExactPart(q) && IsExactPart(r) && IsExactPart(s)) {
    if (IsZeroNumber(q) || IsZeroNumber(s)) {
      if (IsZeroNumber(q)) {
        std::swap(p, r);
        std::swap(q, s);
      }
      // Now s is zero: (p + qi)·r.
      CasFreeTree(s);
      return TimesExactReal(p, q, r);
    }
    // Likewise a factor with a zero real part: qi·(r + si) = -qs + qr·i.
    if (IsZeroNumber(p) || IsZeroNumber(r)) {
      if (!IsZeroNumber(p)) {
        std::swap(p, r);
        std::swap(q, s);
      }
      CasFreeTree(p);
      // The word-sized product is the same in either order.
      CasNode* qs = CasSmallFractionMulBorrowing(s, q);
      CasNode* re = CasNumberNegate(qs != nullptr ? qs : CasNumberMul(Copy(q), s));
      CasNode* im = CasNumberMul(q, r);
      return Assemble(re, im);
    }
  }
  CasNode* re = CasNumberAdd(CasNumberMul(Copy(p), Copy(r)), CasNumberNegate(CasNumberMul(Copy(q), Copy(s))));
  CasNode* im = CasNumberAdd(CasNumberMul(p, s), CasNumberMul(r, q));
  return Assemble(re, im);
}

}  // namespace

CasNode* CasComplexMul(CasNode* a, CasNode* b) {
  NeedComplex(a);
  NeedComplex(b);
  CasNode *p, *q, *r, *s;
  Split(a, &p, &q);
  Split(b, &r, &s);
  return MultiplyComplexParts(p, q, r, s);
}

CasNode* CasExactRealTimesComplex(CasNode* a, CasNode* b) {
  // The parts (x, 0) are those CasToComplex gives an exact x. Where the
  // product of the parts would only free that 0, it is not built.
  const bool exact = !CasDecimalCommand() && IsExactPart(a->opcode == kOpComplex ? b : a);
  CasNode *p, *q, *r, *s;
  if (a->opcode == kOpComplex) {
    NeedComplex(a);
    const ComplexShell x = Hollow(a);
    if (exact && IsExactPart(x.re) && IsExactPart(x.im) && !IsZeroNumber(x.im))
      return TimesExactReal(x.re, x.im, b, x.node);
    p = x.re;
    q = x.im;
    CasFree(x.node->u.links.cells);
    CasFree(x.node);
    r = b;
    s = CasNewZero();
  } else {
    NeedComplex(b);
    const ComplexShell x = Hollow(b);
    if (exact && IsExactPart(x.re) && IsExactPart(x.im)) return TimesExactReal(x.re, x.im, a, x.node);
    r = x.re;
    s = x.im;
    CasFree(x.node->u.links.cells);
    CasFree(x.node);
    p = a;
    q = CasNewZero();
  }
  return MultiplyComplexParts(p, q, r, s);
}

bool CasSmallExactOverIntegerApplies(const CasNode* a, const CasNode* f) {
  if (a == nullptr || f == nullptr || CasDecimalCommand()) return false;
  if (a->opcode == kOpInteger || a->opcode == kOpFraction) {
    // The product of two exact rationals skips the simplifier only for
    // operands of equal flags, and the reciprocal is a fresh fraction.
    return a->flags == (kCasFlagFinal | kCasFlagConstant) && a->spare == 0 &&
           CasSmallRationalOverIntegerApplies(a, f);
  }
  if (a->opcode != kOpComplex || a->count != 2 || a->u.links.first == nullptr || a->u.links.cells == nullptr ||
      a->u.links.cells->next != nullptr)
    return false;
  const CasNode* re = a->u.links.first;
  const CasNode* im = a->u.links.cells->operand;
  return im != nullptr && !IsZeroNumber(im) && CasSmallRationalOverIntegerApplies(re, f) &&
         CasSmallRationalOverIntegerApplies(im, f);
}

CasNode* CasSmallExactOverInteger(CasNode* a, const CasNode* f) {
  if (!CasSmallExactOverIntegerApplies(a, f)) CasRaiseError(kCasErrInternal);
  if (a->opcode != kOpComplex) return CasSmallRationalOverInteger(a, f);
  // Each part times the reciprocal, the imaginary one first, as the exact
  // real times the complex takes them; the result in a's node and cell.
  const ComplexShell x = Hollow(a);
  CasNode* im = CasSmallRationalOverInteger(x.im, f);
  CasNode* re = CasSmallRationalOverInteger(x.re, f);
  return AssembleInto(x.node, re, im);
}

namespace {

bool IsIntegerZeroPart(const CasNode* x) {
  return x->opcode == kOpInteger && x->u.integer != nullptr && BigIsZero(x->u.integer);
}

bool IsIntegerUnitPart(const CasNode* x) {
  return x->opcode == kOpInteger && x->u.integer != nullptr && !BigIsSpecial(x->u.integer) &&
         BigLength(x->u.integer) == 1 && BigMagnitude(x->u.integer)[0] == 1;
}

}  // namespace

CasNode* CasComplexReciprocal(CasNode* x) {
  NeedComplex(x);
  // 1/(±i) = ∓i: the squared norm is exactly the integer 1, so the parts are
  // multiplied by the 1 and -1 the general way would reach.
  if (!CasDecimalCommand() && IsIntegerZeroPart(First(x)) && IsIntegerUnitPart(Second(x))) {
    CasNode *a, *b;
    Split(x, &a, &b);
    CasNode* re = CasNumberMul(CasNewOne(), a);
    CasNode* im = CasNumberMul(CasNumberNegate(CasNewOne()), b);
    return Assemble(re, im);
  }
  return CasComplexReciprocalByNorm(x);
}

CasNode* CasComplexReciprocalByNorm(CasNode* x) {
  NeedComplex(x);
  CasNode *a, *b;
  Split(x, &a, &b);
  CasNode* s = CasNumberReciprocal(CasNumberAdd(CasNumberMul(Copy(a), Copy(a)), CasNumberMul(Copy(b), Copy(b))));
  if (IsError(s)) {
    CasFreeTree(a);
    CasFreeTree(b);
    return s;
  }
  if (IsNumber(s)) {
    CasNode* re = CasNumberMul(Copy(s), a);
    CasNode* im = CasNumberMul(CasNumberNegate(s), b);
    return Assemble(re, im);
  }
  // The squares vanished (both parts too small for a decimal real), so s is
  // an infinity: the parts are only known symbolically.
  CasNode* re = CasMakeProduct(Copy(s), a);
  CasNode* im = CasMakeProduct(CasMakeProduct(CasNewMinusOne(), s), b);
  return CasComplexFormToSum(CasMakeComplexForm(re, im));
}

CasNode* CasComplexNegate(CasNode* x) {
  NeedComplex(x);
  CasNode *a, *b;
  Split(x, &a, &b);
  return Assemble(CasNumberNegate(a), CasNumberNegate(b));
}
