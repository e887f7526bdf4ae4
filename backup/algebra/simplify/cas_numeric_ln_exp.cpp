/*
 * Computes the logarithm or exponential of a single number node, taking over the argument. The
 * logarithm handles real leaves itself and passes complex numbers, and negative reals in complex
 * mode, to the complex logarithm. The exponential leaves real exponents to the power constructor
 * and works out complex ones from decimal values of both parts. Failures in the decimal arithmetic
 * come back as error nodes, while an unfit kind of node raises an error.
 */
#include "backup/algebra/simplify/cas_numeric_ln_exp.h"

#include "backup/algebra/functions/cas_complex_form.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/cas_simplify.h"

namespace {

bool IsComplex(const CasNode* x) { return x->opcode == kOpComplex && x->count == 2; }

// The decimal value of a real number node (kept).
BcdReal DecimalOf(const CasNode* x, CasErrorCode* error) {
  // The conversion is given a copy, so x stays with the caller; the value is copied out before
  // that converted node is freed.
  CasNode* real = CasNumberToReal(CasCopyTree(x));
  BcdReal value{};
  if (real->opcode == kOpReal) {
    value = real->u.real;
    *error = kCasOk;
  } else {
    *error = real->opcode == kOpError ? kCasErrOverflow : kCasErrInternal;
  }
  CasFreeTree(real);
  return value;
}

}  // namespace

CasNode* CasNumericLn(CasNode* x) {
  if (x == nullptr) CasRaiseError(kCasErrInternal);
  if (x->opcode == kOpError) return x;
  if (IsComplex(x)) return CasComplexLn(x);
  if (x->opcode != kOpReal) CasRaiseError(kCasErrInternal);
  const BcdReal value = x->u.real;
  // Tested before the general logarithm so that the decimal of e gives the exact integer 1 instead
  // of a decimal.
  if (CasRealEqual(value, CasRealE())) {
    CasFreeTree(x);
    return CasNewOne();
  }
  if (CasRealIsZero(value)) {
    CasFreeTree(x);
    return CasNewMinusInfinity();
  }
  if (CasRealLess(value, CasRealZero())) {
    if (CasComplexAllowed()) return CasComplexLn(x);
    return CasReplaceByError(x, kCasErrNonReal);
  }
  CasErrorCode error = kCasOk;
  const BcdReal ln = CasRealLn(value, &error);
  if (error != kCasOk) return CasReplaceByError(x, error);
  x->u.real = ln;
  return x;
}

CasNode* CasNumericExp(CasNode* x) {
  if (x == nullptr) CasRaiseError(kCasErrInternal);
  if (x->opcode == kOpError) return x;
  if (x->opcode == kOpReal) return CasMakePower(CasNewE(), x);
  if (!IsComplex(x)) CasRaiseError(kCasErrInternal);
  CasErrorCode e1 = kCasOk, e2 = kCasOk;
  const BcdReal re = DecimalOf(x->u.links.first, &e1);
  const BcdReal im = DecimalOf(x->u.links.cells->operand, &e2);
  // DecimalOf read only copies, so x is still whole here and can become the error node; after the
  // free below, errors need a new node.
  if (e1 != kCasOk) return CasReplaceByError(x, e1);
  if (e2 != kCasOk) return CasReplaceByError(x, e2);
  CasFreeTree(x);
  CasErrorCode e3 = kCasOk, e4 = kCasOk, e5 = kCasOk;
  const BcdReal scale = CasRealExp(re, &e3);
  const BcdReal cosine = CasRealCos(im, &e4);
  const BcdReal sine = CasRealSin(im, &e5);
  for (CasErrorCode e : {e3, e4, e5})
    if (e != kCasOk) return CasNewErrorNode(e);
  CasErrorCode e6 = kCasOk, e7 = kCasOk;
  const BcdReal realPart = CasRealMul(scale, cosine, &e6);
  const BcdReal imagPart = CasRealMul(scale, sine, &e7);
  if (e6 != kCasOk) return CasNewErrorNode(e6);
  if (e7 != kCasOk) return CasNewErrorNode(e7);
  return CasMakeComplexForm(CasNewRealLeaf(realPart), CasNewRealLeaf(imagPart));
}
