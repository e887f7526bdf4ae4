// The display pipeline and its structural passes: complex pairs, negative
// numbers, quotients, e forms and held forms.

#include <vector>

#include "backup/algebra/kernel/print/cas_display.h"
#include "backup/algebra/simplify/canonical/cas_equal_exponents.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_flatten.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/engine/engine.h"

namespace {

// Every operand replaced by pass(operand).
template <class Pass>
void MapOperands(CasNode* node, Pass pass) {
  if (CasIsLeaf(node) || node->count == 0) return;
  node->u.links.first = pass(node->u.links.first);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = pass(cell->operand);
}

bool Rearrangeable(const CasNode* node) {
  return (node->flags & kCasFlagKeepShape) == 0 && CasDisplayDone() == 0;
}

CasNode* Word(std::uint8_t opcode) {
  CasNode* word = CasNewNode(opcode, 0);
  word->u.links.first = nullptr;
  word->u.links.cells = nullptr;
  return word;
}

// Detaches both operands of a two-operand node and frees its shell.
void TakeBoth(CasNode* node, CasNode** first, CasNode** second) {
  if (node->count != 2) CasRaiseError(kCasErrInternal);
  *first = node->u.links.first;
  *second = node->u.links.cells->operand;
  CasFreeNodeShell(node);
}

// A node of opcode over the factors in order; one factor stands alone, none
// gives the integer 1.
CasNode* NodeOf(std::uint8_t opcode, const std::vector<CasNode*>& operands) {
  if (operands.empty()) return CasNewOne();
  if (operands.size() == 1) return operands[0];
  return CasNewNodeOver(opcode, operands);
}

bool FormIsInteger(const CasNode* node, int value) {
  if (node == nullptr || node->opcode != kOpInteger) return false;
  return value >= 0 ? CasIsSmallInt(node, static_cast<std::uint8_t>(value)) != 0
                    : CasIsNegSmallInt(node, static_cast<std::uint8_t>(-value)) != 0;
}

// Flattening rebuilds the operand list; most sums and products have
// nothing to flatten.
bool HasNestedOwnKind(const CasNode* node) {
  if (node->count == 0) return false;
  if (node->u.links.first->opcode == node->opcode) return true;
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    if (cell->operand->opcode == node->opcode) return true;
  return false;
}

// ---- complex forms ----

CasNode* ComplexPair(CasNode* pair) {
  CasNode* re = nullptr;
  CasNode* im = nullptr;
  TakeBoth(pair, &re, &im);
  const bool reZero = FormIsInteger(re, 0) || CasIsZero(re);
  const bool imZero = FormIsInteger(im, 0) || CasIsZero(im);
  if (imZero) {
    CasFreeTree(im);
    return re;
  }
  if (reZero) {
    CasFreeTree(re);
    if (FormIsInteger(im, 1)) {
      CasFreeTree(im);
      return CasNewDisplayImagUnit();
    }
    if (FormIsInteger(im, -1) && CasDisplayAssist() != 0) {
      CasFreeTree(im);
      return CasNewUnary(kOpNegate, CasNewDisplayImagUnit());
    }
    return CasNewBinary(kOpProduct, im, CasNewDisplayImagUnit());
  }
  CasNode* imaginary = nullptr;
  if (FormIsInteger(im, 1)) {
    CasFreeTree(im);
    imaginary = CasNewDisplayImagUnit();
  } else {
    imaginary = CasNewBinary(kOpProduct, im, CasNewDisplayImagUnit());
  }
  return CasNewBinary(kOpSum, re, imaginary);
}

// Infinity in the direction of a complex number z = a + b*i: +infinity
// times signum(z), written as a/|z| + b/|z|*i.
CasNode* ComplexInfinity(CasNode* infinity) {
  CasNode* z = infinity->u.links.first;
  if (z->count != 2 || !CasIsNumber(z->u.links.first) || !CasIsNumber(z->u.links.cells->operand)) return infinity;
  CasNode* re = nullptr;
  CasNode* im = nullptr;
  TakeBoth(z, &re, &im);
  infinity->u.links.first = CasNewOne();
  CasNode* squares = CasNumberAdd(CasNumberMul(CasCopyTree(re), CasCopyTree(re)),
                                  CasNumberMul(CasCopyTree(im), CasCopyTree(im)));
  CasNode* inverseModulus = CasEvaluate(CasNewBinary(kOpPower, squares, CasNewMinusHalf()));
  re = CasEvaluate(CasNewBinary(kOpProduct, re, CasCopyTree(inverseModulus)));
  im = CasEvaluate(CasNewBinary(kOpProduct, im, inverseModulus));
  CasNode* imaginary = nullptr;
  if (FormIsInteger(im, 1)) {
    CasFreeTree(im);
    imaginary = CasNewDisplayImagUnit();
  } else {
    imaginary = CasNewBinary(kOpProduct, im, CasNewDisplayImagUnit());
  }
  CasNode* direction = nullptr;
  if (FormIsInteger(re, 0) || CasIsZero(re)) {
    CasFreeTree(re);
    direction = imaginary;
  } else {
    direction = CasNewBinary(kOpSum, re, imaginary);
  }
  return CasNewBinary(kOpProduct, infinity, direction);
}

// ---- negatives ----

// The node without its sign when one can be split off (the node is taken
// over), else null and the node unchanged. With dropMinusOne a product led
// by the integer -1 loses that factor; otherwise the -1 splits like any
// negative number and leaves a factor 1 behind.
// A product without its first factor: the one factor left stands alone.
CasNode* WithoutFirstFactor(CasNode* product) {
  CasDeleteFirstOperand(product);
  if (product->count != 1) return product;
  CasNode* only = product->u.links.first;
  CasFreeNodeShell(product);
  return only;
}

// A negative real that the display rounds to zero (Fix 2 and -0.001): it
// reads as an unsigned zero, so no sign is split off it.
bool ShowsAsNegativeZero(const CasNode* node) {
  return node->opcode == kOpReal && CasNumberIsNegative(node) && CasRealShowsAsZero(node->u.real) != 0;
}

CasNode* SplitSign(CasNode* node, bool dropMinusOne) {
  switch (node->opcode) {
    case kOpInteger:
    case kOpReal:
      if (!CasNumberIsNegative(node) || ShowsAsNegativeZero(node)) return nullptr;
      break;
    case kOpFraction:
      if (!CasNumberIsNegative(node)) return nullptr;
      if (CasDisplayAssist() != 0 && node->count == 2 && CasNumberIsNegative(node->u.links.cells->operand))
        return nullptr;
      break;
    case kOpInfinity:
      if (node->count != 1 || !FormIsInteger(node->u.links.first, -1)) return nullptr;
      CasFreeTree(node->u.links.first);
      node->u.links.first = CasNewOne();
      return node;
    case kOpComplex: {
      if (node->count != 2) return nullptr;
      const CasNode* re = node->u.links.first;
      const CasNode* im = node->u.links.cells->operand;
      if (!CasIsZero(re) || !CasNumberIsNegative(im)) return nullptr;
      return CasComplexNegate(node);
    }
    case kOpProduct: {
      if (node->count == 0) return nullptr;
      if (dropMinusOne && FormIsInteger(node->u.links.first, -1) && node->count >= 2) {
        return WithoutFirstFactor(node);
      }
      if (CasNode* first = SplitSign(node->u.links.first, dropMinusOne); first != nullptr) {
        node->u.links.first = first;
        return node;
      }
      return nullptr;
    }
    default:
      return nullptr;
  }
  int sign = 0;
  return CasNumberAbsSign(node, &sign);
}

// ---- quotients ----

CasNode* Divide(CasNode* numerator, CasNode* denominator) {
  if (numerator->opcode == kOpInteger && denominator->opcode == kOpInteger) {
    CasNode* fraction = CasNewBinary(kOpFraction, numerator, denominator);
    fraction->flags |= kCasFlagFinal;
    return fraction;
  }
  return CasNewBinary(kOpDivide, numerator, denominator);
}

// b^(-k) as 1/b^k (1/b for k = 1).
CasNode* NegatedPower(CasNode* power) {
  CasNode* base = nullptr;
  CasNode* negation = nullptr;
  TakeBoth(power, &base, &negation);
  CasNode* k = negation->u.links.first;
  CasFreeNodeShell(negation);
  CasNode* denominator = nullptr;
  if (FormIsInteger(k, 1)) {
    CasFreeTree(k);
    denominator = base;
  } else {
    denominator = CasNewBinary(kOpPower, base, k);
  }
  return Divide(CasNewOne(), denominator);
}

// A product as numerator / denominator from its division and fraction
// factors.
CasNode* SplitProduct(CasNode* product) {
  bool hasQuotient = false;
  const bool fractionsSplit = CasDisplayAssist() == 0;
  auto isQuotient = [&](const CasNode* factor) {
    return factor->opcode == kOpDivide || (fractionsSplit && factor->opcode == kOpFraction);
  };
  for (int i = 0; i < product->count; ++i) hasQuotient = hasQuotient || isQuotient(CasOperandAt(product, i));
  if (!hasQuotient) return product;
  std::vector<CasNode*> numerator, denominator;
  for (int i = 0; i < product->count; ++i) {
    CasNode* factor = CasOperandAt(product, i);
    if (!isQuotient(factor) || factor->count != 2) {
      numerator.push_back(factor);
      continue;
    }
    CasNode* top = nullptr;
    CasNode* bottom = nullptr;
    TakeBoth(factor, &top, &bottom);
    if (FormIsInteger(top, 1))
      CasFreeTree(top);
    else
      numerator.push_back(top);
    denominator.push_back(bottom);
  }
  // A numerator 1 of a quotient among other factors (1/y*x as the reading
  // writes a typed 1/y*x) is no factor of the numerator: x/y, not (1*x)/y.
  if (numerator.size() > 1) {
    std::vector<CasNode*> kept;
    for (CasNode* factor : numerator) {
      if (FormIsInteger(factor, 1))
        CasFreeTree(factor);
      else
        kept.push_back(factor);
    }
    if (kept.empty()) kept.push_back(CasNewOne());
    numerator.swap(kept);
  }
  const std::uint8_t flags = product->flags;
  CasFreeNodeShell(product);
  CasNode* top = NodeOf(kOpProduct, numerator);
  if (numerator.size() > 1) top->flags = flags;
  return CasNewBinary(kOpDivide, top, NodeOf(kOpProduct, denominator));
}

bool IsNegatedPower(const CasNode* node) {
  return node->opcode == kOpPower && node->count == 2 && node->u.links.cells->operand->opcode == kOpNegate &&
         node->u.links.cells->operand->count == 1;
}

// Assistant form: each later factor b^(-k) divides the factor collected
// just before it, so 3*x^(-1)*y reads 3/x*y.
CasNode* DivideByPreviousFactor(CasNode* product) {
  bool any = false;
  for (int i = 1; i < product->count; ++i) any = any || IsNegatedPower(CasOperandAt(product, i));
  if (!any) return product;
  std::vector<CasNode*> factors;
  for (int i = 0; i < product->count; ++i) {
    CasNode* factor = CasOperandAt(product, i);
    if (i == 0 || !IsNegatedPower(factor)) {
      factors.push_back(factor);
      continue;
    }
    CasNode* base = nullptr;
    CasNode* negation = nullptr;
    TakeBoth(factor, &base, &negation);
    CasNode* k = negation->u.links.first;
    CasFreeNodeShell(negation);
    CasNode* divisor = base;
    if (FormIsInteger(k, 1))
      CasFreeTree(k);
    else
      divisor = CasNewBinary(kOpPower, base, k);
    factors.back() = CasNewBinary(kOpDivide, factors.back(), divisor);
  }
  const std::uint8_t flags = product->flags;
  CasFreeNodeShell(product);
  CasNode* result = NodeOf(kOpProduct, factors);
  if (factors.size() > 1) result->flags = flags;
  return result;
}

}  // namespace

int CasDisplayAssist() { return cas::TheEngine().displayAssist; }
void CasSetDisplayAssist(int on) { cas::TheEngine().displayAssist = on != 0 ? 1 : 0; }
int CasDisplayDone() { return cas::TheEngine().displayDone; }
void CasSetDisplayDone(int on) { cas::TheEngine().displayDone = on != 0 ? 1 : 0; }

CasNode* CasNewDisplayImagUnit() { return CasNewNameLeaf("\xEE\x01"); }

CasNode* CasDisplayComplexForms(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  cas::RecursionGuard guard;
  // Seen before its operand, which would otherwise be a complex pair no more.
  if (tree->opcode == kOpInfinity && tree->count == 1 && tree->u.links.first->opcode == kOpComplex)
    return ComplexInfinity(tree);
  MapOperands(tree, CasDisplayComplexForms);
  switch (tree->opcode) {
    case kOpSum:
    case kOpProduct:
      return HasNestedOwnKind(tree) ? CasFlattenNested(tree) : tree;
    case kOpInfinity:
      if (tree->count == 1 && FormIsInteger(tree->u.links.first, 0)) {
        CasFreeTree(tree);
        return Word(kOpUndefined);
      }
      if (tree->count == 1 && tree->u.links.first->opcode == kOpComplex) return ComplexInfinity(tree);
      return tree;
    case kOpComplex:
      return ComplexPair(tree);
    default:
      return tree;
  }
}

namespace {

CasNode* NegativesPass(CasNode* tree, bool dropMinusOne) {
  if (tree == nullptr) return tree;
  cas::RecursionGuard guard;
  auto below = [dropMinusOne](CasNode* operand) { return NegativesPass(operand, dropMinusOne); };
  // Shown as the unsigned zero it reads as, never "-0.00".
  if (ShowsAsNegativeZero(tree)) {
    int sign = 0;
    return CasNumberAbsSign(tree, &sign);
  }
  if (CasNode* magnitude = SplitSign(tree, dropMinusOne); magnitude != nullptr) {
    if (CasIsNumber(magnitude) == 0) MapOperands(magnitude, below);
    return CasNewUnary(kOpNegate, magnitude);
  }
  // A number's operands are its parts (an Assistant fraction 3/(-4) keeps
  // its sign below the line), not expressions with signs of their own.
  if (CasIsNumber(tree) == 0) MapOperands(tree, below);
  return tree;
}

}  // namespace

namespace {

// ---- negatives of a tree read as written ----
//
// The reading of a typed formula writes every minus sign as a factor -1:
// -x as -1*x, x*(-y) as x*-1*y (products are flattened), -(-x) as -1*-1*x,
// and x-(-y) as x+1*y (the subtrahend's leading factor negated). These
// passes turn the factors back into the minus signs they stand for, so
// that no unit factor shows that nobody typed.

// A later term of a sum led by the factor 1 is what the reading leaves of
// a subtracted negation (x-(-y)); the 1 goes. A typed x+1*y reads the same
// and shows as x+y.
CasNode* WithoutLeadingUnitFactor(CasNode* term) {
  if (term->opcode != kOpProduct || term->count < 2 || !FormIsInteger(term->u.links.first, 1)) return term;
  return WithoutFirstFactor(term);
}

// The factor of a minus sign: the integer -1, or its negation node once a
// pass has been over it (the quotient split moves the -1 of a typed
// -x/(-2), read (-1/-2)*x, into the numerator after that).
bool IsMinusSignFactor(const CasNode* node) {
  if (FormIsInteger(node, -1)) return true;
  return node->opcode == kOpNegate && node->count == 1 && FormIsInteger(node->u.links.first, 1);
}

// A factor -1 after the first with another factor after it is a minus sign
// typed before that factor: it goes, and the factor after it is negated.
// Taken from the right, so that x*-1*-1*y reads x*(--y). A trailing -1 is
// a number the person typed (x*(-1)) and stays.
void NegateFollowingFactors(CasNode* product) {
  std::vector<CasOperandCell*> cells;
  for (CasOperandCell* cell = product->u.links.cells; cell != nullptr; cell = cell->next) cells.push_back(cell);
  if (cells.size() < 2) return;
  CasOperandCell* following = cells.back();
  for (std::size_t i = cells.size() - 1; i-- > 0;) {
    if (!IsMinusSignFactor(cells[i]->operand)) {
      following = cells[i];
      continue;
    }
    following->operand = CasNewUnary(kOpNegate, following->operand);
    CasDeleteOperandCell(product, cells[i]);
  }
}

CasNode* NegativesAsWritten(CasNode* tree) {
  if (tree == nullptr) return tree;
  cas::RecursionGuard guard;
  // The magnitude is taken again: -1*-1*x splits twice and reads --x.
  if (tree->opcode == kOpProduct && tree->count >= 2 && IsMinusSignFactor(tree->u.links.first)) {
    return CasNewUnary(kOpNegate, NegativesAsWritten(WithoutFirstFactor(tree)));
  }
  if (CasNode* magnitude = SplitSign(tree, true); magnitude != nullptr)
    return CasNewUnary(kOpNegate, NegativesAsWritten(magnitude));
  if (tree->opcode == kOpSum)
    for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
      cell->operand = WithoutLeadingUnitFactor(cell->operand);
  if (tree->opcode == kOpProduct) NegateFollowingFactors(tree);
  if (CasIsNumber(tree) == 0) MapOperands(tree, NegativesAsWritten);
  return tree;
}

}  // namespace

CasNode* CasDisplayNegatives(CasNode* tree) { return NegativesPass(tree, CasDisplayAssist() == 0); }

CasNode* CasDisplayNegativesAsWritten(CasNode* tree) { return NegativesAsWritten(tree); }

CasNode* CasDisplayQuotients(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  cas::RecursionGuard guard;
  if (tree->opcode == kOpPower && tree->count == 2 && tree->u.links.first->opcode == kOpE) {
    // e^1 is e; any other power of e keeps its exponent as it is.
    if (!FormIsInteger(tree->u.links.cells->operand, 1)) return tree;
    CasNode* base = nullptr;
    CasNode* exponent = nullptr;
    TakeBoth(tree, &base, &exponent);
    CasFreeTree(exponent);
    return base;
  }
  if (CasDisplayAssist() != 0 && tree->opcode == kOpProduct && Rearrangeable(tree)) {
    tree = DivideByPreviousFactor(tree);
    if (CasIsLeaf(tree)) return tree;
    if (tree->opcode != kOpProduct) return CasDisplayQuotients(tree);
  }
  MapOperands(tree, CasDisplayQuotients);
  if (tree->opcode == kOpPower && tree->count == 2 && tree->u.links.cells->operand->opcode == kOpNegate &&
      tree->u.links.cells->operand->count == 1)
    return NegatedPower(tree);
  if (tree->opcode == kOpProduct && CasDisplayAssist() == 0 && Rearrangeable(tree)) return SplitProduct(tree);
  return tree;
}

CasNode* CasDisplayEForms(CasNode* tree) {
  if (tree == nullptr) return tree;
  cas::RecursionGuard guard;
  if (tree->opcode == kOpE) return CasNewBinary(kOpPower, tree, CasNewOne());
  if (CasIsLeaf(tree)) return tree;
  if (tree->opcode == kOpPower && tree->count == 2 && tree->u.links.first->opcode == kOpE) {
    tree->u.links.cells->operand = CasDisplayEForms(tree->u.links.cells->operand);
    return tree;
  }
  MapOperands(tree, CasDisplayEForms);
  return tree;
}

CasNode* CasDisplayStripHeld(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  cas::RecursionGuard guard;
  MapOperands(tree, CasDisplayStripHeld);
  switch (tree->opcode) {
    case kOpInert:
    case kOpInertFixed:
    case kOpProtect:
    case kOpUnprotect:
    case kOpHeavy: {
      if (tree->count == 0) CasRaiseError(kCasErrInternal);
      CasNode* first = tree->u.links.first;
      tree->u.links.first = nullptr;
      CasFreeOperandCells(tree->u.links.cells);
      tree->u.links.cells = nullptr;
      tree->count = 0;
      CasFreeTree(tree);
      return first;
    }
    case kOpInertTimes:
      tree->opcode = kOpProduct;
      return tree;
    default:
      return tree;
  }
}

CasNode* CasDisplayForm(CasNode* tree, int full) {
  if (tree == nullptr) CasRaiseError(kCasErrInternal);
  // Passes that reshape freely run only outside the Assistant form and when
  // neither the tree nor the command asks to keep the shape.
  auto plain = [&tree] { return CasDisplayAssist() == 0 && Rearrangeable(tree); };
  if (plain()) tree = CasMergeEqualRootsOneLevel(tree);
  tree = CasDisplayChainInequalities(tree);
  if (full != 0) {
    tree = CasDisplaySort(tree);
    if (plain()) tree = CasDisplayExtractSigns(tree);
  }
  if (plain()) tree = CasDisplayImaginaryFactor(tree);
  tree = CasDisplayComplexForms(tree);
  tree = CasDisplayNegatives(tree);
  tree = CasDisplayQuotients(tree);
  tree = CasDisplayEForms(tree);
  tree = CasDisplayStripHeld(tree);
  return tree;
}
