#include "backup/algebra/simplify/relations/cas_relation_handlers.h"

#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/functions/complex/cas_re_im.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/approx/cas_decimal_relation.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/logic/cas_truth_values.h"
#include "backup/algebra/simplify/operators/cas_operators.h"
#include "backup/algebra/simplify/relations/cas_sign_helpers.h"

namespace {

void HandlerRequire(bool ok) {
  if (!ok) CasRaiseError(kCasErrInternal);
}

CasNode* HandlerLeft(const CasNode* node) { return node->u.links.first; }
CasNode* HandlerRight(const CasNode* node) { return node->u.links.cells->operand; }

bool HasTwoSides(const CasNode* node) {
  return node != nullptr && !CasIsLeaf(node) && node->count >= 2 && node->u.links.first != nullptr &&
         node->u.links.cells != nullptr;
}

void HandlerClearConstant(CasNode* node) {
  node->flags &= static_cast<std::uint8_t>(~(kCasFlagConstant | kCasFlagUndecided));
}

// The relation stands because its truth is open.
CasNode* Undecided(CasNode* node) {
  node->flags |= kCasFlagUndecided;
  return node;
}

int HandlerIsLogicNode(const CasNode* node) { return CasIsLogicalOp(node->opcode); }

bool HasLogicOrTruth(const CasNode* tree) {
  return CasTreeAnyNode(tree, HandlerIsLogicNode) != 0 || CasHasTruthValue(tree) != 0;
}

bool SideIsString(const CasNode* node) {
  return HandlerLeft(node)->opcode == kOpString || HandlerRight(node)->opcode == kOpString;
}

bool HasErrorSide(const CasNode* node) {
  for (const CasNode* operand : cas::OperandsOf(node))
    if (operand->opcode == kOpError) return true;
  return false;
}

// An error side is the relation's answer: collapsed into one error node.
// Undefined in its other forms, a stored one read back or 1/0, answers the
// same as the error node of signum(0) (u=0 stood as Undefined=0, and
// 1<u<2 as Undefined and Undefined), except in an equation that gives a
// name a value: x=u and x=1/0 are conditions | substitutes (into each entry
// of a list) and answers that stay beside their defined mates. Null for a
// relation without either.
CasNode* ErrorAnswer(CasNode* node) {
  if (HasErrorSide(node)) {
    CasCollapseErrors(&node);
    return node;
  }
  if (node->opcode == kOpEqual)
    for (const CasNode* operand : cas::OperandsOf(node))
      if (operand->opcode == kOpName) return nullptr;
  for (const CasNode* operand : cas::OperandsOf(node))
    if (CasIsUndefinedForm(operand)) return CasReplaceByError(node, kCasErrUndefined);
  return nullptr;
}

bool BothExact(const CasNode* node) {
  return CasIsExactConstantExpr(HandlerLeft(node)) != 0 && CasIsExactConstantExpr(HandlerRight(node)) != 0;
}

// a - b expanded is exactly zero; structurally equal sides need no work.
bool ExactDifferenceIsZero(const CasNode* a, const CasNode* b) {
  if (CasTreesEqual(a, b)) return true;
  CasNode* d = CasExpand(CasMakeDifference(CasCopyTree(a), CasCopyTree(b)));
  const bool zero = CasIsZero(d) != 0;
  CasFreeTree(d);
  return zero;
}

// The code of a - b against zero for exact constants.
int ExactDifferenceSign(const CasNode* a, const CasNode* b) {
  if (CasTreesEqual(a, b)) return kCasSignZero;
  CasNode* d = CasExpand(CasMakeDifference(CasCopyTree(a), CasCopyTree(b)));
  const int code = CasCompareWithZero(d);
  CasFreeTree(d);
  return code;
}

// The numeric case that is compared part by part: a non-real relation
// holding no name, const or constn and no form that complex expansion must
// leave alone.
bool IsNonRealNumeric(const CasNode* node) {
  return CasContainsNonReal(node) != 0 && CasTreeHasOpcodeTriple(node, kOpName, kOpConst, kOpConstn) == 0 &&
         CasHasNonAlgebraicForm(node) == 0;
}

// Real and imaginary part of a side (copies).
void SideParts(const CasNode* x, CasNode** re, CasNode** im) {
  *re = CasRealPartTree(CasCopyTree(x));
  *im = CasImagPartTree(CasCopyTree(x));
}

enum class PartOrder { kEqual, kDiffer, kUndecided };

PartOrder ComparePart(const CasNode* a, const CasNode* b) {
  if (CasIsExactConstantExpr(a) && CasIsExactConstantExpr(b))
    return ExactDifferenceIsZero(a, b) ? PartOrder::kEqual : PartOrder::kDiffer;
  const int code = CasCompareByDifference(a, b);
  return code == 0 ? PartOrder::kEqual : code == 1 || code == 2 ? PartOrder::kDiffer : PartOrder::kUndecided;
}

// Both sides split into their real and imaginary parts and compared.
bool CompareNumberParts(const CasNode* node, PartOrder* real, PartOrder* imaginary) {
  CasNode* reA = nullptr;
  CasNode* imA = nullptr;
  CasNode* reB = nullptr;
  CasNode* imB = nullptr;
  SideParts(HandlerLeft(node), &reA, &imA);
  SideParts(HandlerRight(node), &reB, &imB);
  *real = ComparePart(reA, reB);
  *imaginary = ComparePart(imA, imB);
  CasFreeTree(reA);
  CasFreeTree(imA);
  CasFreeTree(reB);
  CasFreeTree(imB);
  return true;
}

bool HandlerIsStrict(std::uint8_t opcode) { return opcode == kOpLess || opcode == kOpGreater; }

// Whether the code of left - right against zero lets the inequality hold.
bool Holds(std::uint8_t opcode, int code) {
  switch (opcode) {
    case kOpLess:
      return code == kCasSignNegative;
    case kOpGreater:
      return code == kCasSignPositive;
    case kOpLessEqual:
      return code == kCasSignNegative || code == kCasSignZero;
    default:
      return code == kCasSignPositive || code == kCasSignZero;
  }
}

// Whether a difference code proves the inequality false.
bool Refutes(std::uint8_t opcode, int code) {
  switch (opcode) {
    case kOpLess:
      return code == 0 || code == 1;
    case kOpGreater:
      return code == 0 || code == 2;
    case kOpLessEqual:
      return code == 1;
    default:
      return code == 2;
  }
}

CasNode* EvalChain(CasNode* node);

}  // namespace

CasNode* CasRejectListOperands(const CasNode* left, const CasNode* right) {
  auto listLike = [](const CasNode* side) {
    return side != nullptr && (side->opcode == kOpList || side->opcode == kOpMatrix);
  };
  return listLike(left) || listLike(right) ? CasNewErrorNode(kCasErrArgumentType) : nullptr;
}

CasNode* CasEvalEquation(CasNode* node) {
  HandlerRequire(node != nullptr && node->opcode == kOpEqual && HasTwoSides(node));
  HandlerClearConstant(node);
  if (CasNode* refused = CasRejectListOperands(HandlerLeft(node), HandlerRight(node)); refused != nullptr) {
    CasFreeTree(node);
    return refused;
  }
  if (node->count > 2 || CasIsRelationOrTruth(HandlerLeft(node)) || CasIsRelationOrTruth(HandlerRight(node)) ||
      HasLogicOrTruth(node))
    return CasReplaceByError(node, kCasErrSyntax);
  if (SideIsString(node)) return CasReplaceByError(node, kCasErrArgumentType);
  if (CasNode* answer = ErrorAnswer(node)) return answer;
  if (CasIsAssistMode()) return node;
  // A pi-free angle of the degree pass is a radian one, as in the
  // inequalities below: read as degrees, cos(2sin⁻¹(9/10)) = -31/50 was
  // refuted.
  cas::ModeScope unit;
  if (CasReadsPiFreeAnglesInRadians(node) != 0) unit.AngleMode(1);
  if (BothExact(node)) {
    if (!ExactDifferenceIsZero(HandlerLeft(node), HandlerRight(node))) return CasReplaceByError(node, kCasErrNoSolution);
    return node;
  }
  if (!IsNonRealNumeric(node)) {
    const int code = CasCompareReadBackSides(HandlerLeft(node), HandlerRight(node));
    if (code == 1 || code == 2) return CasReplaceByError(node, kCasErrNoSolution);
    return code == 0 ? node : Undecided(node);
  }
  PartOrder real = PartOrder::kUndecided;
  PartOrder imaginary = PartOrder::kUndecided;
  if (CompareNumberParts(node, &real, &imaginary) &&
      (real == PartOrder::kDiffer || imaginary == PartOrder::kDiffer))
    return CasReplaceByError(node, kCasErrNoSolution);
  return real == PartOrder::kEqual && imaginary == PartOrder::kEqual ? node : Undecided(node);
}

CasNode* CasEvalNotEqual(CasNode* node) {
  HandlerRequire(node != nullptr && node->opcode == kOpNotEqual && HasTwoSides(node));
  HandlerClearConstant(node);
  if (HasLogicOrTruth(node)) return CasReplaceByError(node, kCasErrSyntax);
  if (SideIsString(node)) return CasReplaceByError(node, kCasErrArgumentType);
  if (CasNode* answer = ErrorAnswer(node)) return answer;
  CasNode* equation = CasCopyTree(node);
  equation->opcode = kOpEqual;
  equation = CasEvalEquation(equation);
  if (equation->opcode == kOpError) {
    if (CasErrorNodeHasCode(equation, kCasErrNoSolution)) {
      CasFreeTree(equation);
      return node;
    }
    CasFreeTree(node);
    return equation;
  }
  if (CasIsAssistMode()) {
    CasFreeTree(equation);
    return node;
  }
  if (BothExact(node)) {
    CasFreeTree(equation);
    return CasReplaceByError(node, kCasErrNoSolution);
  }
  if (!IsNonRealNumeric(node)) {
    const int code = CasCompareReadBackSides(HandlerLeft(node), HandlerRight(node));
    if (code == 0) {
      CasFreeTree(equation);
      return CasReplaceByError(node, kCasErrNoSolution);
    }
    equation->opcode = kOpNotEqual;
    CasFreeTree(node);
    return code == 1 || code == 2 ? equation : Undecided(equation);
  }
  PartOrder real = PartOrder::kUndecided;
  PartOrder imaginary = PartOrder::kUndecided;
  CasFreeTree(equation);
  if (CompareNumberParts(node, &real, &imaginary) && real == PartOrder::kEqual && imaginary == PartOrder::kEqual)
    return CasReplaceByError(node, kCasErrNoSolution);
  return real == PartOrder::kDiffer || imaginary == PartOrder::kDiffer ? node : Undecided(node);
}

CasNode* CasEvalInequality(CasNode* node) {
  HandlerRequire(node != nullptr && CasIsInequalityOp(node->opcode) && HasTwoSides(node));
  HandlerClearConstant(node);
  if (CasNode* refused = CasRejectListOperands(HandlerLeft(node), HandlerRight(node)); refused != nullptr) {
    CasFreeTree(node);
    return refused;
  }
  auto isEquationLike = [](const CasNode* side) { return side->opcode == kOpEqual || side->opcode == kOpNotEqual; };
  if (node->count > 2 || isEquationLike(HandlerLeft(node)) || isEquationLike(HandlerRight(node)) || HasLogicOrTruth(node))
    return CasReplaceByError(node, kCasErrSyntax);
  if (CasNode* answer = ErrorAnswer(node)) return answer;
  if (CasContainsNonReal(HandlerLeft(node)) || CasContainsNonReal(HandlerRight(node)))
    return CasReplaceByError(node, CasComplexAllowed() ? kCasErrDomain : kCasErrNonReal);
  if (CasIsInequalityOp(HandlerLeft(node)->opcode) || CasIsInequalityOp(HandlerRight(node)->opcode)) return EvalChain(node);
  if (SideIsString(node)) return CasReplaceByError(node, kCasErrArgumentType);
  if (CasIsAssistMode()) return node;
  // Between constants, a pi-free angle of the degree pass is a radian one
  // whose pi cancelled (sin(180/pi) is the sine of 1 radian): the sides are
  // compared in radian mode, where it is not read as degrees.
  cas::ModeScope unit;
  if (CasReadsPiFreeAnglesInRadians(node) != 0) unit.AngleMode(1);
  if (BothExact(node)) {
    const int code = ExactDifferenceSign(HandlerLeft(node), HandlerRight(node));
    // An exact difference whose sign is still undecided proves nothing.
    if (code == kCasSignUnknown) return Undecided(node);
    if (Holds(node->opcode, code)) return node;
    return CasReplaceByError(node, kCasErrNoSolution);
  }
  const int code = CasCompareReadBackSides(HandlerLeft(node), HandlerRight(node));
  if (Refutes(node->opcode, code)) return CasReplaceByError(node, kCasErrNoSolution);
  return code == 3 ? Undecided(node) : node;
}

namespace {

// a op1 b op2 c, split into the pairs (a op1 b) and (b op2 c), each already
// evaluated; ends are a and c. The second pair is the one that becomes No
// Solution or the equation b = c when the ends meet.
// The code of high - low for the ends of a chain. Ends that are numbers, a
// real among them, compare as the exact decimals they are, as the pair of
// them alone does: in 13-digit steps 0.33333333333333<x<1/3 was refuted
// (1/3 rounds to 0.3333333333333).
int EndsCode(const CasNode* high, const CasNode* low) {
  if (CasIsRealNumber(high) != 0 && CasIsRealNumber(low) != 0 &&
      (high->opcode == kOpReal || low->opcode == kOpReal)) {
    CasNode* x = CasRealsToRationals(CasCopyTree(high));
    CasNode* y = CasRealsToRationals(CasCopyTree(low));
    const bool exact = x->opcode != kOpReal && y->opcode != kOpReal;
    const int code = exact ? CasNumberCompare(x, y) : kCasSignUnknown;
    CasFreeTree(x);
    CasFreeTree(y);
    if (exact) return code;
  }
  CasNode* difference = CasMakeDifference(CasCopyTree(high), CasCopyTree(low));
  const int code = CasCompareWithZero(difference);
  CasFreeTree(difference);
  return code;
}

CasNode* JoinChain(CasNode* first, CasNode* second, std::uint8_t op1, std::uint8_t op2, int direction,
                   const CasNode* a, const CasNode* c) {
  const int code = direction > 0 ? EndsCode(a, c) : EndsCode(c, a);
  if (code == kCasSignNegative) {
    CasFreeTree(first);
    return CasReplaceByError(second, kCasErrNoSolution);
  }
  if (code == kCasSignZero) {
    CasFreeTree(first);
    if (HandlerIsStrict(op1) || HandlerIsStrict(op2)) return CasReplaceByError(second, kCasErrNoSolution);
    second->opcode = kOpEqual;
    return CasEvalEquation(second);
  }
  CasNode* conjunction = CasNewBinary(kOpAnd, first, second);
  HandlerClearConstant(conjunction);
  CasCollapseErrors(&conjunction);
  return conjunction;
}

// The joined chain, or the first of the two pairs that came out an error
// (the other freed); the ends a and c are freed either way.
CasNode* JoinUnlessError(CasNode* first, CasNode* second, std::uint8_t op1, std::uint8_t op2, int direction,
                         CasNode* a, CasNode* c) {
  CasNode* result = nullptr;
  if (first->opcode == kOpError) {
    CasFreeTree(second);
    result = first;
  } else if (second->opcode == kOpError) {
    CasFreeTree(first);
    result = second;
  } else {
    result = JoinChain(first, second, op1, op2, direction, a, c);
  }
  CasFreeTree(a);
  CasFreeTree(c);
  return result;
}

CasNode* EvalChain(CasNode* node) {
  const int direction = CasRelationDirection(node);
  const std::uint8_t op = node->opcode;
  if (CasIsInequalityOp(HandlerLeft(node)->opcode)) {
    CasNode* inner = HandlerLeft(node);
    if (CasRelationDirection(inner) != direction || CasIsInequalityOp(HandlerRight(node)->opcode))
      return CasReplaceByError(node, kCasErrSyntax);
    HandlerRequire(HasTwoSides(inner));
    const std::uint8_t op1 = inner->opcode;
    CasNode* a = CasCopyTree(HandlerLeft(inner));
    CasNode* c = CasCopyTree(HandlerRight(node));
    node->u.links.first = CasCopyTree(HandlerRight(inner));
    CasNode* second = CasEvalInequality(node);
    CasNode* first = CasEvalInequality(inner);
    return JoinUnlessError(first, second, op1, op, direction, a, c);
  }
  CasNode* inner = HandlerRight(node);
  if (CasRelationDirection(inner) != direction) return CasReplaceByError(node, kCasErrSyntax);
  HandlerRequire(HasTwoSides(inner));
  const std::uint8_t op2 = inner->opcode;
  CasNode* a = CasCopyTree(HandlerLeft(node));
  CasNode* c = CasCopyTree(HandlerRight(inner));
  node->u.links.cells->operand = CasCopyTree(HandlerLeft(inner));
  CasNode* second = CasEvalInequality(inner);
  CasNode* first = CasEvalInequality(node);
  return JoinUnlessError(first, second, op, op2, direction, a, c);
}

}  // namespace

CasNode* CasSwapRelationSides(CasNode* relation) {
  if (relation == nullptr || !CasIsRelation(relation) || !HasTwoSides(relation))
    return CasReplaceByError(relation, kCasErrArgumentType);
  CasNode* left = relation->u.links.first;
  relation->u.links.first = relation->u.links.cells->operand;
  relation->u.links.cells->operand = left;
  relation->opcode = CasMirrorRelationOp(relation->opcode);
  return relation;
}

CasNode* CasEquationToDifference(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  cas::RecursionGuard guard;
  switch (tree->opcode) {
    case kOpEqual:
    case kOpNotEqual: {
      HandlerRequire(HasTwoSides(tree) && tree->count == 2);
      CasNode* left = nullptr;
      CasNode* right = nullptr;
      CasSplitBinary(tree, &left, &right);
      return CasMakeSum(left, CasMultiplyExpand(CasNewMinusOne(), right));
    }
    case kOpList:
      if (tree->u.links.first != nullptr) tree->u.links.first = CasEquationToDifference(tree->u.links.first);
      for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
        cell->operand = CasEquationToDifference(cell->operand);
      return tree;
    case kOpMatrix:
      if (tree->count > 0) CasMapMatrixElements(&tree, CasEquationToDifference);
      return tree;
    default:
      return tree;
  }
}
