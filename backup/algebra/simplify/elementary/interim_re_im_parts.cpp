// Interim bodies until the real and imaginary parts land: numbers and
// trees that are plainly real are split; anything else stays a raw re or
// im node, undecided.

#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/elementary/cas_arg.h"

CasNode* CasRealPart(CasNode* tree) {
  if (tree->opcode == kOpComplex && tree->count == 2) {
    CasNode* re = nullptr;
    CasNode* im = nullptr;
    CasSplitBinary(tree, &re, &im);
    CasFreeTree(im);
    return re;
  }
  if (CasIsLeaf(tree) || !CasContainsNonReal(tree)) return tree;
  return CasNewUnaryRaw(kOpRe, tree);
}

CasNode* CasImaginaryPart(CasNode* tree) {
  if (tree->opcode == kOpComplex && tree->count == 2) {
    CasNode* re = nullptr;
    CasNode* im = nullptr;
    CasSplitBinary(tree, &re, &im);
    CasFreeTree(re);
    return im;
  }
  if (CasIsLeaf(tree) || !CasContainsNonReal(tree)) {
    CasFreeTree(tree);
    return CasNewZero();
  }
  return CasNewUnaryRaw(kOpIm, tree);
}
