// The verbatim display pipeline of the applications' evaluate-text bridge:
// Assistant shapes, square roots written as such, and explicit parenthesis
// nodes wherever the printed text needs them.

#include "backup/algebra/kernel/print/cas_display.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_flatten.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/print/cas_print.h"
#include "backup/algebra/kernel/engine/engine.h"

namespace {

bool VerbatimIsInteger(const CasNode* node, std::uint8_t value) {
  return node != nullptr && node->opcode == kOpInteger && CasIsSmallInt(node, value) != 0;
}

bool IsHalf(const CasNode* node) {
  // An integer leaf's count is its length byte: it has no operands.
  if (CasIsLeaf(node) || node->count != 2) return false;
  const CasNode* top = node->u.links.first;
  const CasNode* bottom = node->u.links.cells->operand;
  return (node->opcode == kOpFraction || node->opcode == kOpDivide) && VerbatimIsInteger(top, 1) && VerbatimIsInteger(bottom, 2);
}

CasNode* Reshape(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree) || tree->count == 0) return tree;
  cas::RecursionGuard guard;
  tree->u.links.first = Reshape(tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = Reshape(cell->operand);
  switch (tree->opcode) {
    case kOpSum:
    case kOpProduct:
      return CasFlattenNested(tree);
    case kOpPower: {
      if (tree->count != 2) return tree;
      CasNode* base = tree->u.links.first;
      CasNode* exponent = tree->u.links.cells->operand;
      if (base->opcode == kOpE && VerbatimIsInteger(exponent, 1)) {
        tree->u.links.first = nullptr;
        CasFreeTree(tree);
        return base;
      }
      if (!IsHalf(exponent)) return tree;
      tree->u.links.first = nullptr;
      CasFreeTree(tree);
      return CasNewUnary(kOpSqrt, base);
    }
    case kOpSubtract:
      if (tree->count != 2) return tree;
      tree->opcode = kOpSum;
      tree->u.links.cells->operand = CasNewUnary(kOpNegate, tree->u.links.cells->operand);
      return tree;
    default:
      return tree;
  }
}

CasNode* StripProtection(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree) || tree->count == 0) return tree;
  cas::RecursionGuard guard;
  tree->u.links.first = StripProtection(tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = StripProtection(cell->operand);
  if (tree->opcode != kOpProtect && tree->opcode != kOpUnprotect) return tree;
  CasNode* first = tree->u.links.first;
  tree->u.links.first = nullptr;
  CasFreeOperandCells(tree->u.links.cells);
  tree->u.links.cells = nullptr;
  tree->count = 0;
  CasFreeTree(tree);
  return first;
}

bool NeedsWrap(const CasNode* parent, const CasNode* operand) {
  const int p = CasPrintPrecedence(parent);
  const int q = CasPrintPrecedence(operand);
  if (parent->opcode == kOpOr || parent->opcode == kOpXor) return q <= 2;
  return q < p;
}

CasNode* Wrap(const CasNode* parent, CasNode* operand) {
  return NeedsWrap(parent, operand) ? CasNewUnary(kOpDisplay125, operand) : operand;
}

bool WrapsOperands(std::uint8_t opcode) {
  switch (opcode) {
    case kOpProduct:
    case kOpSum:
    case kOpFactorial:
    case kOpNegate:
    case kOpDegreeMark:
    case kOpRadianMark:
    case kOpPostfixPercent:
    case kOpAnd:
    case kOpOr:
    case kOpXor:
    case kOpWith:
      return true;
    default:
      return false;
  }
}

CasNode* Parenthesize(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree) || tree->count == 0) return tree;
  cas::RecursionGuard guard;
  tree->u.links.first = Parenthesize(tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = Parenthesize(cell->operand);
  if (!WrapsOperands(tree->opcode)) return tree;
  const bool leadingNegationStays = tree->opcode == kOpProduct || tree->opcode == kOpSum;
  if (!(leadingNegationStays && tree->u.links.first->opcode == kOpNegate))
    tree->u.links.first = Wrap(tree, tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = Wrap(tree, cell->operand);
  return tree;
}

// Quotients as the reading writes them (b*c^(-1)) become b/c as the main
// pipeline writes them, the products split into numerator and denominator
// (as outside the Assistant form); the verbatim pipeline's Assistant form
// comes back afterwards, also when the pass raises.
CasNode* VerbatimQuotients(CasNode* tree) {
  struct AssistBack {
    ~AssistBack() { CasSetDisplayAssist(1); }
  } back;
  CasSetDisplayAssist(0);
  return CasDisplayQuotients(tree);
}

}  // namespace

CasNode* CasDisplayVerbatim(CasNode* tree) {
  if (tree == nullptr) CasRaiseError(kCasErrInternal);
  // The verbatim reading writes every typed minus sign as a factor -1 and
  // every slash as a negative power, in the Assistant mode as well: such
  // products show as -b, x*(-y) and b/c (as the printer writes the typed
  // text), never as -1*b, x*(-1)*y or b*c^(-1). The quotient split can
  // make new products led by -1 (-x/(-2) reads (-1/-2)*x, split into
  // (-1*x)/(-2)), hence the second pass.
  CasSetDisplayAssist(1);
  tree = CasDisplayImaginaryFactor(tree);
  tree = Reshape(tree);
  tree = CasDisplayNegativesAsWritten(tree);
  tree = VerbatimQuotients(tree);
  tree = CasDisplayNegativesAsWritten(tree);
  tree = StripProtection(tree);
  return Parenthesize(tree);
}
