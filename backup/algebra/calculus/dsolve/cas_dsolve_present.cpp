// How dSolve writes its answers: solved differences as equations with the
// dependent variable's terms on the left, unsolved equations with their
// highest derivative on the left, exponentials of constants folded into
// the constants; and the coefficient lists in y or a derivative mark by
// which the methods recognise their shapes.

#include <vector>

#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/calculus/dsolve/cas_dsolve.h"
#include "backup/algebra/calculus/dsolve/cas_dsolve_util.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/nodes/cas_flatten.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/relations/cas_sign_helpers.h"

using namespace dsolve;

namespace {

// The terms of a sum as copies; any other tree is one term.
std::vector<CasNode*> TermCopies(const CasNode* tree) {
  std::vector<CasNode*> terms;
  if (tree->opcode == kOpSum) {
    for (const CasNode* t : cas::OperandsOf(tree)) terms.push_back(CasCopyTree(t));
  } else {
    terms.push_back(CasCopyTree(tree));
  }
  return terms;
}

bool IsConstNode(const CasNode* t) { return t->opcode == kOpConst; }

// -1 · const(k) exactly.
bool IsMinusConst(const CasNode* t) {
  if (t->opcode != kOpProduct || t->count != 2) return false;
  const CasNode* first = t->u.links.first;
  return first->opcode == kOpInteger && CasIsMinusOne(first) && IsConstNode(CasSecondOperand(t));
}

CasNode* ZeroEquation(CasNode* d) { return Equation(d, IntNode(0)); }

// ln(abs(u)) becomes ln(u) throughout the tree (taken).
CasNode* DropAbsInLogs(CasNode* tree) {
  if (CasIsLeaf(tree) || tree->count == 0) return tree;
  if (tree->opcode == kOpLn && tree->count == 1 && tree->u.links.first->opcode == kOpAbs &&
      tree->u.links.first->count == 1) {
    CasNode* inner = CasCopyTree(tree->u.links.first->u.links.first);
    CasFreeTree(tree);
    return LnOf(inner);
  }
  std::vector<CasNode*> operands;
  bool changed = false;
  for (const CasNode* t : cas::OperandsOf(tree)) {
    CasNode* copy = DropAbsInLogs(CasCopyTree(t));
    changed = changed || !CasTreesEqual(copy, t);
    operands.push_back(copy);
  }
  if (!changed) {
    for (CasNode* t : operands) CasFreeTree(t);
    return tree;
  }
  CasNode* rebuilt = CasNewNodeOver(tree->opcode, operands);
  CasFreeTree(tree);
  return Evaluated(rebuilt);
}

// The numeric factor of a product k·T (null when there is none, or it is
// an exact 1 or -1). In Decimal mode k is a decimal (-0.5 for -1/2, 1.0
// for 1) and is divided out the same way: a factor 1.0 left in front of
// ln(u) would make its exponential the power u^1.0.
const CasNode* NumericFactor(const CasNode* t) {
  if (t->opcode != kOpProduct || t->count < 2) return nullptr;
  const CasNode* k = t->u.links.first;
  if (k->opcode == kOpReal) return k;
  if (k->opcode != kOpInteger && k->opcode != kOpFraction) return nullptr;
  if (CasIsOne(k) || CasIsMinusOne(k)) return nullptr;
  return k;
}

// A constant this solve made (the counter's next three): one the equation
// brought along, or an earlier answer of a system uses, is tied to the rest
// of the answer and takes no factor.
bool IsNewConstant(const CasNode* t) {
  if (!IsConstNode(t)) return false;
  for (int k = 0; k <= 2; ++k) {
    CasNode* c = Constant(k);
    const bool same = CasTreesEqual(c, t) != 0;
    CasFreeTree(c);
    if (same) return true;
  }
  return false;
}

// The first constant in the tree (one that holds a constant).
const CasNode* FirstConstant(const CasNode* t) {
  if (IsConstNode(t)) return t;
  for (const CasNode* f : cas::OperandsOf(t))
    if (CasTreeHasOpcode(f, kOpConst)) return FirstConstant(f);
  return nullptr;
}

// The constants in the tree.
int CountConstants(const CasNode* t) {
  if (IsConstNode(t)) return 1;
  if (CasIsLeaf(t) || t->count == 0) return 0;
  int count = 0;
  for (const CasNode* f : cas::OperandsOf(t)) count += CountConstants(f);
  return count;
}

// A number times a factor that absorbs it: a new const(k) takes any factor,
// e^(... + const(k)) a positive one; no other constant may share the term.
bool AbsorbsItsNumber(const CasNode* t) {
  if (t->opcode != kOpProduct || t->count < 2 || !CasIsRealNumber(t->u.links.first)) return false;
  if (CountConstants(t) != 1) return false;
  const bool positive = CasIsPositiveConstant(t->u.links.first) != 0;
  bool first = true;
  for (const CasNode* f : cas::OperandsOf(t)) {
    if (first) {
      first = false;
      continue;
    }
    if (IsNewConstant(f)) return true;
    if (positive && f->opcode == kOpPower && f->u.links.first->opcode == kOpE && CountConstants(f) == 1 &&
        IsNewConstant(FirstConstant(f)))
      return true;
  }
  return false;
}

// k·T (taken) without its numeric factor k: T as it stands, so that a
// decimal k leaves no factor 1.0 behind (which would keep the exponential
// of k·ln(u) a power of u).
CasNode* WithoutFirstFactor(CasNode* product) {
  std::vector<CasNode*> rest;
  bool first = true;
  for (const CasNode* f : cas::OperandsOf(product)) {
    if (!first) rest.push_back(CasCopyTree(f));
    first = false;
  }
  CasFreeTree(product);
  return rest.size() == 1 ? rest[0] : Evaluated(CasNewNodeOver(kOpProduct, rest));
}

// right (taken) divided by k, the number beside an arbitrary constant
// dropped: the constant absorbs it.
CasNode* DivideKeepingConstants(CasNode* right, const CasNode* k) {
  CasNode* out = IntNode(0);
  for (CasNode* t : TermCopies(right)) {
    t = Evaluated(Div(t, CasCopyTree(k)));
    if (AbsorbsItsNumber(t)) {
      std::vector<CasNode*> rest;
      bool first = true;
      for (const CasNode* f : cas::OperandsOf(t)) {
        if (!first) rest.push_back(CasCopyTree(f));
        first = false;
      }
      CasFreeTree(t);
      t = rest.size() == 1 ? rest[0] : Evaluated(CasNewNodeOver(kOpProduct, rest));
    }
    out = Add(out, t);
  }
  CasFreeTree(right);
  return out;
}

}  // namespace

CasNode* CasDSolvePresentSolution(CasNode* d, const CasNode* y) {
  if (HoldsErrorOrUndefined(d)) return d;
  if (d->opcode != kOpSum || HoldsIntegral(d)) return ZeroEquation(d);
  d = CasExpandInsideSums(d);
  CasNode* left = IntNode(0);
  CasNode* right = IntNode(0);
  bool leftHasLn = false;
  for (CasNode* t : TermCopies(d)) {
    if (Holds(t, y)) {
      if (CasTreeHasOpcode(t, kOpLn)) leftHasLn = true;
      left = Add(left, t);
    } else if ((right->flags & kCasFlagConstant) != 0 && IsMinusConst(t) && IsNewConstant(CasSecondOperand(t)) &&
               CountConstants(right) == 0) {
      CasFreeTree(right);
      right = CasCopyTree(CasSecondOperand(t));
      CasFreeTree(t);
    } else if (IsNewConstant(right) && (t->flags & kCasFlagConstant) != 0 && CountConstants(t) == 0) {
      CasFreeTree(t);
    } else {
      right = Add(right, Neg(t));
    }
  }
  CasFreeTree(d);
  if (CasLooksNegative(left)) {
    left = CasMultiplyExpand(CasNewMinusOne(), left);
    right = CasMultiplyExpand(CasNewMinusOne(), right);
    CasNode* c = Constant(0);
    CasNode* minusC = Neg(CasCopyTree(c));
    CasReplaceAndEval(&right, minusC, c);
    CasFreeTree(minusC);
    CasFreeTree(c);
  }
  if (leftHasLn) {
    // The integrator writes ∫1/y dy as ln(abs(y)); the sign of y is free
    // in the arbitrary constant, and y itself is what the conditions fix.
    // That holds for ln(abs(u)) alone: k·ln(abs(u)) = r gives abs(u)^k =
    // e^r, whose sign is not free once k is not 1 (half the solutions
    // would be lost), so both sides are divided by k first.
    if (const CasNode* k = NumericFactor(left)) {
      CasNode* factor = CasCopyTree(k);
      left = WithoutFirstFactor(left);
      right = DivideKeepingConstants(right, factor);
      CasFreeTree(factor);
    }
    left = DropAbsInLogs(left);
    left = ExpOf(left);
    right = ExpOf(right);
    if (left->opcode == kOpSum) {
      CasNode* kept = IntNode(0);
      for (CasNode* t : TermCopies(left)) {
        if (Holds(t, y))
          kept = Add(kept, t);
        else
          right = Sub(right, t);
      }
      CasFreeTree(left);
      left = kept;
    }
    // a·y = r is written y = r/a.
    if (const CasNode* k = NumericFactor(left); k != nullptr && CasTreesEqual(CasSecondOperand(left), y)) {
      CasNode* factor = CasCopyTree(k);
      left = WithoutFirstFactor(left);
      right = DivideKeepingConstants(right, factor);
      CasFreeTree(factor);
    }
  }
  return Equation(left, right);
}

CasNode* CasDSolvePresentSolutions(CasNode* tree, const CasNode* y) {
  if (!CasIsLeaf(tree) && tree->count == 0) return tree;
  if (!IsList(tree)) return CasDSolvePresentSolution(Difference(tree), y);
  std::vector<CasNode*> out;
  for (CasNode* e : TakeElements(tree)) out.push_back(CasDSolvePresentSolution(Difference(e), y));
  return ListOf(out);
}

CasNode* CasDSolveUnsolvedForm(CasNode* d, const CasNode* y, int kind) {
  if (HoldsErrorOrUndefined(d)) return d;
  if (d->opcode != kOpSum || HoldsIntegral(d)) return ZeroEquation(d);
  CasNode* mark = Mark(kind + 1, y);
  CasNode* left = IntNode(0);
  CasNode* right = IntNode(0);
  for (CasNode* t : TermCopies(d)) {
    if (Holds(t, mark))
      left = Add(left, t);
    else
      right = Sub(right, t);
  }
  CasFreeTree(mark);
  CasFreeTree(d);
  return Equation(left, right);
}

CasNode* CasDSolveUnsolvedForms(CasNode* tree, const CasNode* y, int kind) {
  if (!IsList(tree)) return CasDSolveUnsolvedForm(Difference(tree), y, kind);
  std::vector<CasNode*> out;
  for (CasNode* e : TakeElements(tree)) out.push_back(CasDSolveUnsolvedForm(Difference(e), y, kind));
  return ListOf(out);
}

CasNode* CasSplitExpSumsIn(CasNode* tree, std::uint8_t opcode) {
  std::vector<CasNode*> parts;
  for (const CasNode* operand : cas::OperandsOf(tree)) {
    CasNode* rewritten = CasSplitExpSums(CasCopyTree(operand));
    if (rewritten->opcode == opcode) {
      for (const CasNode* inner : cas::OperandsOf(rewritten)) parts.push_back(CasCopyTree(inner));
      CasFreeTree(rewritten);
    } else {
      parts.push_back(rewritten);
    }
  }
  CasFreeTree(tree);
  if (parts.empty()) return CasNewNode(opcode, 0);
  return CasNewNodeOver(opcode, parts);
}

CasNode* CasSplitExpSums(CasNode* tree) {
  if (CasIsLeaf(tree)) return tree;
  if (tree->opcode == kOpSum || tree->opcode == kOpProduct) return CasSplitExpSumsIn(tree, tree->opcode);
  if (tree->opcode == kOpPower && tree->count == 2 && CasSecondOperand(tree)->opcode == kOpSum) {
    const CasNode* base = tree->u.links.first;
    std::vector<CasNode*> factors;
    for (const CasNode* t : cas::OperandsOf(CasSecondOperand(tree)))
      factors.push_back(CasMakePower(CasCopyTree(base), CasCopyTree(t)));
    CasFreeTree(tree);
    return CasNewNodeOver(kOpProduct, factors);
  }
  return tree;
}

namespace {

// c·a + b when the side (taken) is linear in e^c once split, else the side.
CasNode* AbsorbInSide(CasNode* side, const CasNode* c, const CasNode* expC) {
  if (!Holds(side, c)) return side;
  CasNode* list = CasBuildCoefficientList(CasSplitExpSums(CasCopyTree(side)), expC);
  CasNode* coefficient = nullptr;
  CasNode* exponent = nullptr;
  CasOperandCell* next = CasFirstTerm(list, &coefficient, &exponent);
  if (exponent == nullptr || exponent->opcode != kOpInteger || !CasIsOne(exponent) || Holds(coefficient, c)) {
    CasFreeTree(list);
    return side;
  }
  CasNode* result = Mul(CasCopyTree(c), CasCopyTree(coefficient));
  if (next != nullptr) {
    CasNode* rest = nullptr;
    CasNode* restExponent = nullptr;
    CasNextTerm(next, &rest, &restExponent);
    if (rest != nullptr) result = Add(result, CasCopyTree(rest));
  }
  CasFreeTree(list);
  CasFreeTree(side);
  return result;
}

}  // namespace

CasNode* CasDSolveAbsorbExpConst(CasNode* list, int k) {
  CasNode* c = Constant(k);
  CasNode* expC = ExpOf(CasCopyTree(c));
  std::vector<CasNode*> out;
  for (CasNode* e : TakeElements(list)) {
    if (IsEquation(e)) {
      CasNode* left = nullptr;
      CasNode* right = nullptr;
      CasSplitBinary(e, &left, &right);
      e = Equation(AbsorbInSide(left, c, expC), AbsorbInSide(right, c, expC));
    }
    out.push_back(e);
  }
  CasFreeTree(expC);
  CasFreeTree(c);
  return ListOf(out);
}

CasNode* CasDSolveAbsorbExpConsts(CasNode* list, int orderCode) {
  if (orderCode < 0 || orderCode > 2) return CasReplaceByError(list, kCasErrDomain);
  if (!IsList(list)) list = ListOf({list});
  for (int k = orderCode; k >= 0; --k) list = CasDSolveAbsorbExpConst(list, k);
  return list;
}

CasNode* CasDSolveCoefficientsIn(const CasNode* e, const CasNode* y, int kind) {
  if (kind < 0 || kind > 3) return CasNewErrorNode(kCasErrDomain);
  CasNode* variable = kind == 0 ? CasCopyTree(y) : Mark(kind, y);
  CasNode* list = CasToCoefficientList(CasCopyTree(e), variable);
  CasFreeTree(variable);
  if (list->opcode == kOpList && list->count == 1) {
    const CasNode* term = list->u.links.first;
    const CasNode* exponent = term->opcode == kOpList && term->count == 2 ? term->u.links.first : nullptr;
    if (exponent != nullptr && IsZeroInteger(exponent)) {
      CasNode* front = CasNewBinary(kOpList, IntNode(1), IntNode(0));
      CasPrependOperand(list, front);
    }
  }
  return list;
}
