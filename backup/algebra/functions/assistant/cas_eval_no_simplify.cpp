// The evaluator without automatic simplification.

#include "backup/algebra/functions/assistant/cas_eval_no_simplify.h"

#include <vector>

#include "backup/algebra/functions/assistant/cas_assist_with_decisions.h"
#include "backup/algebra/functions/assistant/cas_relations_in_terms.h"
#include "backup/algebra/functions/editing/cas_abs_expand.h"
#include "backup/algebra/functions/editing/cas_and_connect.h"
#include "backup/algebra/functions/editing/cas_replace_arrange.h"
#include "backup/algebra/functions/editing/cas_substitute_commands.h"
#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/functions/matrix/cas_matrix_shape.h"
#include "backup/algebra/kernel/eval/cas_with_sign_bounds.h"
#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/nodes/cas_flatten.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/print/cas_display.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/relations/cas_sign_helpers.h"

namespace {

constexpr int kMaxExpandExponent = 255;

// ---- node surgery ----

// The operands of a node, taken out; the node is left without operands.
std::vector<CasNode*> TakeOperands(CasNode* node) {
  std::vector<CasNode*> out;
  if (node->count == 0) return out;
  out.push_back(node->u.links.first);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr;) {
    out.push_back(cell->operand);
    CasOperandCell* next = cell->next;
    cell->operand = nullptr;
    cell = next;
  }
  CasFreeOperandCells(node->u.links.cells);
  node->u.links.first = nullptr;
  node->u.links.cells = nullptr;
  node->count = 0;
  return out;
}

// A raw node of the opcode over the operands (taken over), flags 0 with
// the constant flag recomputed.
CasNode* Raw(std::uint8_t opcode, const std::vector<CasNode*>& operands) {
  CasNode* node = CasNewNodeOver(opcode, operands);
  node->flags = 0;
  CasUpdateConstFlag(node);
  return node;
}

CasNode* Raw2(std::uint8_t opcode, CasNode* a, CasNode* b) { return Raw(opcode, {a, b}); }

bool IsRelationNode(const CasNode* x) { return CasIsRelation(x) != 0; }
bool IsInequality(const CasNode* x) { return CasIsInequalityOp(x->opcode) != 0; }
bool IsContainer(const CasNode* x) { return x->opcode == kOpList || IsRelationNode(x); }
int IsMatrixNode(const CasNode* x) { return x->opcode == kOpMatrix ? 1 : 0; }
int IsStringNode(const CasNode* x) { return x->opcode == kOpString ? 1 : 0; }
int IsLogicNode(const CasNode* x) { return CasIsLogicalOp(x->opcode); }

bool HasDirectOperand(const CasNode* node, std::uint8_t opcode) {
  for (const CasNode* operand : cas::OperandsOf(node))
    if (operand->opcode == opcode) return true;
  return false;
}

bool HasDirectInequality(const CasNode* node) {
  for (const CasNode* operand : cas::OperandsOf(node))
    if (IsInequality(operand)) return true;
  return false;
}

// ---- commands whose operands are evaluated normally ----

bool EvaluatesOperandsNormally(std::uint8_t op) {
  switch (op) {
    case kOpNumerator: case kOpDenominator: case kOpRewrite: case kOpEliminate: case kOpApprox:
    case kOpCollect: case kOpCollectDisplay: case kOpGcd: case kOpCombine: case kOpFactor:
    case kOpSimplify: case kOpSolve: case kOpRFactor: case kOpLcm:
      return true;
    default:
      return false;
  }
}

CasNode* EvaluateNormally(CasNode* tree) { return CasEvaluate(tree); }

// ---- shared preparation of sums and products ----

bool HasMatrixValuedOperand(const CasNode* node) {
  for (const CasNode* operand : cas::OperandsOf(node)) {
    std::uint32_t rows = 0;
    std::uint32_t cols = 0;
    if (operand->opcode != kOpList && CasMatrixValuedShape(operand, &rows, &cols) != 0) return true;
  }
  return false;
}

// Combines two operands of a sum or product, one of them a list.
CasNode* CombinePair(std::uint8_t opcode, CasNode* a, CasNode* b) {
  return CasMapBinaryOverContainers(Raw2(opcode, a, b), kOpList);
}

// 1 when *slot holds the finished result.
int PrepareSumOrProduct(CasNode** slot) {
  CasNode* node = *slot;
  if (node->count == 0) {
    CasFreeTree(node);
    *slot = CasNewZero();
    return 1;
  }
  if (node->count == 1) {
    *slot = CasUnwrap(node);
    return 1;
  }
  node = CasFlattenNested(node);
  *slot = node;
  if (CasCheckOperands(slot) != 0) return 1;
  node = *slot;
  if (HasDirectOperand(node, kOpList)) {
    // A list beside a matrix has no elements to pair: the Algebra display
    // refuses it too.
    if (HasMatrixValuedOperand(node)) CasRaiseError(kCasErrArgumentType);
    const std::uint8_t opcode = node->opcode;
    if (node->count == 2) {
      *slot = CasMapBinaryOverContainers(node, kOpList);
      return 1;
    }
    std::vector<CasNode*> lists;
    std::vector<CasNode*> others;
    for (CasNode* operand : TakeOperands(node)) (operand->opcode == kOpList ? lists : others).push_back(operand);
    CasFreeTree(node);
    CasNode* combined = lists[0];
    for (std::size_t k = 1; k < lists.size(); ++k) combined = CombinePair(opcode, combined, lists[k]);
    if (!others.empty()) {
      CasNode* rest = others.size() == 1 ? others[0] : CasEvalNoSimplify(Raw(opcode, others));
      combined = CombinePair(opcode, rest, combined);
    }
    *slot = combined;
    return 1;
  }
  if (CasTreeAnyNode(node, IsMatrixNode) != 0) {
    *slot = CasCheckMatrixValued(node);
    return 1;
  }
  return 0;
}

// ---- the steps of fractions, products, sums and powers ----

CasNode* Kept(CasNode* node) {
  CasUpdateConstFlag(node);
  return node;
}

bool IsIntegerReciprocalPower(const CasNode* x) {
  return x->opcode == kOpPower && x->count == 2 && x->u.links.first->opcode == kOpInteger &&
         CasIsMinusOne(CasSecondOperand(x)) != 0 && CasSecondOperand(x)->opcode == kOpInteger;
}

// ---- one-operand functions ----

bool RefusesNotEqual(std::uint8_t op) {
  return op == kOpSin || op == kOpCos || op == kOpTan || op == kOpCosh || op == kOpFactorial;
}

CasNode* FunctionStep(CasNode* node);

CasNode* LogWithBase(CasNode* node) {
  CasNode* base = node->u.links.first;
  CasNode* arg = CasSecondOperand(node);
  const bool baseNe = base->opcode == kOpNotEqual;
  const bool argNe = arg->opcode == kOpNotEqual;
  if (IsInequality(arg) || (baseNe && argNe)) return CasReplaceByError(node, kCasErrArgumentType);
  CasNode* e = CasNewE();
  const bool isE = CasTreesEqual(base, e) != 0;
  CasFreeTree(e);
  if (CasIsSmallInt(base, 10) != 0 || isE) {
    std::vector<CasNode*> operands = TakeOperands(node);
    CasFreeTree(node);
    CasFreeTree(operands[0]);
    CasNode* single = Raw(isE ? kOpLn : kOpLog, {operands[1]});
    return FunctionStep(single);
  }
  if (!baseNe && !argNe) {
    if (HasDirectOperand(node, kOpEqual)) return CasMapBinaryOverContainers(node, kOpEqual);
    if (CasTreeAnyNode(node, IsLogicNode) != 0) return CasReplaceByError(node, kCasErrSyntax);
    if (CasCollapseErrors(&node) != 0) return node;
    if (HasDirectOperand(node, kOpList)) return CasMapBinaryOverContainers(node, kOpList);
    return Kept(node);
  }
  for (const CasNode* operand : cas::OperandsOf(node))
    if (operand->opcode == kOpEqual) const_cast<CasNode*>(operand)->opcode = kOpNotEqual;
  return CasMapBinaryOverContainers(node, kOpNotEqual);
}

CasNode* FunctionStep(CasNode* node) {
  if (node->count == 0) return node;
  if (CasTreeAnyNode(node, IsMatrixNode) != 0) node = CasCheckMatrixValued(node);
  if (node->opcode == kOpError) return node;
  const CasNode* first = node->u.links.first;
  if (IsInequality(first)) return CasReplaceByError(node, kCasErrArgumentType);
  if (RefusesNotEqual(node->opcode) && first->opcode == kOpNotEqual) return CasReplaceByError(node, kCasErrArgumentType);
  if (node->count == 1) {
    if (CasAssistUnaryGuard(&node) != 0) return node;
    return node;
  }
  if (node->opcode == kOpLog && node->count == 2) return LogWithBase(node);
  return Kept(node);
}

// ---- rewriting steps ----

CasNode* NegationStep(CasNode* node) {
  if (node->count != 1) CasRaiseError(kCasErrInternal);
  CasNode* x = node->u.links.first;
  if (x->opcode == kOpInteger && CasIsZero(x) == 0) {
    node->u.links.first = nullptr;
    node->count = 0;
    CasFreeTree(node);
    return CasMultiplyExpand(CasNewMinusOne(), x);
  }
  if (x->opcode == kOpFraction && x->count == 2) {
    node->u.links.first = nullptr;
    node->count = 0;
    CasFreeTree(node);
    x->u.links.first = CasMultiplyExpand(CasNewMinusOne(), x->u.links.first);
    x->flags |= kCasFlagConstant;
    return x;
  }
  if (x->opcode == kOpMatrix) return node;
  // Each element negated the Assistant way: -{a,b} is {-a,-b}, and so is
  // the b of a-b for lists, not the -1*a a normal negation makes.
  if (x->opcode == kOpList && x->count > 0 && CasListHasNestedOrString(x) == 0 && CasHasTruthValue(node) == 0)
    return CasMapUnaryOverContainer(node);
  if (CasCheckUnaryArg(&node) != 0) return node;
  x = node->u.links.first;
  if (IsRelationNode(x)) {
    x->opcode = CasMirrorRelationOp(x->opcode);
    return CasMapUnaryOverContainer(node);
  }
  return node;
}

// a - b as a + (-b), a / b as a·b^-1, each through its step.
CasNode* SubtractionStep(CasNode* node) {
  if (node->count != 2) CasRaiseError(kCasErrInternal);
  CasOperandCell* cell = node->u.links.cells;
  cell->operand = NegationStep(Raw(kOpNegate, {cell->operand}));
  node->opcode = kOpSum;
  node->flags = 0;
  return CasAssistSum(node);
}

CasNode* DivisionStep(CasNode* node) {
  if (node->count != 2) CasRaiseError(kCasErrInternal);
  CasOperandCell* cell = node->u.links.cells;
  cell->operand = CasAssistPower(Raw2(kOpPower, cell->operand, CasNewMinusOne()), 0);
  node->opcode = kOpProduct;
  node->flags = 0;
  return CasAssistProduct(node);
}

CasNode* LogicStep(CasNode* node) {
  node->flags &= static_cast<std::uint8_t>(~kCasFlagConstant);
  if (CasTreeAnyNode(node, IsStringNode) != 0 || CasTreeAnyNode(node, IsMatrixNode) != 0)
    CasRaiseError(kCasErrArgumentType);
  if (node->opcode == kOpNot && node->count == 1 && node->u.links.first->opcode == kOpList)
    return CasMapUnaryOverContainer(node);
  if (node->opcode != kOpNot && node->count == 2 && HasDirectOperand(node, kOpList))
    return CasMapBinaryOverContainers(node, kOpList);
  return node;
}

// ---- assistant-mode expand ----

CasNode* ExpandAssist(CasNode* tree);

CasNode* MultiplyOutAssist(CasNode* p, CasNode* q) {
  if (p->opcode == kOpSum) {
    std::vector<CasNode*> terms;
    for (CasNode* term : TakeOperands(p)) terms.push_back(MultiplyOutAssist(term, CasCopyTree(q)));
    CasFreeTree(p);
    CasFreeTree(q);
    return CasAssistSum(Raw(kOpSum, terms));
  }
  if (q->opcode == kOpSum) {
    std::vector<CasNode*> terms;
    for (CasNode* term : TakeOperands(q)) terms.push_back(MultiplyOutAssist(CasCopyTree(p), term));
    CasFreeTree(p);
    CasFreeTree(q);
    return CasAssistSum(Raw(kOpSum, terms));
  }
  return CasAssistProduct(Raw2(kOpProduct, p, q));
}

CasNode* AssistPowerOf(CasNode* base, int k) {
  return CasAssistPower(Raw2(kOpPower, base, CasNewIntegerFromInt(k)), 1);
}

CasNode* ExpandPower(CasNode* power) {
  const CasNode* exponent = CasSecondOperand(power);
  const CasNode* base = power->u.links.first;
  if (exponent->opcode != kOpInteger || CasCompareWithZero(exponent) == kCasSignNegative) return power;
  if (CasCompareIntegerWithByte(exponent, kMaxExpandExponent) > 0) return power;
  const int n = BigToShort(exponent->u.integer);
  if (base->opcode == kOpSum) {
    if (n == 0) {
      CasFreeTree(power);
      return CasNewOne();
    }
    std::vector<CasNode*> parts = TakeOperands(power);
    CasFreeTree(power);
    CasFreeTree(parts[1]);
    CasNode* sum = parts[0];
    if (n == 1) return sum;
    if (sum->count == 2) {
      const CasNode* a = sum->u.links.first;
      const CasNode* b = CasSecondOperand(sum);
      std::vector<CasNode*> terms;
      for (int k = n; k >= 0; --k) {
        if (k == n) {
          terms.push_back(AssistPowerOf(CasCopyTree(a), n));
        } else if (k == 0) {
          terms.push_back(AssistPowerOf(CasCopyTree(b), n));
        } else {
          CasNode* c = CasNewIntegerLeaf(BigBinomialBytes(static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(k)));
          CasNode* ak = AssistPowerOf(CasCopyTree(a), k);
          CasNode* bk = AssistPowerOf(CasCopyTree(b), n - k);
          terms.push_back(CasAssistProduct(Raw(kOpProduct, {c, ak, bk})));
        }
      }
      CasFreeTree(sum);
      return CasAssistSum(Raw(kOpSum, terms));
    }
    CasNode* product = CasCopyTree(sum);
    for (int k = 1; k < n; ++k) {
      CasPollBreak();
      product = MultiplyOutAssist(product, CasCopyTree(sum));
    }
    CasFreeTree(sum);
    return product;
  }
  if (base->opcode == kOpProduct) {
    std::vector<CasNode*> parts = TakeOperands(power);
    CasFreeTree(power);
    std::vector<CasNode*> factors;
    for (CasNode* factor : TakeOperands(parts[0])) factors.push_back(AssistPowerOf(factor, n));
    CasFreeTree(parts[0]);
    CasFreeTree(parts[1]);
    return CasAssistProduct(Raw(kOpProduct, factors));
  }
  return power;
}

CasNode* ExpandAssist(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree) || tree->count == 0) return tree;
  cas::RecursionGuard guard;
  if (CasIsLogicalOp(tree->opcode) != 0) return CasExpandXor(tree);
  CasMapOperandsSkipInert(tree, ExpandAssist);
  switch (tree->opcode) {
    case kOpProduct: {
      if (tree->count == 1) return CasUnwrap(tree);
      std::vector<CasNode*> factors = TakeOperands(tree);
      CasFreeTree(tree);
      CasNode* product = factors[0];
      for (std::size_t k = 1; k < factors.size(); ++k) product = MultiplyOutAssist(product, factors[k]);
      return product;
    }
    case kOpSum:
      return CasAssistSum(tree);
    case kOpPower:
      return tree->count == 2 ? ExpandPower(tree) : tree;
    case kOpNegate:
      if (tree->count == 1 && tree->u.links.first->opcode == kOpSum) {
        CasNode* sum = CasUnwrap(tree);
        std::vector<CasNode*> terms;
        for (CasNode* term : TakeOperands(sum)) terms.push_back(NegationStep(Raw(kOpNegate, {term})));
        CasFreeTree(sum);
        return CasAssistSum(Raw(kOpSum, terms));
      }
      return tree;
    default:
      return tree;
  }
}

CasNode* ExpandStep(CasNode* node) {
  if (CasIsApproxArith() != 0) return CasEvaluate(node);
  if (node->count != 1) return node;
  if (CasCollapseErrorsStrict(&node) != 0) return node;
  // A string has nothing to expand, as in the Algebra display.
  if (node->u.links.first->opcode == kOpString) return CasReplaceByError(node, kCasErrSyntax);
  if (IsContainer(node->u.links.first)) return CasMapUnaryOverContainer(node);
  CasNode* operand = CasUnwrap(node);
  std::uint32_t rows = 0;
  std::uint32_t cols = 0;
  if (operand->opcode != kOpMatrix && CasMatrixValuedShape(operand, &rows, &cols) != 0) {
    CasNode* wrapped = Raw(kOpExpand, {CasEvaluate(operand)});
    if (CasCollapseErrorsStrict(&wrapped) != 0) return wrapped;
    if (IsContainer(wrapped->u.links.first)) return CasMapUnaryOverContainer(wrapped);
    operand = CasUnwrap(wrapped);
  }
  return ExpandAssist(operand);
}

// ---- values given by a with ----

// Each mod in the tree worked out: after a with has put its values in, the
// Assistant's answer evaluates no further by itself. A sum or product sign
// is worked out whole, as the Assistant always works one: a mod of its
// index, reduced alone, took the index for an integer (the sum of
// mod(k,c) at c = 3 became the sum of k).
CasNode* EvaluateModuli(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree) || CasTreeHasOpcode(tree, kOpMod) == 0) return tree;
  if (tree->opcode == kOpMod || tree->opcode == kOpSumSign || tree->opcode == kOpProductSign)
    return CasEvaluate(tree);
  CasMapOperands(&tree, EvaluateModuli);
  return tree;
}

// ---- commands run in full ----

CasNode* FullCommand(CasNode* node, int approx) {
  CasSetApproxDisplayFlag(approx);
  CasNode* result = CasEvaluate(node);
  if (approx != 0) result = CasApproximate(result);
  return CasDisplaySort(result);
}

CasNode* SimplifyCommand(CasNode* node) {
  CasNode* result = nullptr;
  {
    cas::ModeScope scope;
    scope.AssistMode(0);
    CasMapOperands(&node, EvaluateNormally);
    if (node->opcode != kOpSimplify) return node;
    result = CasDispatch(node);
    CasSetApproxDisplayFlag(0);
  }
  return CasDisplaySort(result);
}

// Every operand after the first evaluated in full, then the handler.
CasNode* TailEvaluatedCommand(CasNode* node) {
  if (node->count > 1)
    for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
      cell->operand = CasEvaluate(cell->operand);
  return CasDispatch(node);
}

}  // namespace

int CasApproxDisplayFlag() { return cas::TheEngine().approxDisplay; }
void CasSetApproxDisplayFlag(int on) { cas::TheEngine().approxDisplay = on != 0 ? 1 : 0; }

CasNode* CasEvalInAlgebraMode(const CasNode* tree) {
  cas::ModeScope scope;
  scope.AssistMode(0);
  return CasEvaluate(CasCopyTree(tree));
}

int CasCompareEvaluated(const CasNode* a, const CasNode* b) {
  CasNode* x = CasEvalInAlgebraMode(a);
  CasNode* y = CasEvalInAlgebraMode(b);
  const int order = CasCompareValues(x, y);
  CasFreeTree(x);
  CasFreeTree(y);
  return order;
}

int CasSignOfEvaluated(const CasNode* a) {
  CasNode* x = CasEvalInAlgebraMode(a);
  const int sign = CasCompareWithZero(x);
  CasFreeTree(x);
  return sign;
}

CasNode* CasMapUnaryOverContainer(CasNode* node) {
  if (node == nullptr || node->count != 1) CasRaiseError(kCasErrInternal);
  const std::uint8_t opcode = node->opcode;
  CasNode* container = CasUnwrap(node);
  if (container->count == 0) CasRaiseError(kCasErrArgumentType);
  std::vector<CasNode*> elements;
  for (CasNode* element : TakeOperands(container)) elements.push_back(CasEvalNoSimplify(Raw(opcode, {element})));
  const std::uint8_t kind = container->opcode;
  CasFreeTree(container);
  return Raw(kind, elements);
}

CasNode* CasMapBinaryOverContainers(CasNode* node, std::uint8_t kind) {
  if (node == nullptr || node->count != 2) CasRaiseError(kCasErrInternal);
  const std::uint8_t opcode = node->opcode;
  std::vector<CasNode*> operands = TakeOperands(node);
  CasFreeTree(node);
  CasNode* a = operands[0];
  CasNode* b = operands[1];
  const bool aIs = a->opcode == kind;
  const bool bIs = b->opcode == kind;
  if (!aIs && !bIs) CasRaiseError(kCasErrInternal);
  CasNode* container = aIs ? a : b;
  std::vector<CasNode*> left = aIs ? TakeOperands(a) : std::vector<CasNode*>{};
  std::vector<CasNode*> right = bIs ? TakeOperands(b) : std::vector<CasNode*>{};
  const std::size_t count = aIs ? left.size() : right.size();
  if (aIs && bIs && left.size() != right.size()) {
    for (CasNode* x : left) CasFreeTree(x);
    for (CasNode* x : right) CasFreeTree(x);
    CasFreeTree(a);
    CasFreeTree(b);
    CasRaiseError(kCasErrDimension);
  }
  if (count == 0) {
    CasFreeTree(a);
    CasFreeTree(b);
    CasRaiseError(kCasErrArgumentType);
  }
  std::vector<CasNode*> elements;
  for (std::size_t k = 0; k < count; ++k) {
    CasNode* x = aIs ? left[k] : CasCopyTree(a);
    CasNode* y = bIs ? right[k] : CasCopyTree(b);
    elements.push_back(CasEvalNoSimplify(Raw2(opcode, x, y)));
  }
  const std::uint8_t containerOp = container->opcode;
  CasFreeTree(a);
  CasFreeTree(b);
  return Raw(containerOp, elements);
}

int CasAssistUnaryGuard(CasNode** slot) {
  if (CasCheckOperandsStrict(slot) != 0) return 1;
  CasNode* node = *slot;
  if (node->count == 1 && IsContainer(node->u.links.first)) {
    *slot = CasMapUnaryOverContainer(node);
    return 1;
  }
  if (node->count >= 1) {
    node->flags = static_cast<std::uint8_t>((node->flags & ~kCasFlagConstant) |
                                            (node->u.links.first->flags & kCasFlagConstant));
  }
  return 0;
}

CasNode* CasAssistProduct(CasNode* node) {
  if (node == nullptr || node->opcode != kOpProduct) CasRaiseError(kCasErrInternal);
  if (PrepareSumOrProduct(&node) != 0) return node;
  if (node->opcode != kOpProduct) return node;
  if (HasDirectOperand(node, kOpNotEqual)) return CasCombineNotEqualProduct(node);
  if (HasDirectInequality(node)) return CasCombineInequalityProduct(node);
  if (HasDirectOperand(node, kOpEqual)) return CasCombineEquations(node);
  if (node->count == 2 && node->u.links.first->opcode == kOpInteger && IsIntegerReciprocalPower(CasSecondOperand(node))) {
    std::vector<CasNode*> operands = TakeOperands(node);
    CasFreeTree(node);
    std::vector<CasNode*> power = TakeOperands(operands[1]);
    CasFreeTree(operands[1]);
    CasFreeTree(power[1]);
    CasNode* fraction = CasNewNodeOver(kOpFraction, std::vector<CasNode*>{operands[0], power[0]});
    fraction->flags = kCasFlagConstant | kCasFlagFinal;
    return fraction;
  }
  return Kept(node);
}

CasNode* CasAssistSum(CasNode* node) {
  if (node == nullptr || node->opcode != kOpSum) CasRaiseError(kCasErrInternal);
  if (PrepareSumOrProduct(&node) != 0) return node;
  if (node->opcode != kOpSum) return node;
  if (HasDirectOperand(node, kOpNotEqual)) return CasCombineNotEqualSum(node);
  if (HasDirectInequality(node)) return CasCombineInequalitySum(node);
  if (HasDirectOperand(node, kOpEqual)) return CasCombineEquations(node);
  return Kept(node);
}

CasNode* CasAssistPower(CasNode* node, int unwrap) {
  if (node == nullptr || node->opcode != kOpPower) return node;
  if (node->count != 2) CasRaiseError(kCasErrInternal);
  if (CasCheckOperands(&node) != 0) return node;
  const CasNode* b = node->u.links.first;
  const CasNode* x = CasSecondOperand(node);
  std::uint32_t rows = 0;
  std::uint32_t cols = 0;
  if (b->opcode == kOpList || x->opcode == kOpList) {
    if (CasMatrixValuedShape(b, &rows, &cols) != 0 || CasMatrixValuedShape(x, &rows, &cols) != 0)
      CasRaiseError(kCasErrArgumentType);
    return CasMapBinaryOverContainers(node, kOpList);
  }
  if (CasTreeAnyNode(node, IsMatrixNode) != 0) {
    const bool bMatrix = CasMatrixValuedShape(b, &rows, &cols) != 0;
    const bool xMatrix = CasMatrixValuedShape(x, &rows, &cols) != 0;
    if (bMatrix && xMatrix) CasRaiseError(kCasErrArgumentType);
    if (CasIsRelationOrTruth(b) != 0) CasRaiseError(kCasErrArgumentType);
    return CasCheckMatrixValued(node);
  }
  if (x->opcode == kOpNotEqual || IsInequality(x)) return CasReplaceByError(node, kCasErrArgumentType);
  if (b->opcode == kOpNotEqual || IsInequality(b)) return CasPowerOfRelation(node);
  if (b->opcode == kOpEqual) return CasPowerOfEquation(node);
  if (x->opcode == kOpEqual) return CasMapBinaryOverContainers(node, kOpEqual);
  if (unwrap != 0 && CasIsSmallInt(x, 1) != 0 && x->opcode == kOpInteger) {
    std::vector<CasNode*> operands = TakeOperands(node);
    CasFreeTree(node);
    CasFreeTree(operands[1]);
    return operands[0];
  }
  return Kept(node);
}

CasNode* CasAssistStep(CasNode* node) {
  if (node == nullptr || CasIsLeaf(node) || node->opcode == kOpQualifiedName) return node;
  node->flags &= static_cast<std::uint8_t>(~kCasFlagReevaluate);
  if ((node->flags & kCasFlagFinal) != 0) return node;
  switch (node->opcode) {
    case kOpFraction:
    case kOpComplex:
      node->flags |= kCasFlagConstant;
      return node;
    case kOpList:
      node->flags &= static_cast<std::uint8_t>(~kCasFlagConstant);
      return node;
    case kOpMatrix:
      node = CasEvalMatrix(node);
      if (node->opcode == kOpMatrix) node->flags &= static_cast<std::uint8_t>(~kCasFlagConstant);
      return node;
    case kOpProduct:
      return CasAssistProduct(node);
    case kOpSum:
      return CasAssistSum(node);
    case kOpPower:
      return CasAssistPower(node, 0);
    case kOpAbs:
      if (CasCheckUnaryArgEq(&node) != 0) return node;
      if (CasTreeHasOpcode(node, kOpName) != 0 || CasTreeHasOpcode(node, kOpString) != 0) return node;
      return CasEvaluate(node);
    case kOpExp: {
      if (node->count != 1) CasRaiseError(kCasErrInternal);
      CasNode* power = Raw2(kOpPower, CasNewE(), CasUnwrap(node));
      return CasAssistPower(power, 0);
    }
    case kOpLn: case kOpLog: case kOpSin: case kOpCos: case kOpTan: case kOpAsin: case kOpAcos: case kOpAtan:
    case kOpSinh: case kOpCosh: case kOpTanh: case kOpAsinh: case kOpAcosh: case kOpAtanh: case kOpFactorial:
      return FunctionStep(node);
    case kOpAns:
      return CasEvalAns(node);
    case kOpNumerator: case kOpDenominator: case kOpRewrite: case kOpEliminate: case kOpCollect:
    case kOpCollectDisplay: case kOpGcd: case kOpCombine: case kOpFactor: case kOpSolve: case kOpRFactor:
    case kOpLcm: case kOpClear: case kOpClearVarAll:
      return FullCommand(node, 0);
    case kOpApprox:
      return FullCommand(node, 1);
    case kOpExchange: case kOpGetLeft: case kOpGetRight: case kOpEqual: case kOpLess: case kOpGreater:
    case kOpLessEqual: case kOpGreaterEqual: case kOpNotEqual: case kOpWith: case kOpInert: case kOpInertFixed:
    case kOpInertTimes: case kOpInvert: case kOpProtect: case kOpUnprotect:
    case kOpTCollect: case kOpTExpand: case kOpExpToTrig: case kOpTrigToExp:
    case kOpTrn: case kOpAugment: case kOpListToMat: case kOpDiag:
      return CasDispatch(node);
    case kOpAbsExpand:
      return CasEvalAbsExpand(node);
    case kOpAndConnect:
      return CasEvalAndConnect(node);
    case kOpArrange:
      return CasEvalArrange(node);
    case kOpReplace:
      return CasEvalReplace(node);  // evaluated once, as written
    case kOpSubstitute:
      return CasEvalSubstitute(node);
    case kOpExpand:
      return ExpandStep(node);
    case kOpSimplify:
      return SimplifyCommand(node);
    case kOpAnd: case kOpOr: case kOpNot: case kOpXor:
      return LogicStep(node);
    case kOpNegate:
      return NegationStep(node);
    case kOpSubtract:
      return SubtractionStep(node);
    case kOpDivide:
      return DivisionStep(node);
    case kOpDisplay123:
      if (CasCheckUnaryArg(&node) != 0) return node;
      return node;
    case kOpSqrt: {
      if (node->count != 1) CasRaiseError(kCasErrInternal);
      return CasAssistPower(Raw2(kOpPower, CasUnwrap(node), CasNewHalf()), 0);
    }
    case kOpPostfixPercent:
      CasAssistUnaryGuard(&node);
      return node;
    case kOpFill: case kOpMatToList: case kOpSwap: case kOpSubMat: case kOpRotate: case kOpShift: case kOpSubList:
      return TailEvaluatedCommand(node);
    // The list commands build their answer from copies of the elements (of
    // seq's expression), which keep the shape they were written in: a-b,
    // not the -b+a that a second, normal evaluation would make of them.
    // What they compare or total they evaluate themselves; seq's bounds and
    // step and median's frequencies are values.
    case kOpSeq: case kOpMedian:
      return TailEvaluatedCommand(node);
    case kOpSumList: case kOpProdList: case kOpMean: case kOpCuml: case kOpDeltaList:
    case kOpSortA: case kOpSortD: case kOpPercent: case kOpMax: case kOpMin:
      return CasDispatch(node);
    case kOpPiecewise:
      if (CasIsApproxArith() == 0 && node->count >= 1) node->u.links.first = CasEvaluate(node->u.links.first);
      return CasDispatch(node);
    case kOpInsert:
      // The value (third operand) is evaluated in full.
      if (node->count >= 3) node->u.links.cells->next->operand = CasEvaluate(node->u.links.cells->next->operand);
      return CasDispatch(node);
    default:
      return CasEvaluate(node);
  }
}

namespace {

// One step of tree below its own shell; intoModulus: a with whose values
// go into the mods of its body before they reduce. The bodies of seq, a
// with, a sum and a product are evaluated as the evaluator does: a mod or
// a piecewise of the names given values waits for them (seq(mod(k,3),k,1,6)
// was {1,...,6}, and 3*piecewise(x>0,x+1,2x,7)-1|x=0 took the 7 of an
// unknown x).
// The node, or one of its direct operands, is the error No Solution.
bool HoldsNoSolution(const CasNode* node) {
  if (CasErrorNodeHasCode(node, kCasErrNoSolution) != 0) return true;
  if (CasIsLeaf(node)) return false;
  for (const CasNode* operand : cas::OperandsOf(node))
    if (CasErrorNodeHasCode(operand, kCasErrNoSolution) != 0) return true;
  return false;
}

CasNode* StepOperands(CasNode* tree, bool intoModulus) {
  const bool indexModulus = CasIndexGivesModulusValues(tree) != 0;
  const bool givesValues = tree->opcode == kOpSeq || tree->opcode == kOpWith;
  // A solve in a decimal command is worked exactly from its typed operands:
  // put in as 13-digit values first, 2000000 ln(3) met a near double root
  // of x^2-2000000 ln(3) x+1206948960812.5 rounded, and two real roots
  // became none.
  // Where the exact work stops with Overflow, the 13-digit steps still serve.
  if (tree->opcode == kOpSolve && tree->count == 2 && CasDecimalCommand() != 0) {
    CasNode* exact = nullptr;
    const CasErrorCode code = cas::RunGuarded([&] { exact = CasAssistStep(CasCopyTree(tree)); });
    if (code == kCasErrBreak) CasRaiseError(code);
    if (code == kCasOk && exact != nullptr && !CasErrorNodeHasCode(exact, kCasErrOverflow)) {
      CasFreeTree(tree);
      return exact;
    }
    CasFreeTree(exact);
    if (code != kCasOk && code != kCasErrOverflow) CasRaiseError(code);
  }
  // Outside a decimal command too, a solve runs whole from its typed
  // operands, so that its handler checks the roots against the equation as
  // typed: evaluated first, (x+3)(x+1)/(x+1)=2 came in as x+3=2 and kept the
  // root -1, where the typed equation is undefined.
  if (tree->opcode == kOpSolve && tree->count == 2 && CasDecimalCommand() == 0) return CasAssistStep(tree);
  // An inequality chain with no solution (1<x<0) is decided where it
  // stands, and its No Solution then stood for the whole of an and, or, xor
  // or not around it (not(3<x<1) is true): such a formula is decided as the
  // Algebra display decides it.
  CasNode* typedLogic = CasIsLogicalOp(tree->opcode) != 0 ? CasCopyTree(tree) : nullptr;
  const auto mapOperands = [&] {
    cas::RealNamesScope realNames(intoModulus || indexModulus);
    cas::ValueBodyScope values(tree);
    CasMapOperands(&tree, EvaluatesOperandsNormally(tree->opcode) ? EvaluateNormally : CasEvalNoSimplify);
  };
  if (typedLogic == nullptr) {
    mapOperands();
  } else {
    // The chain raises its No Solution; the operands as they were left
    // then are abandoned to the pool, as after any raise.
    const CasErrorCode mapped = cas::RunGuarded(mapOperands);
    if (mapped != kCasOk && mapped != kCasErrNoSolution) {
      CasFreeTree(typedLogic);
      CasRaiseError(mapped);
    }
    if (mapped == kCasErrNoSolution || HoldsNoSolution(tree)) {
      if (mapped == kCasOk) CasFreeTree(tree);
      tree = CasEvalInAlgebraMode(typedLogic);
    }
    CasFreeTree(typedLogic);
  }
  if (tree == nullptr || tree->opcode == kOpError) return tree;
  tree = CasAssistStep(tree);
  // A sum or product evaluates in full above, its mods of the index whole
  // where it stays a sign; seq's elements wait here for their mods.
  if (intoModulus || (indexModulus && givesValues)) tree = EvaluateModuli(tree);
  // A piecewise or judge that waited for a value the seq or with did not
  // give is decided as it stands, once no outer body may still give one.
  if (givesValues && CasNamesAwaitValues() == 0 && CasTreeHasOpcodePair(tree, kOpPiecewise, kOpJudge) != 0)
    tree = CasEvalNoSimplify(tree);
  return tree;
}

// A mod the values leave unworkable: its floor too large to hold, or its
// operand past what the kernel evaluates (sin of 10^15).
int IsUnworkable(const CasNode* node) {
  return CasErrorNodeHasCode(node, kCasErrOverflow) || CasErrorNodeHasCode(node, kCasErrUndefined);
}

}  // namespace

CasNode* CasEvalNoSimplify(CasNode* tree) {
  if (tree == nullptr) return nullptr;
  CasPollBreak();
  cas::RecursionGuard guard;
  if ((tree->flags & kCasFlagFinal) != 0) {
    tree->flags &= static_cast<std::uint8_t>(~kCasFlagReevaluate);
    return tree;
  }
  if (CasIsLeaf(tree) || tree->opcode == kOpQualifiedName) return tree;
  // Names stay unread here, so a stored Undefined u never reached a judge:
  // u*0=0 became 0=0, and a program condition on it took a branch.
  if (tree->opcode == kOpJudge && CasTreeAnyNode(tree, CasNameHoldsUndefined) != 0)
    return CasReplaceByError(tree, kCasErrUndefined);
  if (tree->opcode == kOpWith) {
    cas::WithValuesIntoSignBounds(tree);
    tree = CasAssistDecideOnValues(tree);
  }
  if (CasWithGivesModulusValues(tree) != 0) {
    // With the values put in, a mod may be unworkable: the with then
    // keeps it whole, as it does without them.
    CasNode* result = StepOperands(CasCopyTree(tree), true);
    if (result == nullptr || CasTreeAnyNode(result, IsUnworkable) == 0) {
      CasFreeTree(tree);
      return result;
    }
    CasFreeTree(result);
  }
  return StepOperands(tree, false);
}
