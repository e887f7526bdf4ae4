/*
 * Evaluates the gcd and lcm commands on a two-operand node, which is consumed. Both handlers first
 * pass Guard, which may already put the final result in the node's place, then send operands with
 * very large exponents to CasGcdByLargeExponents. The others have their non-polynomial parts held
 * as atoms, go through CasGcdOfValues and are released afterwards. The lcm is built from that gcd
 * by one division and one product, after zero, infinite and non-real operands have been settled on
 * their own.
 */
#include "backup/algebra/simplify/factor/cas_gcd_commands.h"

#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/elementary/cas_abs_signum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/factor/cas_gcd_large_powers.h"
#include "backup/algebra/simplify/factor/cas_linear_factors.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/polynomial/cas_poly_divide.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_arith.h"

namespace {

// Steps shared by gcd and lcm; 1 when *slot holds the result.
bool Guard(CasNode** slot, std::uint8_t opcode) {
  CasNode* node = *slot;
  if (node == nullptr || node->opcode != opcode || node->count != 2) CasRaiseError(kCasErrInternal);
  if (node->u.links.first->opcode == kOpMatrix || CasSecondOperand(node)->opcode == kOpMatrix) {
    *slot = CasReplaceByError(node, kCasErrArgumentType);
    return true;
  }
  if (CasCheckBinaryArgs(slot) != 0) return true;
  // The argument check works through slot and may have put another node there, so the pointer is
  // read again.
  node = *slot;
  // Inert forms are unwrapped and the whole command is evaluated afresh, so the handler must stop
  // here with that result.
  if (CasTreeHasOpcodePair(node, kOpInertFixed, kOpInertTimes) != 0) {
    *slot = CasEvaluate(CasUnwrapInertForms(node));
    return true;
  }
  return false;
}

bool IsUndefinedOperand(const CasNode* t) {
  // An infinity with a sign is not undefined here; the lcm treats it separately.
  return t->opcode == kOpError || t->opcode == kOpUndefined ||
         (t->opcode == kOpInfinity && CasIsUnsignedInfinity(t) != 0);
}

bool HasInfinity(const CasNode* t) { return CasTreeHasOpcode(t, kOpInfinity) != 0; }

bool GcdIsZeroValue(const CasNode* t) { return CasCompareWithZero(t) == 0; }

// The numeric leading coefficient of a polynomial, its atoms taken as the
// display orders them (x before y): the leading coefficient in the first,
// then that coefficient's in the next, and so on. A gcd whose lists cannot
// be built keeps the sign it came with.
bool LeadsNegativeInDisplayOrder(const CasNode* g) {
  bool negative = false;
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* t = CasExpand(CasCopyTree(g));
    CasNode* atoms = CasCollectVariables(t);
    std::vector<const CasNode*> ordered;
    for (const CasNode* v : cas::OperandsOf(atoms)) ordered.push_back(v);
    // The collected atoms are walked backwards to get the display order. For y - x the leading
    // coefficient in x is -1, which stays -1 in y, so the sum counts as negative and is turned
    // into x - y. The atoms must outlive this loop, as ordered only points into them.
    for (auto v = ordered.rbegin(); v != ordered.rend(); ++v) {
      CasNode* lc = CasLeadingCoefficientIn(t, *v);
      CasFreeTree(t);
      t = lc;
    }
    CasFreeTree(atoms);
    negative = CasIsRealNumber(t) != 0 && CasNumberIsNegative(t) != 0;
    CasFreeTree(t);
  });
  // A user break has to stop the command; any other failure just means that the sign is left
  // alone.
  if (code == kCasErrBreak) CasRaiseError(code);
  return code == kCasOk && negative;
}

// A polynomial gcd is fixed only up to its sign: the one shown has a
// positive leading coefficient, and so has each of its sum factors.
CasNode* PositiveLeading(CasNode* g) {
  switch (g->opcode) {
    case kOpSum:
      return LeadsNegativeInDisplayOrder(g) ? CasMultiplyExpand(CasNewMinusOne(), g) : g;
    case kOpPower: {
      // Changing the sign of the base is harmless only under a whole exponent, where (-1)^n is 1
      // or -1 and a gcd is free up to sign.
      if (g->count != 2 || CasSecondOperand(g)->opcode != kOpInteger) return g;
      CasNode* base = nullptr;
      CasNode* exponent = nullptr;
      CasSplitBinary(g, &base, &exponent);
      return CasMakePower(PositiveLeading(base), exponent);
    }
    case kOpProduct: {
      CasNode* product = CasNewOne();
      for (const CasNode* factor : cas::OperandsOf(g)) {
        CasNode* f = CasCopyTree(factor);
        // A negative number among the factors is made positive here, because PositiveLeading
        // returns plain numbers unchanged: -2*(y - x) becomes 2*(x - y).
        if (CasIsRealNumber(f) != 0 && CasNumberIsNegative(f) != 0) f = CasMakeProduct(CasNewMinusOne(), f);
        product = CasMakeProduct(product, PositiveLeading(f));
      }
      CasFreeTree(g);
      return product;
    }
    default:
      return g;
  }
}

// Operands whose large powers the atoms would hide: plain, finite, real
// and non-zero, with such a power in either.
bool NeedsLargeExponents(const CasNode* a, const CasNode* b) {
  for (const CasNode* t : {a, b})
    if (IsUndefinedOperand(t) || HasInfinity(t) || GcdIsZeroValue(t) || CasContainsNonReal(t) != 0) return false;
  return CasHasLargePower(a) || CasHasLargePower(b);
}

}  // namespace

CasNode* CasEvalGcd(CasNode* node) {
  if (Guard(&node, kOpGcd)) return node;
  CasNode* a = nullptr;
  CasNode* b = nullptr;
  CasSplitBinary(node, &a, &b);
  if (NeedsLargeExponents(a, b)) {
    CasNode* g = CasGcdByLargeExponents(a, b, kOpGcd);
    // An error node is handed back untouched, before any sign work.
    return g->opcode == kOpError ? g : PositiveLeading(g);
  }
  b = CasHoldNonPolynomialParts(b);
  a = CasHoldNonPolynomialParts(a);
  CasNode* g = CasGcdOfValues(a, b);
  // A constant has no leading coefficient to look at, so its sign is removed by the absolute value
  // once the holds are gone.
  if ((g->flags & kCasFlagConstant) != 0) return CasEvalAbs(CasNewUnary(kOpAbs, CasReleaseHoldsAndEval(g)));
  return PositiveLeading(CasReleaseHoldsAndEval(g));
}

CasNode* CasEvalLcm(CasNode* node) {
  if (Guard(&node, kOpLcm)) return node;
  CasNode* a = nullptr;
  CasNode* b = nullptr;
  CasSplitBinary(node, &a, &b);
  if (IsUndefinedOperand(a) || IsUndefinedOperand(b)) {
    CasFreeTree(a);
    CasFreeTree(b);
    return CasNewNode(kOpUndefined, 0);
  }
  // The lcm with zero is the zero operand itself, in the form it came in, unless the other operand
  // holds an infinity, which makes the result undefined. This must come before the infinity test
  // below, which would multiply the two.
  if (GcdIsZeroValue(a) || GcdIsZeroValue(b)) {
    CasNode* zero = GcdIsZeroValue(a) ? a : b;
    CasNode* other = zero == a ? b : a;
    const bool infinite = HasInfinity(other);
    CasFreeTree(other);
    if (!infinite) return zero;
    CasFreeTree(zero);
    return CasNewNode(kOpUndefined, 0);
  }
  if (HasInfinity(a) || HasInfinity(b)) return CasExpand(CasMakeProduct(a, b));
  if (CasContainsNonReal(a) != 0 || CasContainsNonReal(b) != 0) return CasMakeProduct(a, b);
  // Code 2 stands for a value below zero. Making both operands positive first lets lcm(-4, 6) run
  // as lcm(4, 6).
  if (CasCompareWithZero(a) == 2) a = CasMultiplyExpand(CasNewMinusOne(), a);
  if (CasCompareWithZero(b) == 2) b = CasMultiplyExpand(CasNewMinusOne(), b);
  if (NeedsLargeExponents(a, b)) return CasGcdByLargeExponents(a, b, kOpLcm);
  a = CasHoldNonPolynomialParts(a);
  b = CasHoldNonPolynomialParts(b);
  // The gcd consumes its arguments, so it gets copies; a and b are still needed for the quotient
  // and the product.
  CasNode* g = CasGcdOfValues(CasCopyTree(a), CasCopyTree(b));
  // With an error or a zero gcd there is nothing to divide by, so g itself is the answer.
  if (g->opcode == kOpError || GcdIsZeroValue(g)) {
    CasFreeTree(a);
    CasFreeTree(b);
    return g;
  }
  // A gcd equal to one operand means that this operand divides the other, which is then the lcm:
  // for 4 and 12 the gcd is 4 and the result 12.
  if (CasTreesEqual(a, g) != 0) {
    CasFreeTree(a);
    CasFreeTree(g);
    return CasReleaseHoldsAndEval(b);
  }
  if (CasTreesEqual(b, g) != 0) {
    CasFreeTree(b);
    CasFreeTree(g);
    return CasReleaseHoldsAndEval(a);
  }
  // The division runs while the holds are still in place, so that a and g show the same atoms. For
  // 4 and 6 the gcd is 2, 4 / 2 = 2 and 6 * 2 = 12.
  return CasMakeProduct(CasReleaseHoldsAndEval(b), CasReleaseHoldsAndEval(CasPolyDivide(a, g)));
}
