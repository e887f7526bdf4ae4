// What a condition says about the sign and the realness of an expression.

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/logic/cas_formulas.h"
#include "backup/algebra/simplify/logic/cas_relation_normal_form.h"
#include "backup/algebra/simplify/logic/cas_truth_values.h"
#include "backup/algebra/simplify/logic/cas_with.h"

namespace {

// Decides whether a relation such as x > 2 forces a sign on an expression, and whether the
// expression is then real or complex. The sign and realness tests call each other: a sign is
// looked for only once the expression is known to be real, and a power with a non-integer exponent
// or a logarithm counts as real only once its base or argument is shown nonnegative. Answers are
// one-sided, so 0 means not proved rather than disproved. The zero form at the end lets the sign
// test recognise one relation written in two ways.
const CasNode* VariableOf(const CasNode* condition) {
  if (condition == nullptr || !CasIsRelation(condition) || condition->count != 2) return nullptr;
  return CasFirstOf(condition);
}

bool IsVariableKind(const CasNode* t) {
  return t->opcode == kOpName || t->opcode == kOpConst || t->opcode == kOpConstn;
}

bool OperandReal(const CasNode* u, const CasNode* condition) {
  return u->count >= 1 && u->u.links.first != nullptr && CasIsRealUnder(u->u.links.first, condition);
}

bool AllOperandsReal(const CasNode* u, const CasNode* condition) {
  for (const CasNode* operand : cas::OperandsOf(u))
    if (!CasIsRealUnder(operand, condition)) return false;
  return true;
}

// Bit 0 of the denominator is set exactly when it is odd: 3 is binary 11 and passes, 2 is binary
// 10 and does not.
bool IsOddDenominatorFraction(const CasNode* t) {
  if (t->opcode != kOpFraction || t->count != 2) return false;
  const CasNode* den = CasSecondOf(t);
  return den->opcode == kOpInteger && den->u.integer != nullptr && BigTestBit(den->u.integer, 0) != 0;
}

// t + k R 0 under the condition (a fresh sum of a copy of t and k).
bool ShiftedImplies(const CasNode* t, CasNode* k, const CasNode* condition, std::uint8_t relation) {
  CasNode* shifted = CasMakeSum(CasCopyTree(t), k);
  const bool holds = CasConditionImplies(shifted, condition, relation) != 0;
  CasFreeTree(shifted);
  return holds;
}

}  // namespace

// A condition implies a fact when joining the two gives back the condition, so u R 0 is joined to
// it and the result compared. Under x > 2 the fact x > 0 adds nothing and is implied; under x > -1
// the join tightens to x > 0, which differs, so the answer is 0.
int CasConditionImplies(const CasNode* u, const CasNode* condition, std::uint8_t relation) {
  if (u == nullptr || condition == nullptr || !CasIsRealUnder(u, condition)) return 0;
  CasNode* side = u->opcode == kOpNegate && u->count == 1
                      ? CasNewBinaryRaw(kOpProduct, CasNewMinusOne(), CasCopyTree(u->u.links.first))
                      : CasCopyTree(u);
  CasNode* fact = CasNewBinaryRaw(relation, side, CasNewZero());
  CasNode* joined = CasAndFormulas(fact, CasCopyTree(condition));
  const int implied = CasIsTrueValue(joined) || CasRelationsEquivalent(joined, condition) ? 1 : 0;
  CasFreeTree(joined);
  return implied;
}

int CasIsRealUnder(const CasNode* u, const CasNode* condition) {
  if (u == nullptr) return 0;
  cas::RecursionGuard guard;
  if (IsVariableKind(u)) {
    // A variable has no realness of its own: it counts as real only as the left side of the
    // condition, so a null or unrelated condition gives 0.
    const CasNode* variable = VariableOf(condition);
    return variable != nullptr && CasTreesEqual(u, variable) ? 1 : 0;
  }
  switch (u->opcode) {
    case kOpInteger:
    case kOpReal:
    case kOpString:
    // Fractions, pi and e are real numbers as much as integers are.
    case kOpFraction:
    case kOpPi:
    case kOpE:
      return 1;
    case kOpInfinity:
      return CasIsSignedInfinity(u);
    case kOpSum:
    case kOpProduct:
      return AllOperandsReal(u, condition) ? 1 : 0;
    // Absolute value and argument are real even for a complex operand, so the operand is not
    // looked at.
    case kOpAbs:
    case kOpArg:
      return 1;
    case kOpPower: {
      if (u->count != 2) return 0;
      const CasNode* base = CasFirstOf(u);
      const CasNode* exponent = CasSecondOf(u);
      // An integer power of a real base is real whatever the sign. Other exponents need a base >=
      // 0: x^(1/2) is real under x > 2 but not shown real under x < 0.
      if (exponent->opcode == kOpInteger && CasIsRealUnder(base, condition)) return 1;
      return CasIsRealUnder(exponent, condition) && CasConditionImplies(base, condition, kOpGreaterEqual) ? 1 : 0;
    }
    case kOpSignum:
    case kOpSin:
    case kOpCos:
    case kOpTan:
    case kOpAtan:
    case kOpSinh:
    case kOpCosh:
    case kOpTanh:
    case kOpAsinh:
    case kOpNegate:
    case kOpInt:
    case kOpIntg:
    case kOpFrac:
    case kOpFRound:
    case kOpSRound:
      return OperandReal(u, condition) ? 1 : 0;
    case kOpLn:
      return u->count == 1 && CasConditionImplies(u->u.links.first, condition, kOpGreaterEqual) ? 1 : 0;
    case kOpLog:
      for (const CasNode* operand : cas::OperandsOf(u))
        if (!CasConditionImplies(operand, condition, kOpGreaterEqual)) return 0;
      return u->count >= 1 ? 1 : 0;
    default:
      return 0;
  }
}

// Looks for a part that the condition forces out of the reals, such as ln(x) under x < 0. A case
// that proves nothing breaks out of the switch, so the operands are still searched.
int CasMayBeComplexUnder(const CasNode* u, const CasNode* condition) {
  if (u == nullptr) return 0;
  cas::RecursionGuard guard;
  if (u->opcode == kOpComplex) return 1;
  if (CasIsLeaf(u) || u->opcode == kOpConst || u->opcode == kOpConstn || u->count == 0) return 0;
  switch (u->opcode) {
    case kOpPower: {
      if (u->count != 2) break;
      const CasNode* exponent = CasSecondOf(u);
      // An odd root of a negative base is taken as real, so x^(1/3) is passed over while x^(1/2)
      // under x < 0 answers 1.
      const bool realPower = exponent->opcode == kOpInteger || CasTreeHasOpcode(exponent, kOpConstn) ||
                             IsOddDenominatorFraction(exponent);
      if ((exponent->flags & kCasFlagConstant) != 0 && !realPower &&
          CasConditionImplies(CasFirstOf(u), condition, kOpLess))
        return 1;
      break;
    }
    case kOpLn:
    case kOpLog:
      for (const CasNode* operand : cas::OperandsOf(u))
        if (CasConditionImplies(operand, condition, kOpLess)) return 1;
      break;
    case kOpAsin:
    case kOpAcos:
    case kOpAtanh:
      // The real domain ends at -1 and 1, so t - 1 > 0 or t + 1 < 0 is looked for; under x > 2,
      // asin(x) meets the first.
      if (ShiftedImplies(u->u.links.first, CasNewMinusOne(), condition, kOpGreater) ||
          ShiftedImplies(u->u.links.first, CasNewOne(), condition, kOpLess))
        return 1;
      break;
    case kOpAcosh:
      if (ShiftedImplies(u->u.links.first, CasNewMinusOne(), condition, kOpLess)) return 1;
      break;
    default:
      break;
  }
  for (const CasNode* operand : cas::OperandsOf(u))
    if (CasMayBeComplexUnder(operand, condition)) return 1;
  return 0;
}

// Takes the relation over. Less-than forms are turned round, so x < 3 and 3 > x both become 3 - x
// > 0. The operator is read before CasSplitBinary takes the node apart.
CasNode* CasRelationToZeroForm(CasNode* relation) {
  if (relation == nullptr || !CasIsRelation(relation) || relation->count != 2) CasRaiseError(kCasErrInternal);
  std::uint8_t op = relation->opcode;
  CasNode* a = nullptr;
  CasNode* b = nullptr;
  CasSplitBinary(relation, &a, &b);
  if (op == kOpLess || op == kOpLessEqual) {
    op = op == kOpLess ? kOpGreater : kOpGreaterEqual;
    return CasNewBinaryRaw(op, CasMakeDifference(b, a), CasNewZero());
  }
  return CasNewBinaryRaw(op, CasMakeDifference(a, b), CasNewZero());
}

int CasRelationsEquivalent(const CasNode* a, const CasNode* b) {
  if (a == nullptr || b == nullptr) return 0;
  if (CasTreesEqual(a, b)) return 1;
  if (!CasIsRelation(a) || !CasIsRelation(b) || a->count != 2 || b->count != 2) return 0;
  CasNode* za = CasRelationToZeroForm(CasCopyTree(a));
  CasNode* zb = CasRelationToZeroForm(CasCopyTree(b));
  const int equal = CasTreesEqual(za, zb);
  CasFreeTree(za);
  CasFreeTree(zb);
  return equal;
}
