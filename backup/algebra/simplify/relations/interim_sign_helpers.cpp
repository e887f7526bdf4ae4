// Interim bodies of two sign helpers until their owner's land.

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/cas_sign_tests.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/relations/cas_sign_helpers.h"

CasNode* CasFactorOutMinusOne(CasNode* tree) {
  if (tree == nullptr || !CasLooksNegative(tree)) return tree;
  const std::uint8_t op = tree->opcode;
  if (op != kOpInteger && op != kOpFraction && op != kOpProduct && op != kOpSum) return tree;
  CasNode* product = CasNewNode(kOpProduct, 2);
  product->u.links.first = CasNewMinusOne();
  CasSetSecondOperand(product, CasMultiplyExpand(CasNewMinusOne(), tree));
  return product;
}

namespace {

bool ImaginaryOnly(const CasNode* x) {
  return x != nullptr && x->opcode == kOpComplex && x->count == 2 && CasIsZero(x->u.links.first);
}

}  // namespace

int CasDivideOutImaginaryUnit(CasNode** slot) {
  if (slot == nullptr || *slot == nullptr) CasRaiseError(kCasErrInternal);
  CasNode* x = *slot;
  if (ImaginaryOnly(x)) {
    *slot = CasDropFirstOperand(x);
    return 1;
  }
  if (x->opcode == kOpInfinity && x->count == 1 && ImaginaryOnly(x->u.links.first)) {
    const int sign = CasNumberSign(CasSecondOperand(x->u.links.first));
    CasFreeTree(x);
    *slot = sign < 0 ? CasNewMinusInfinity() : CasNewPlusInfinity();
    return 1;
  }
  if (x->opcode == kOpProduct && x->count >= 2 && ImaginaryOnly(x->u.links.first)) {
    CasNode* imaginary = CasDropFirstOperand(x->u.links.first);
    if (CasIsOne(imaginary) && imaginary->opcode == kOpInteger) {
      CasFreeTree(imaginary);
      x->u.links.first = CasNewOne();
      *slot = CasDropFirstOperand(x);
    } else {
      x->u.links.first = imaginary;
      CasUpdateConstFlag(x);
    }
    return 1;
  }
  return 0;
}
