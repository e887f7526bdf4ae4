// Inversion of the elementary functions for the solver: f(u) = c becomes
// expressions in u that are zero. Periodic inverses carry constn(k), the
// same constant for every family of one solve.
#include "backup/algebra/calculus/cas_const_counters.h"
#include "backup/algebra/calculus/solve/cas_solve_steps.h"
#include "backup/algebra/calculus/solve/cas_solve_util.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/expand/cas_expand.h"

namespace {

// The tree builders take over the nodes they are given, so a tree that is only borrowed, such as u
// or c, goes through U or C for a copy first.
CasNode* Neg(CasNode* t) { return CasMultiplyExpand(CasNewMinusOne(), t); }
CasNode* U(const CasNode* u) { return CasCopyTree(u); }
CasNode* C(const CasNode* c) { return CasCopyTree(c); }

// k * constn * pi (k = 1 or 2), built as constn*pi times k.
CasNode* Period(int k) {
  CasNode* np = CasMakeProduct(CasNewConstnAtCounter(), CasNewPi());
  return k == 1 ? np : CasMakeProduct(np, CasNewTwo());
}

// u - value - k*n*pi.
CasNode* Family(const CasNode* u, CasNode* value, int k) {
  // Takes over value and keeps u. With u = x, value = pi/6 and k = 2 the result is x - pi/6 -
  // 2*n*pi, zero at every solution of that family.
  return CasMakeSum(CasMakeDifference(U(u), value), Neg(Period(k)));
}

// e^c; e itself for c = 1, which the power rules leave as e^1.
CasNode* ExpOf(const CasNode* c) { return CasIsOne(c) ? CasNewE() : CasMakePower(CasNewE(), C(c)); }

CasNode* One(CasNode* a) {
  CasNode* list = solve::NewList();
  CasAppendOperand(list, a);
  return list;
}

CasNode* Two(CasNode* a, CasNode* b) {
  CasNode* list = One(a);
  CasAppendOperand(list, b);
  return list;
}

// Separates symbolic exponents, which get a general inverse in InvertPower, from purely numeric
// ones.
int HoldsName(const CasNode* t) {
  return CasTreeHasOpcodeTriple(t, kOpName, kOpConst, kOpConstn);
}

// Solves b^e = c for the side that holds x: a root when x is in the base, a logarithm when it is
// in the exponent. With x in both there is no such inverse and the answer is null.
CasNode* InvertPower(const CasNode* atom, const CasNode* c, const CasNode* x, bool* verify) {
  const CasNode* b = atom->u.links.first;
  const CasNode* e = CasSecondOperand(atom);
  const bool inBase = CasTreeContains(x, b);
  const bool inExponent = CasTreeContains(x, e);
  if (inBase && inExponent) return nullptr;
  const bool complexMode = CasGetComplexMode() == 2;
  if (inBase) {
    *verify = true;
    if (e->opcode == kOpFraction) {
      const CasNode* m = e->u.links.first;
      const CasNode* k = CasSecondOperand(e);
      CasNode* two = CasNewTwo();
      // Parity is read by halving: for 2/3, 2/2 gives the integer 1, so m is even, while 3/2 stays
      // a fraction, so k is odd.
      CasNode* mHalf = CasMakeQuotient(C(m), CasCopyTree(two));
      CasNode* kHalf = CasMakeQuotient(C(k), two);
      const bool mEven = mHalf->opcode == kOpInteger;
      const bool kEven = kHalf->opcode == kOpInteger;
      CasFreeTree(mHalf);
      CasFreeTree(kHalf);
      CasNode* absM = CasMakeUnary(kOpAbs, C(m));
      CasNode* absK = CasMakeUnary(kOpAbs, C(k));
      const bool small = CasCompareValues(absM, absK) != 1;
      CasFreeTree(absM);
      CasFreeTree(absK);
      // An even m or k cannot give a negative real, so x^(2/3) = -4 has no solution. In complex
      // mode an exponent below 1 in size keeps the principal argument short of pi, which rules out
      // negative values too. In Real mode x^(1/3) = -2 passes on and yields -8.
      if (CasIsRealNumber(c) && CasIsNegativeConstant(c) && small && (complexMode || mEven || kEven))
        return solve::NewList();
      CasNode* root = CasMakePower(C(c), CasMakeQuotient(C(k), C(m)));
      // In Real mode an even power over an odd root is even in its base:
      // (-8)^(2/3) = 4 as well as 8^(2/3), so the negative base is a
      // solution too.
      if (!complexMode && mEven && !kEven) {
        // Built from a copy before the return below hands root itself over. For x^(2/3) = 4 the
        // root is 4^(3/2) = 8, giving x + 8 beside x - 8.
        CasNode* negative = CasMakeSum(U(b), CasCopyTree(root));
        return Two(CasMakeDifference(U(b), root), negative);
      }
      return One(CasMakeDifference(U(b), root));
    }
    if (complexMode) {
      CasNode* absE = CasMakeUnary(kOpAbs, C(e));
      const bool below = CasCompareWithOne(absE) == 2;
      CasFreeTree(absE);
      if (below) return solve::NewList();
      if (!HoldsName(e)) return nullptr;
      return One(CasMakeDifference(U(b), CasMakePower(CasNewE(), CasMakeQuotient(CasMakeUnary(kOpLn, C(c)), C(e)))));
    }
    if (!HoldsName(e)) {
      if (!CasTreeHasOpcode(e, kOpString) && e->opcode != kOpInteger) return solve::NewList();
      return nullptr;
    }
    return One(CasMakeDifference(U(b), CasMakePower(C(c), CasMakeQuotient(CasNewOne(), C(e)))));
  }
  // Here x is in the exponent: base 10 uses log directly, any other base the quotient of
  // logarithms, so 2^x = 8 gives x - ln(8)/ln(2), zero at 3.
  CasNode* r = nullptr;
  if (CasIsSmallInt(b, 10))
    r = CasMakeUnary(kOpLog, C(c));
  else
    r = CasMakeQuotient(CasMakeUnary(kOpLn, C(c)), CasMakeUnary(kOpLn, U(b)));
  return One(CasMakeDifference(U(e), CasEvaluate(r)));
}

// The sign is decided on an approximated copy, while the answers keep the exact c. Zero gives one
// expression, a negative value the empty list, and a symbolic c, whose sign stays 3, both u - c
// and u + c.
CasNode* InvertAbs(const CasNode* u, const CasNode* c) {
  CasNode* value = CasApproximate(C(c));
  const bool number = CasIsNumber(value);
  const bool real = CasIsRealNumber(value);
  const int sign = real ? CasCompareWithZero(value) : 3;
  CasFreeTree(value);
  if (number && !real) return nullptr;
  if (sign == 0) return One(CasMakeDifference(U(u), C(c)));
  if (sign == 2) return solve::NewList();
  return Two(CasMakeDifference(U(u), C(c)), CasMakeSum(U(u), C(c)));
}

// In general sin(u) = c has the families asin(c) and pi - asin(c), each with period 2*pi: c = 1/2
// gives pi/6 and 5*pi/6. Two values of c are merged into one family first.
CasNode* InvertSin(const CasNode* u, const CasNode* c) {
  CasNode* s = CasMakeUnary(kOpAsin, C(c));
  if (CasIsZero(s)) {
    CasFreeTree(s);
    // For c = 0 the families 0 and pi, each repeating by 2*pi, together are the multiples of pi.
    return One(CasMakeSum(U(u), Neg(Period(1))));
  }
  CasNode* minusHalfPi = Neg(CasNewHalfPi());
  const bool bottom = CasTreesEqual(s, minusHalfPi);
  CasFreeTree(minusHalfPi);
  if (bottom) {
    CasFreeTree(s);
    // For c = -1 the second family would start at 3*pi/2, which is -pi/2 one period on, so one is
    // enough.
    return One(CasMakeSum(CasMakeSum(U(u), Neg(Period(2))), CasNewHalfPi()));
  }
  CasNode* other = CasMakeDifference(CasNewPi(), CasCopyTree(s));
  return Two(Family(u, s, 2), Family(u, other, 2));
}

CasNode* InvertCos(const CasNode* u, const CasNode* c, const CasNode* x) {
  CasNode* s = CasMakeUnary(kOpAcos, C(c));
  CasNode* halfPi = CasNewHalfPi();
  const bool quarter = CasTreesEqual(s, halfPi);
  CasFreeTree(halfPi);
  // For c = 0 the two families merge into pi/2 + n*pi, but only when u is the bare variable; any
  // other argument keeps the pair below, which covers the same points.
  if (quarter && CasTreesEqual(u, x)) {
    CasFreeTree(s);
    return One(Family(u, CasNewHalfPi(), 1));
  }
  // For c = -1 the values pi and -pi lie one period apart and describe the same solutions.
  if (s->opcode == kOpPi) {
    CasFreeTree(s);
    return One(Family(u, CasNewPi(), 2));
  }
  CasNode* first = Family(u, CasCopyTree(s), 2);
  return Two(first, CasMakeSum(CasMakeSum(U(u), s), Neg(Period(2))));
}

}  // namespace

// Returns a new list of expressions whose zeros are the candidates for u. An empty list means no
// solution, null that the atom cannot be inverted here. The arguments are kept. verify is only
// ever set to true, never cleared, so the caller must initialise it.
CasNode* CasInvertFunction(const CasNode* atom, const CasNode* c, const CasNode* x, bool* verify) {
  if (atom->opcode == kOpInert && atom->count == 1) return CasInvertFunction(atom->u.links.first, c, x, verify);
  // Must come before the first operand is read below.
  if (CasIsLeaf(atom) || atom->count == 0) return nullptr;
  const CasNode* u = atom->u.links.first;
  switch (atom->opcode) {
    case kOpPower:
      return atom->count == 2 ? InvertPower(atom, c, x, verify) : nullptr;
    case kOpSqrt:
      *verify = true;
      // Squaring loses the sign: sqrt(x) = -2 gives x - 4, yet sqrt(4) is 2, hence the verify
      // flag.
      return One(CasMakeDifference(U(u), CasMakePower(C(c), CasNewTwo())));
    case kOpAbs:
      *verify = true;
      return InvertAbs(u, c);
    case kOpLn:
      *verify = true;
      return atom->count == 1 ? One(CasMakeDifference(U(u), ExpOf(c))) : nullptr;
    case kOpLog:
      *verify = true;
      return atom->count == 1 ? One(CasMakeDifference(U(u), CasMakePower(CasNewTen(), C(c)))) : nullptr;
    case kOpSin:
      return InvertSin(u, c);
    case kOpCos:
      return InvertCos(u, c, x);
    case kOpTan:
      // One family suffices, since tan takes each real value once per period of pi.
      return One(Family(u, CasMakeUnary(kOpAtan, C(c)), 1));
    case kOpAsin:
      *verify = true;
      // The inverse ignores the range of asin: asin(x) = 2 gives x - sin(2), but asin(sin(2)) is
      // pi - 2. The acos and atan cases set verify for the same reason.
      return One(CasMakeDifference(U(u), CasMakeUnary(kOpSin, C(c))));
    case kOpAcos:
      *verify = true;
      return One(CasMakeDifference(U(u), CasMakeUnary(kOpCos, C(c))));
    case kOpAtan:
      *verify = true;
      return One(CasMakeDifference(U(u), CasMakeUnary(kOpTan, C(c))));
    case kOpSinh:
      return One(CasMakeDifference(U(u), CasMakeUnary(kOpAsinh, C(c))));
    case kOpTanh:
      return One(CasMakeDifference(U(u), CasMakeUnary(kOpAtanh, C(c))));
    case kOpCosh: {
      // cosh is even, so both signs of acosh(c) solve it; the first expression takes a copy
      // because the second takes over a.
      CasNode* a = CasMakeUnary(kOpAcosh, C(c));
      CasNode* first = CasMakeDifference(U(u), CasCopyTree(a));
      return Two(first, CasMakeSum(U(u), a));
    }
    case kOpAsinh:
      return One(CasMakeDifference(U(u), CasMakeUnary(kOpSinh, C(c))));
    case kOpAcosh:
      return One(CasMakeDifference(U(u), CasMakeUnary(kOpCosh, C(c))));
    case kOpAtanh:
      return One(CasMakeDifference(U(u), CasMakeUnary(kOpTanh, C(c))));
    default:
      return nullptr;
  }
}
