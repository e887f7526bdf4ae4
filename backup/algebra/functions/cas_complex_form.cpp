/*
 * Builds complex values and takes them apart again. CasMakeComplexForm chooses the shape from the
 * two parts: the real part alone, a numeric complex node or a symbolic one. CasComplexLn works on
 * decimal parts and ends in that same constructor, so a zero argument collapses to a real there.
 * CasComplexFormToSum goes the other way, for symbolic nodes only; numeric complex nodes stay as
 * they are.
 */
#include "backup/algebra/functions/cas_complex_form.h"

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/cas_simplify.h"

namespace {

bool IsRealNumber(const CasNode* x) {
  return x->opcode == kOpInteger || x->opcode == kOpFraction || x->opcode == kOpReal;
}

// A fraction is reported as non-zero without a look at its numerator.
bool IsZero(const CasNode* x) {
  if (x->opcode == kOpInteger) return BigLength(x->u.integer) == 1 && BigMagnitude(x->u.integer)[0] == 0;
  return x->opcode == kOpReal && CasRealIsZero(x->u.real);
}

// The decimal value of a real number node (kept); 156 for anything else.
BcdReal DecimalOf(const CasNode* x) {
  // The conversion consumes its argument, so it gets a copy and x stays with the caller.
  CasNode* real = CasNumberToReal(CasCopyTree(x));
  if (real->opcode != kOpReal) {
    const CasErrorCode code = real->opcode == kOpError ? kCasErrOverflow : kCasErrInternal;
    CasFreeTree(real);
    CasRaiseError(code);
  }
  const BcdReal value = real->u.real;
  CasFreeTree(real);
  return value;
}

}  // namespace

CasNode* CasMakeComplexForm(CasNode* re, CasNode* im) {
  if (re == nullptr || im == nullptr) CasRaiseError(kCasErrInternal);
  // This test comes before any conversion, so 3 with a decimal zero gives the exact 3 and not a
  // decimal. It also holds for a symbolic re.
  if (IsZero(im)) {
    CasFreeTree(im);
    return re;
  }
  if (IsRealNumber(re) && IsRealNumber(im)) {
    // At most one of these two lines acts: 1/2 beside the decimal 0.25 becomes 0.5, while two
    // exact parts both stay exact.
    if (re->opcode == kOpReal && im->opcode != kOpReal) im = CasNumberToReal(im);
    if (im->opcode == kOpReal && re->opcode != kOpReal) re = CasNumberToReal(re);
    return CasNewBinaryConst(kOpComplex, re, im);
  }
  return CasNewBinary(kOpSymbolicComplex, re, im);
}

CasNode* CasComplexFormToSum(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  cas::RecursionGuard guard;
  if (tree->opcode == kOpSymbolicComplex && tree->count == 2) {
    CasNode* re = CasComplexFormToSum(tree->u.links.first);
    CasNode* im = CasComplexFormToSum(tree->u.links.cells->operand);
    // The converted parts now belong to re and im. The links are cleared so that freeing the old
    // node does not free them too.
    tree->u.links.first = nullptr;
    tree->u.links.cells->operand = nullptr;
    CasFreeTree(tree);
    return CasMakeSum(re, CasMakeProduct(CasNewImagUnit(), im));
  }
  if (tree->u.links.first != nullptr) tree->u.links.first = CasComplexFormToSum(tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = CasComplexFormToSum(cell->operand);
  return tree;
}

CasNode* CasComplexLn(CasNode* z) {
  if (z == nullptr) CasRaiseError(kCasErrInternal);
  if (z->opcode == kOpError) return z;
  BcdComplex value{};
  if (z->opcode == kOpComplex && z->count == 2) {
    value.re = DecimalOf(z->u.links.first);
    value.im = DecimalOf(z->u.links.cells->operand);
  } else if (IsRealNumber(z)) {
    // The imaginary part keeps its initial value from the declaration.
    value.re = DecimalOf(z);
  } else {
    CasRaiseError(kCasErrInternal);
  }
  // Both parts have been copied into value, so z can go before the logarithm, and the error
  // returns below have nothing left to free.
  CasFreeTree(z);
  const BcdStatus status = BcdComplexLn(value, 1, 0);
  // An error held in the real part takes precedence over the returned status.
  if (status != 0) return CasNewErrorNode(CasRealStatusToError(value.re) != kCasOk ? CasRealStatusToError(value.re) : status);
  const CasErrorCode reError = CasRealStatusToError(value.re);
  if (reError != kCasOk) return CasNewErrorNode(reError);
  const CasErrorCode imError = CasRealStatusToError(value.im);
  if (imError != kCasOk) return CasNewErrorNode(imError);
  return CasMakeComplexForm(CasNewRealLeaf(value.re), CasNewRealLeaf(value.im));
}
