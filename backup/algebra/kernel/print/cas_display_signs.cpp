// Sign extraction and the imaginary factor of the display form.

#include "backup/algebra/kernel/print/cas_display.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_flatten.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/simplify/relations/cas_sign_helpers.h"

namespace {

// Pulls minus signs out of factors, power bases and function arguments to the front, and in a
// separate pass splits a purely imaginary leading factor so that the unit stands last. Both passes
// work from the leaves up, so a sign freed below is seen by the node above. They rewrite nodes in
// place but may return a different root, so the caller must store the result. A node flagged to
// keep its shape, or any node while CasDisplayDone is nonzero, is returned with everything below
// it untouched.
bool SignsGuarded(const CasNode* node) { return (node->flags & kCasFlagKeepShape) != 0 || CasDisplayDone() != 0; }
bool IsNumber(const CasNode* node) { return CasIsNumber(node) != 0; }
bool ReadsNegative(const CasNode* node) { return CasLooksNegative(node) != 0; }
// After the display sort a sum's leading term stands first: a sum with
// names reads negative only when that term does as well as the last one
// (x-2 and -x+2 keep their form, -x-2 gives its sign); a constant sum by
// its value.
bool SortedSumReadsNegative(const CasNode* sum) {
  if ((sum->flags & kCasFlagConstant) != 0 || sum->count == 0) return ReadsNegative(sum);
  return ReadsNegative(sum) && ReadsNegative(sum->u.links.first);
}
bool FactorReadsNegative(const CasNode* factor) {
  return factor->opcode == kOpSum ? SortedSumReadsNegative(factor) : ReadsNegative(factor);
}

bool IsIntegerLeafOne(const CasNode* node) { return node->opcode == kOpInteger && CasIsSmallInt(node, 1); }

// The tree times -1, written without a new factor where it can be.
CasNode* Negate(CasNode* tree) {
  if (IsNumber(tree)) return CasNumberNegate(tree);
  if (tree->opcode == kOpSum) {
    // Each term is negated in turn, so -x-2 becomes x+2 and the sum node itself is kept.
    tree->u.links.first = Negate(tree->u.links.first);
    for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
      cell->operand = Negate(cell->operand);
    return tree;
  }
  if (tree->opcode == kOpProduct && tree->count > 0 && IsNumber(tree->u.links.first)) {
    tree->u.links.first = CasNumberNegate(tree->u.links.first);
    // A factor 1 left by the negation is dropped, and a product with one operand left gives way to
    // that operand: -1*x becomes x, while -3*x becomes 3*x.
    if (IsIntegerLeafOne(tree->u.links.first) && tree->count > 1) {
      CasDeleteFirstOperand(tree);
      if (tree->count == 1) {
        CasNode* only = tree->u.links.first;
        CasFreeNodeShell(tree);
        return only;
      }
    }
    return tree;
  }
  return CasNewBinary(kOpProduct, CasNewMinusOne(), tree);
}

CasNode* ExtractInProduct(CasNode* product) {
  if (product->count < 2) CasRaiseError(kCasErrInternal);
  bool negative = false;
  for (int i = 0; i < product->count; ++i) {
    CasNode* factor = CasOperandAt(product, i);
    // Nested products count too, because a sine below may just have come back as -1*sin(x).
    if ((factor->opcode == kOpSum || factor->opcode == kOpProduct) && FactorReadsNegative(factor)) {
      CasSetOperandAt(product, i, Negate(factor));
      // Signs cancel in pairs: (-x-2)*(-y-3) becomes (x+2)*(y+3) with no factor -1, while (-x-2)*y
      // needs one.
      negative = !negative;
    }
  }
  if (negative) {
    CasNode* minusOne = CasNewMinusOne();
    product = CasNewBinary(kOpProduct, minusOne, product);
  }
  // Flattening brings the new -1 and the factors of nested products into one list, so that the
  // loop below can see neighbouring numbers.
  product = CasFlattenNested(product);
  // The leading run of numbers as one number.
  while (product->count >= 2 && IsNumber(product->u.links.first) && IsNumber(product->u.links.cells->operand)) {
    CasOperandCell* cell = product->u.links.cells;
    CasNode* second = cell->operand;
    // The placeholder 1 is what the deletion below frees; without it the cell would still point to
    // the number already handed to the multiplication.
    cell->operand = CasNewOne();
    product->u.links.first = CasNumberMul(product->u.links.first, second);
    CasDeleteOperandCell(product, cell);
  }
  // Runs after the numbers are joined, since -1*-1*x only then shows its leading 1. A lone 1
  // stays, as the product would otherwise be empty.
  if (product->count >= 2 && IsIntegerLeafOne(product->u.links.first)) CasDeleteFirstOperand(product);
  if (product->count == 1) {
    CasNode* only = product->u.links.first;
    CasFreeNodeShell(product);
    return only;
  }
  return product;
}

// The lowest bit of the magnitude decides, whatever the sign. The length test comes first so that
// no digit is read from an integer without digits.
bool IsOddInteger(const CasNode* node) {
  return node->opcode == kOpInteger && BigLength(node->u.integer) > 0 && (BigMagnitude(node->u.integer)[0] & 1) != 0;
}

CasNode* Extract(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree) || tree->count == 0) return tree;
  if (SignsGuarded(tree)) return tree;
  cas::RecursionGuard guard;
  // Held operands keep their signs where they are.
  if (tree->u.links.first->opcode != kOpInert) tree->u.links.first = Extract(tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    if (cell->operand->opcode != kOpInert) cell->operand = Extract(cell->operand);
  switch (tree->opcode) {
    case kOpProduct:
      return ExtractInProduct(tree);
    case kOpPower: {
      if (tree->count != 2) return tree;
      CasNode* exponent = tree->u.links.cells->operand;
      // Only integer exponents qualify, since only there does parity tell what becomes of the
      // sign: (-x-2)^2 becomes (x+2)^2, and (-x-2)^3 becomes -1*(x+2)^3.
      if (exponent->opcode != kOpInteger || !FactorReadsNegative(tree->u.links.first)) return tree;
      tree->u.links.first = Negate(tree->u.links.first);
      return IsOddInteger(exponent) ? CasNewBinary(kOpProduct, CasNewMinusOne(), tree) : tree;
    }
    case kOpAbs:
    case kOpCos:
    case kOpCosh:
      // These functions are even, so the sign of the argument vanishes: cos(-x) is cos(x).
      if (ReadsNegative(tree->u.links.first)) tree->u.links.first = Negate(tree->u.links.first);
      return tree;
    case kOpSin:
    case kOpTan:
    case kOpAsin:
    case kOpAtan:
    case kOpSinh:
    case kOpTanh:
    case kOpAsinh:
    case kOpAtanh:
      // These functions are odd, so the sign moves outside: sin(-x) becomes -1*sin(x).
      if (!ReadsNegative(tree->u.links.first)) return tree;
      tree->u.links.first = Negate(tree->u.links.first);
      return CasNewBinary(kOpProduct, CasNewMinusOne(), tree);
    default:
      return tree;
  }
}

// The real part must be zero and the imaginary part nonzero, so 2+3i is left whole.
bool IsImaginaryNumber(const CasNode* node) {
  return node->opcode == kOpComplex && node->count == 2 && CasIsZero(node->u.links.first) &&
         !CasIsZero(node->u.links.cells->operand);
}

CasNode* ImaginaryFactor(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree) || tree->count == 0) return tree;
  if (SignsGuarded(tree)) return tree;
  cas::RecursionGuard guard;
  tree->u.links.first = ImaginaryFactor(tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = ImaginaryFactor(cell->operand);
  if (tree->opcode != kOpProduct || tree->count < 2 || !IsImaginaryNumber(tree->u.links.first)) return tree;
  // b*i*x as b*x*i: the unit stands last.
  CasNode* complex = tree->u.links.first;
  CasNode* re = complex->u.links.first;
  CasNode* im = complex->u.links.cells->operand;
  // Only the shell goes here, because im lives on as the leading factor; re is freed on its own.
  CasFreeNodeShell(complex);
  CasFreeTree(re);
  tree->u.links.first = im;
  // 3i*x becomes 3*x*i, and i*x becomes x*i without a leading 1. The product had at least two
  // operands, so one is left to append to.
  if (IsIntegerLeafOne(im)) CasDeleteFirstOperand(tree);
  return CasAppendOperand(tree, CasNewDisplayImagUnit());
}

}  // namespace

CasNode* CasDisplayExtractSigns(CasNode* tree) { return Extract(tree); }
CasNode* CasDisplayImaginaryFactor(CasNode* tree) { return ImaginaryFactor(tree); }
