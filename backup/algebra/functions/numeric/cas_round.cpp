/*
 * Rounds by adding half a unit and taking off the remainder of a modulus, so all the rounding
 * rests on one helper given a power of ten as unit. Each handler checks its arguments, settles
 * nested and held-back forms, then splits x into real and imaginary parts and rounds each. The two
 * handlers differ in how they find the unit: from the digit count alone, or from the size of the
 * part as well. An outcome is either a new tree, an overflow error, or the original node flagged
 * final.
 */
#include "backup/algebra/functions/numeric/cas_round.h"

#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/functions/complex/cas_re_im.h"
#include "backup/algebra/functions/numeric/cas_int_parts.h"
#include "backup/algebra/functions/predicates/cas_not_algebraic.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"

namespace {

bool IsErrorLeaf(const CasNode* t) { return t != nullptr && t->opcode == kOpError; }

CasNode* Final(CasNode* node) {
  node->flags |= kCasFlagFinal;
  return node;
}

// The digit count's error: 0 when it is an integer from 0 to 9.
CasErrorCode DigitCountError(const CasNode* n) {
  // A count that is no integer gives Domain if it is algebraic, such as a name. A truth value
  // outside a list gives Domain too; lists and the other non-algebraic forms give the argument
  // type error.
  if (n->opcode == kOpInteger) {
    if (CasCompareIntegerWithByte(n, 0) >= 0 && CasCompareIntegerWithByte(n, 9) <= 0) return CasErrorCode{};
    return kCasErrDomain;
  }
  if (!CasIsNotAlgebraic(n)) return kCasErrDomain;
  if (n->opcode != kOpList && CasHasTruthValue(n)) return kCasErrDomain;
  return kCasErrArgumentType;
}

// 1 when the node was replaced by an error or a finished result.
int CheckArguments(CasNode** slot) {
  CasNode* node = *slot;
  const CasErrorCode digits = DigitCountError(CasSecondOperand(node));
  if (digits != CasErrorCode{}) {
    *slot = CasReplaceByError(node, digits);
    return 1;
  }
  // This call may put another node in the slot, so the relation test below reads the slot again
  // and not the old pointer.
  if (CasCheckBinaryArgsEq(slot)) return 1;
  if (CasIsRelation((*slot)->u.links.first)) {
    *slot = CasReplaceByError(*slot, kCasErrArgumentType);
    return 1;
  }
  return 0;
}

bool HeldBack(const CasNode* x) {
  return CasTreeHasOpcodePair(x, kOpName, kOpString) || CasTreeHasOpcodePair(x, kOpInfinity, kOpConst) ||
         CasHasNonAlgebraicForm(x);
}

using PartRounding = CasNode* (*)(CasNode* part, const CasNode* digits);

// Both parts of x rounded; null when the node must stay unevaluated.
CasNode* RoundParts(const CasNode* x, const CasNode* digits, PartRounding round, CasNode** overflow) {
  // Both parts are owned here and each exit frees them or hands them on; x and digits are only
  // read.
  CasNode* re = CasRealPartTree(CasCopyTree(x));
  CasNode* im = CasImagPartTree(CasCopyTree(x));
  CasNode* parts[2] = {re, im};
  for (CasNode*& part : parts) {
    if (CasTreeHasOpcodePair(part, kOpInfinity, kOpError)) {
      CasFreeTree(parts[0]);
      CasFreeTree(parts[1]);
      return nullptr;
    }
  }
  for (CasNode*& part : parts) {
    // A part holding constn is not rounded: it is kept as the integer check returns it, or the
    // whole node stays unevaluated if that is an error. Only fRound gets here, as sRound holds
    // constn back earlier.
    if (CasTreeHasOpcode(part, kOpConstn)) {
      part = CasCheckIntegerValued(part);
      if (IsErrorLeaf(part)) {
        CasFreeTree(parts[0]);
        CasFreeTree(parts[1]);
        return nullptr;
      }
      continue;
    }
    part = round(part, digits);
  }
  // Overflow in either part is looked for before other errors, since it becomes the result while
  // they only leave the node unevaluated. Its slot is cleared so that the frees below do not
  // release the node handed to the caller.
  for (CasNode*& part : parts) {
    if (CasErrorNodeHasCode(part, kCasErrOverflow)) {
      *overflow = part;
      part = nullptr;
      CasFreeTree(parts[0]);
      CasFreeTree(parts[1]);
      return nullptr;
    }
  }
  if (IsErrorLeaf(parts[0]) || IsErrorLeaf(parts[1])) {
    CasFreeTree(parts[0]);
    CasFreeTree(parts[1]);
    return nullptr;
  }
  return CasMakeSum(parts[0], CasMakeProduct(parts[1], CasNewImagUnit()));
}

CasNode* TenToThe(CasNode* exponent) { return CasMakePower(CasNewTen(), exponent); }

CasNode* RoundPlaces(CasNode* v, const CasNode* digits) {
  // Two places give the unit 10^-2, and a count of 0 gives the unit 1.
  CasNode* unit = TenToThe(CasMultiplyExpand(CasNewMinusOne(), CasCopyTree(digits)));
  CasNode* result = CasRoundToUnit(v, unit);
  CasFreeTree(unit);
  return result;
}

CasNode* RoundSignificant(CasNode* v, const CasNode* digits) {
  // A real x has an imaginary part of 0, which must leave here before its logarithm is taken.
  if (CasIsZero(v)) return v;
  CasNode* magnitude = CasMakeUnary(kOpAbs, CasCopyTree(v));
  CasNode* e = CasMakeUnary(kOpIntg, CasMakeUnary(kOpLog, magnitude));
  // For 1234.5 to 2 digits, intg(log) is 3, the exponent 3 + 1 - 2 = 2 and the unit 100, which
  // gives 1200.
  CasNode* exponent = CasMakeDifference(CasMakeSum(e, CasNewOne()), CasCopyTree(digits));
  CasNode* unit = TenToThe(exponent);
  CasNode* result = CasRoundToUnit(v, unit);
  CasFreeTree(unit);
  return result;
}

// Consumes the node on each path: freed when there is a result or an overflow, otherwise returned
// flagged final.
CasNode* Finish(CasNode* node, CasNode* rounded, CasNode* overflow) {
  if (overflow != nullptr) {
    CasFreeTree(node);
    return overflow;
  }
  if (rounded == nullptr) return Final(node);
  CasFreeTree(node);
  return rounded;
}

// x = f(y, m) with the same rounding f: a finer count than m cannot add
// digits back.
CasNode* NestedRounding(CasNode* node, bool keepWhenZero) {
  const CasNode* x = node->u.links.first;
  const CasNode* n = CasSecondOperand(node);
  // The pointers x, n and m all lead into node, so what is needed must be copied before node is
  // freed. For sRound a count of 0 means 10, the largest: an outer 0 keeps the inner rounding, and
  // an inner 0 gives way to any other outer count.
  const CasNode* m = CasSecondOperand(x);
  const bool keep = keepWhenZero ? (CasIsZero(n) || (!CasIsZero(m) && CasCompareTrees(n, m) >= 0))
                                 : CasCompareTrees(n, m) >= 0;
  if (keep) {
    CasNode* inner = CasCopyTree(x);
    CasFreeTree(node);
    return inner;
  }
  CasNode* again = CasNewBinary(node->opcode, CasCopyTree(x->u.links.first), CasCopyTree(n));
  CasFreeTree(node);
  return Final(again);
}

}  // namespace

CasNode* CasRoundToUnit(CasNode* v, const CasNode* unit) {
  CasNode* u = CasCopyTree(unit);
  // The unit takes the sign of v so that halves move away from zero. With unit 0.01, 2.345 becomes
  // 2.35 with remainder 0, and -2.345 becomes -2.35 with modulus -0.01; 2.344 becomes 2.349, loses
  // 0.009 and gives 2.34.
  if (CasCompareWithZero(v) == kCasSignNegative) u = CasMultiplyExpand(CasNewMinusOne(), u);
  CasNode* shifted = CasMakeSum(v, CasMakeQuotient(CasCopyTree(u), CasNewTwo()));
  CasNode* remainder = CasDispatch(CasNewBinary(kOpMod, CasCopyTree(shifted), u));
  // An error from the modulus is returned in place of a value; this is how an overflow reaches
  // RoundParts.
  if (IsErrorLeaf(remainder)) {
    CasFreeTree(shifted);
    return remainder;
  }
  return CasMakeDifference(shifted, remainder);
}

CasNode* CasEvalFRound(CasNode* node) {
  if (node == nullptr || node->opcode != kOpFRound || node->count != 2) CasRaiseError(kCasErrInternal);
  if (CheckArguments(&node)) return node;
  const CasNode* x = node->u.links.first;
  // The value is whole already, so no count of decimal places from 0 to 9 can change it.
  if (x->opcode == kOpInt || x->opcode == kOpIntg) {
    CasNode* whole = CasCopyTree(x);
    CasFreeTree(node);
    return whole;
  }
  if (x->opcode == kOpFRound && x->count == 2) return NestedRounding(node, false);
  if (HeldBack(x)) return Final(node);
  CasNode* overflow = nullptr;
  CasNode* rounded = RoundParts(x, CasSecondOperand(node), RoundPlaces, &overflow);
  return Finish(node, rounded, overflow);
}

CasNode* CasEvalSRound(CasNode* node) {
  if (node == nullptr || node->opcode != kOpSRound || node->count != 2) CasRaiseError(kCasErrInternal);
  if (CheckArguments(&node)) return node;
  const CasNode* x = node->u.links.first;
  if (x->opcode == kOpSRound && x->count == 2) return NestedRounding(node, true);
  if (HeldBack(x) || CasTreeHasOpcode(x, kOpConstn)) return Final(node);
  if (CasIsZero(x)) {
    CasFreeTree(node);
    return CasNewZero();
  }
  CasNode* digits = CasIsZero(CasSecondOperand(node)) ? CasNewTen() : CasCopyTree(CasSecondOperand(node));
  CasNode* overflow = nullptr;
  CasNode* rounded = RoundParts(x, digits, RoundSignificant, &overflow);
  CasFreeTree(digits);
  return Finish(node, rounded, overflow);
}
