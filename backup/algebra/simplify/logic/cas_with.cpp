#include "backup/algebra/simplify/logic/cas_with.h"

#include <algorithm>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_exact_reading.h"
#include "backup/algebra/simplify/approx/cas_sure_digits.h"
#include "backup/algebra/simplify/logic/cas_formulas.h"
#include "backup/algebra/simplify/logic/cas_truth_values.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace {

constexpr int kIterationLimit = 10;

// Whether a substitution or a round of passes changed the expression; each
// with evaluation keeps its own (a nested with leaves the outer one alone).
struct WithRun {
  bool changed = false;
};

bool IsFalseOrNoSolution(const CasNode* t) {
  return CasIsFalseValue(t) || CasErrorNodeHasCode(t, kCasErrNoSolution) != 0;
}

// A condition that is Undefined itself (x|1/0, or e1 holding x=1/0, which
// reads back as Undefined): the name it was to give a value is not known,
// so nothing it could be for has one; dropped, it showed the expression as
// if nothing had been asked.
bool IsUndefinedCondition(const CasNode* t) { return CasIsUndefinedForm(t); }

bool IsConditionShape(const CasNode* t) {
  return CasIsRelation(t) || t->opcode == kOpList || CasIsBinaryOf(t, kOpAnd);
}

CasNode* NoSolution(CasNode* tree) { return CasReplaceByError(tree, kCasErrNoSolution); }

// A root written as a power whose exponent is not a whole number (√ of a
// decimal answer is held as ^0.5).
bool WithHoldsRoot(const CasNode* t) {
  if (CasIsLeaf(t)) return false;
  if (t->opcode == kOpSqrt) return true;
  if (t->opcode == kOpPower && t->count == 2) {
    const CasNode* exponent = CasSecondOperand(t);
    if (exponent->opcode == kOpFraction) return true;
    if (exponent->opcode == kOpReal && BcdIsNonInteger(exponent->u.real)) return true;
  }
  for (const CasNode* operand : cas::OperandsOf(t))
    if (WithHoldsRoot(operand)) return true;
  return false;
}

// Numbers alone under + - * /, powers, factorials and sum and
// product signs between such bounds (index names their terms alone may
// hold): a value its exact digits fix as a fraction. A stored sign kept as
// typed holds its whole numbers as decimals; summed in steps at n = 2,
// the sum of k/(k+1)-(k-1)/k from 1 to n showed 0.6666666666666.
constexpr int kShownDigits = 13;

bool IsRationalArithmetic(const CasNode* t, const CasNode* index = nullptr) {
  switch (t->opcode) {
    case kOpInteger:
    case kOpFraction:
      return true;
    case kOpReal:
      // A real of 13 digits or more may be a rounding made before the
      // values went in (a constant part worked out first: 0.1666666666667-3
      // as -2.833333333333, 1/21 as 0.04761904761905): taken as exact, its
      // error shows where the steps keep only their sure digits.
      return BcdKindOf(t->u.real) == BcdKind::Finite && BcdSignificantDigits(t->u.real) < kShownDigits;
    case kOpName:
      return index != nullptr && CasCompareTrees(t, index) == 0;
    case kOpSumSign:
    case kOpProductSign:
      return t->count == 4 && CasSecondOperand(t)->opcode == kOpName &&
             IsRationalArithmetic(t->u.links.first, CasSecondOperand(t)) &&
             IsRationalArithmetic(CasThirdOperand(t), index) && IsRationalArithmetic(CasFourthOperand(t), index);
    case kOpSum:
    case kOpProduct:
    case kOpNegate:
    case kOpSubtract:
    case kOpDivide:
    case kOpFactorial:
      break;
    case kOpPower:
      // An exponent that comes out whole (2^(0.5*(n-1)^2+...) at a value
      // of n) gives a fraction; one that does not gives none, and the
      // steps serve.
      if (t->count != 2) return false;
      return IsRationalArithmetic(t->u.links.first, index) && IsRationalArithmetic(CasSecondOperand(t), index);
    default:
      return false;
  }
  if (t->count == 0 || t->u.links.first == nullptr) return false;
  for (const CasNode* operand : cas::OperandsOf(t))
    if (!IsRationalArithmetic(operand, index)) return false;
  return true;
}

// In Decimal mode a decimal expression with a root in it, once values are
// put in, is evaluated from its decimals taken as exact and then
// approximated: the roots of x^2-(10^8+a)*x+1 are shown as
// 0.5a+5E7-0.5((a+10^8)^2-4)^0.5 and its mate, and at a = 0 the 13-digit
// steps take 10^16-4 as 10^16 and give the small root 1E-8 as 0; taken
// exactly, the cancelling sum is approximated over its conjugate. For
// either sign of a large b the small root of x^2-2bx+1 keeps its digits
// too, which no one way of writing the roots does. Null where the exact
// evaluation fails (an integer past its size) or leaves an error: the
// decimal steps then serve.
//
// So is an expression that the values leave as numbers under + - * /,
// powers, factorials and signs, where its exact value is a fraction: the
// fraction its decimals spell, rounded once. In steps each operation
// rounded: a closed form read back at a value, 0.5*(2n-1)*(3n+2)/((3n+1)*n)
// at n = 2, showed 0.857142857143 for 6/7, where the same line typed with
// the numbers shows 0.8571428571429. Anything else the exact evaluation
// leaves (a root, a factorial of a non-integer) goes to the steps.
CasNode* WithEvaluatedExactly(const CasNode* expr) {
  if (CasGetDecimalMode() != 1) return nullptr;
  const bool root = CasTreeHasOpcode(expr, kOpReal) != 0 && WithHoldsRoot(expr);
  // A typed line with a reading of its own is settled on that: the body
  // was worked out before the values went in, and a constant part of it
  // (3/0.1666666666667 beside 1/21) is a rounding the steps and the
  // settling account for, where taken as exact it would stand.
  const bool rational = !root && CasHasExactReading() == 0 && IsRationalArithmetic(expr);
  if (!root && !rational) return nullptr;
  // In a number part worked out exactly the typed decimals are exact
  // already; a real left is a rounding, not the number its digits spell.
  if (CasRealsAreRounded() != 0) return nullptr;
  CasNode* value = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] {
    value = CasEvaluate(CasRealsToRationals(CasCopyTree(expr)));
    if (rational && value->opcode != kOpInteger && value->opcode != kOpFraction) return;
    value = CasApproximate(value);
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code != kCasOk || value == nullptr || CasTreeHasOpcode(value, kOpError) != 0 ||
      (rational && value->opcode != kOpReal)) {
    if (code == kCasOk) CasFreeTree(value);
    return nullptr;
  }
  return value;
}

CasNode* WithEquation(CasNode* expr, CasNode* c, WithRun& run) {
  if (c == nullptr || c->opcode != kOpEqual || c->count != 2) {
    CasFreeTree(c);
    CasFreeTree(expr);
    return CasNewErrorNode(kCasErrArgumentType);
  }
  if (CasIsRelation(CasSecondOf(c))) {
    CasFreeTree(c);
    return CasReplaceByError(expr, kCasErrArgumentType);
  }
  if (CasSubstitute(&expr, CasFirstOf(c), CasSecondOf(c), 1)) {
    run.changed = true;
    expr->flags &= static_cast<std::uint8_t>(~kCasFlagFinal);
  }
  CasFreeTree(c);
  if (expr->opcode == kOpWith && expr->count >= 1) {
    CasNode* first = nullptr;
    CasNode* rest = nullptr;
    CasSplitBinary(expr, &first, &rest);
    CasFreeTree(rest);
    return first;
  }
  return expr;
}

// The condition is used when it is a relation other than = on a variable
// of the expression against a real numeric constant or a signed infinity.
bool UsableCondition(const CasNode* expr, const CasNode* cond) {
  if (!CasIsRelation(cond) || cond->opcode == kOpEqual || cond->count != 2) return false;
  const CasNode* left = CasFirstOf(cond);
  const CasNode* right = CasSecondOf(cond);
  if (left->opcode != kOpName && left->opcode != kOpConst && left->opcode != kOpConstn) return false;
  if (CasTreeContains(left, expr) == 0) return false;
  if (CasIsRelation(right)) return false;
  if (CasIsNumericConstant(right) == 0 && !CasIsSignedInfinity(right)) return false;
  return CasTreeHasOpcodePair(right, kOpComplex, kOpSymbolicComplex) == 0;
}

CasNode* ApplyCondition(CasNode* expr, CasNode* cond, WithRun& run);

// Each element under its own copy of the condition; false elements go.
CasNode* ApplyToElements(std::vector<CasNode*>& elements, const CasNode* cond, WithRun& run) {
  CasNode* list = CasNewNode(kOpList, 0);
  list->u.links.first = nullptr;
  list->u.links.cells = nullptr;
  for (CasNode* element : elements) {
    CasNode* result = ApplyCondition(element, CasCopyTree(cond), run);
    if (IsFalseOrNoSolution(result))
      CasFreeTree(result);
    else
      CasAppendOperand(list, result);
  }
  return list;
}

void RunPasses(CasNode** slot, const CasNode* cond, bool first) {
  const bool complex = CasComplexAllowed() != 0;
  for (std::uint8_t f : {kOpAbs, kOpSignum, kOpArg})
    if (CasTreeHasOpcode(*slot, f)) *slot = CasConditionAbsSignumArg(*slot, cond, f);
  if (complex)
    for (std::uint8_t f : {kOpRe, kOpIm, kOpConjg})
      if (CasTreeHasOpcode(*slot, f)) *slot = CasConditionComplexParts(*slot, cond, f);
  *slot = CasConditionPowerOfQuotient(*slot, cond);
  *slot = CasConditionZeroPower(*slot, cond);
  if (complex) *slot = CasConditionPowers(*slot, cond, first);
  *slot = CasConditionLogPositive(*slot, cond);
  *slot = CasConditionLogNegative(*slot, cond);
}

CasNode* ApplyCondition(CasNode* expr, CasNode* cond, WithRun& run) {
  if (!UsableCondition(expr, cond)) {
    CasFreeTree(cond);
    return expr;
  }
  if (expr->opcode == kOpList) {
    std::vector<CasNode*> elements;
    for (const CasNode* e : cas::OperandsOf(expr)) elements.push_back(CasCopyTree(e));
    CasNode* list = ApplyToElements(elements, cond, run);
    CasFreeTree(cond);
    if (list->count == 0) return NoSolution(expr);
    CasFreeTree(expr);
    return list;
  }
  if (CasIsBinaryOf(expr, kOpAnd)) {
    std::vector<CasNode*> conjuncts;
    CasFlattenConditions(expr, conjuncts);
    const std::size_t n = conjuncts.size();
    CasNode* list = ApplyToElements(conjuncts, cond, run);
    CasFreeTree(cond);
    if (list->count < n) return NoSolution(list);
    if (list->count == 1) return CasUnwrap(list);
    std::vector<CasNode*> kept;
    for (const CasNode* e : cas::OperandsOf(list)) kept.push_back(CasCopyTree(e));
    CasFreeTree(list);
    CasNode* joined = kept[0];
    for (std::size_t k = 1; k < kept.size(); ++k) joined = CasAndFormulas(joined, kept[k]);
    return IsFalseOrNoSolution(joined) ? NoSolution(joined) : joined;
  }
  const bool real = CasComplexAllowed() == 0;
  if (CasIsInequalityOp(cond->opcode) || real) {
    for (int iteration = 0; iteration < kIterationLimit; ++iteration) {
      CasPollBreak();
      CasNode* before = CasCopyTree(expr);
      RunPasses(&expr, cond, iteration == 0);
      const bool same = CasTreesEqual(before, expr) != 0;
      CasFreeTree(before);
      if (same) break;
      run.changed = true;
    }
  }
  if (real) expr = CasConditionRealCheck(expr, cond);
  if (CasIsRelation(expr)) {
    CasNode* joined = CasAndFormulas(CasCopyTree(expr), cond);
    const bool contradicts = CasIsFalseValue(joined);
    CasFreeTree(joined);
    return contradicts ? NoSolution(expr) : expr;
  }
  CasFreeTree(cond);
  return expr;
}

}  // namespace

void CasFlattenConditions(CasNode* condition, std::vector<CasNode*>& list) {
  if (condition == nullptr) CasRaiseError(kCasErrInternal);
  if (CasIsBinaryOf(condition, kOpAnd)) {
    CasNode* a = nullptr;
    CasNode* b = nullptr;
    CasSplitBinary(condition, &a, &b);
    CasFlattenConditions(a, list);
    CasFlattenConditions(b, list);
    return;
  }
  if (condition->opcode == kOpList) {
    for (const CasNode* e : cas::OperandsOf(condition)) CasFlattenConditions(CasCopyTree(e), list);
    CasFreeTree(condition);
    return;
  }
  list.push_back(condition);
}

CasNode* CasWithEquation(CasNode* expr, CasNode* equation) {
  WithRun run;
  return WithEquation(expr, equation, run);
}

CasNode* CasApplyCondition(CasNode* expr, CasNode* condition) {
  WithRun run;
  return ApplyCondition(expr, condition, run);
}

namespace {

// A list of relations: the shape of a solve answer.
bool IsAnswerList(const CasNode* t) {
  if (t->opcode != kOpList || t->count == 0) return false;
  for (const CasNode* e : cas::OperandsOf(t))
    if (!CasIsRelation(e)) return false;
  return true;
}

// No Solution, or a list with an entry that a substitution made false (x=1
// at x=2), which the list's own evaluation turns into No Solution.
bool LeftNoEntry(const CasNode* t) {
  if (CasErrorNodeHasCode(t, kCasErrNoSolution) != 0) return true;
  if (t->opcode != kOpList) return false;
  for (const CasNode* e : cas::OperandsOf(t))
    if (IsFalseOrNoSolution(e)) return true;
  return false;
}

CasNode* EvalWith(CasNode* node) {
  if (CasComplexAllowed() == 0 && CasContainsNonReal(node)) return CasReplaceByError(node, kCasErrNonReal);
  const CasNode* cond = CasSecondOf(node);
  if (!IsConditionShape(cond)) {
    if (IsFalseOrNoSolution(cond)) return CasTruthFrom(node, kCasErrNoSolution);
    if (IsUndefinedCondition(cond)) return CasTruthFrom(node, kCasErrUndefined);
    if (CasIsApproxArith() && cond->opcode == kOpError) {
      CasNode* copy = CasCopyTree(cond);
      CasFreeTree(node);
      return copy;
    }
    CasNode* expr = nullptr;
    CasNode* dropped = nullptr;
    CasSplitBinary(node, &expr, &dropped);
    CasFreeTree(dropped);
    return expr;
  }
  if (CasIsApproxArith()) return node;
  WithRun run;
  CasNode* expr = nullptr;
  CasNode* condition = nullptr;
  CasSplitBinary(node, &expr, &condition);
  std::vector<CasNode*> conditions;
  if (condition->opcode == kOpList && condition->count == 0) {
    CasFreeTree(condition);
    CasFreeTree(expr);
    return CasNewErrorNode(kCasErrArgumentType);
  }
  const bool several = condition->opcode == kOpList || CasIsBinaryOf(condition, kOpAnd);
  CasFlattenConditions(condition, conditions);
  // Assistant mode shows the rest as typed: a condition there that came out
  // Undefined is left out, as the mode always has.
  if (!CasIsAssistMode() && std::any_of(conditions.begin(), conditions.end(), IsUndefinedCondition)) {
    for (CasNode* c : conditions) CasFreeTree(c);
    return CasTruthFrom(expr, kCasErrUndefined);
  }
  auto apply = [&](CasNode* e, CasNode* c) {
    return c->opcode == kOpEqual ? WithEquation(e, c, run) : ApplyCondition(e, c, run);
  };
  if (!several) {
    expr = apply(expr, conditions[0]);
  } else {
    // Applied n times over, so that a substitution that brings in a name of
    // an earlier condition still meets it.
    for (std::size_t round = 0; round < conditions.size(); ++round)
      for (const CasNode* c : conditions) expr = apply(expr, CasCopyTree(c));
    for (CasNode* c : conditions) CasFreeTree(c);
  }
  if (run.changed && !CasIsAssistMode()) {
    if (CasNode* exact = WithEvaluatedExactly(expr)) {
      CasFreeTree(expr);
      return exact;
    }
    expr = CasEvaluateKeepingSureDigits(expr, CasEvaluate);
  }
  return expr;
}

}  // namespace

CasNode* CasEvalWith(CasNode* node) {
  if (node == nullptr || node->opcode != kOpWith || node->count != 2) CasRaiseError(kCasErrInternal);
  // An answer whose every entry the condition removed has no solution left:
  // the words, which a decimal command would otherwise read as FALSE.
  const bool answer = IsAnswerList(CasFirstOf(node));
  CasNode* result = EvalWith(node);
  if (answer && LeftNoEntry(result)) CasSetSolveAnsweredNone(1);
  return result;
}
