#include "backup/algebra/functions/numeric/cas_mod.h"

#include <cmath>

#include "backup/algebra/functions/assistant/cas_eval_no_simplify.h"
#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/functions/numeric/cas_mod_bounds.h"
#include "backup/algebra/functions/numeric/cas_mod_ratio.h"
#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace {

bool HasName(const CasNode* t) { return CasTreeHasOpcodePair(t, kOpName, kOpString) != 0; }

CasNode* ModNegate(CasNode* t) { return CasMultiplyExpand(CasNewMinusOne(), t); }

CasNode* Undefined(CasNode* a, CasNode* b) {
  CasFreeTree(a);
  CasFreeTree(b);
  return CasNewErrorNode(kCasErrUndefined);
}

bool IsErrorAnywhere(const CasNode* t) { return CasTreeHasOpcode(t, kOpError) != 0; }

// Integers, fractions and decimals: numbers whose value is known exactly
// (a decimal by its digits, unless it is a rounding read back).
bool KnownExactly(const CasNode* t) { return CasIsRealNumber(t) != 0 && !CasHoldsRoundedReal(t); }

// A decimal turned into the fraction its digits spell; other numbers as
// they are.
CasNode* ExactImage(const CasNode* t) { return CasRealsToRationals(CasCopyTree(t)); }


// In a decimal command's number part, a sum x (borrowed) of rational terms
// and others over a rational modulus m (borrowed) with its rational terms
// taken mod m first, which leaves its remainder as it is: 10^20 + sqrt(2)
// mod 1.5 is 1 + sqrt(2) mod 1.5, whose floor no bound needs to reach.
// Null where there is nothing to reduce. An exact command takes it only
// where the floor of the whole is past its reach (see CasModValue).
CasNode* RationalTermsReduced(const CasNode* x, const CasNode* m, bool exactCommand = false) {
  if ((!exactCommand && !CasInDecimalNumberPart()) || x->opcode != kOpSum || !CasIsRationalNumber(m)) return nullptr;
  CasNode* rational = CasNewZero();
  CasNode* rest = CasNewZero();
  for (const CasNode* term : cas::OperandsOf(x)) {
    if (CasIsRationalNumber(term)) {
      rational = CasNumberAdd(rational, CasCopyTree(term));
    } else {
      rest = CasMakeSum(rest, CasCopyTree(term));
    }
  }
  CasNode* residue = CasIsZero(rest) ? nullptr : CasModValue(CasCopyTree(rational), CasCopyTree(m));
  bool reduces = false;
  if (residue != nullptr && CasIsRationalNumber(residue)) {
    CasNode* change = CasNumberAdd(CasCopyTree(residue), CasNumberNegate(CasCopyTree(rational)));
    reduces = !CasIsZero(change);
    CasFreeTree(change);
  }
  CasFreeTree(rational);
  if (!reduces) {
    CasFreeTree(residue);
    CasFreeTree(rest);
    return nullptr;
  }
  return CasMakeSum(residue, rest);
}

// floor(x/m) for numbers known exactly, computed exactly; for other
// constants from the decimal value, when 13 digits fix it: null when the
// quotient lies within the spread of an integer, as every quotient of 10^12
// and above does (its 13 digits have none after the point), since the floor
// would then be a guess. *noValue is set where the quotient has no decimal
// value at all (an angle past the kernel's limit): there is no floor to
// guess, and the part is left as it is.
CasNode* FloorOfQuotient(const CasNode* x, const CasNode* m, bool* noValue) {
  if (KnownExactly(x) && KnownExactly(m)) {
    CasNode* f = CasNumberFloor(CasNumberMul(ExactImage(x), CasNumberReciprocal(ExactImage(m))));
    if (f->opcode == kOpInteger) return f;
    // A decimal too long for an exact integer.
    CasFreeTree(f);
    return nullptr;
  }
  CasNode* q = CasMakeQuotient(CasCopyTree(x), CasCopyTree(m));
  if (CasIsRationalNumber(q)) return CasNumberFloor(q);
  // In a decimal command's number part, bounds of 64-bit mantissas fix the
  // floor of quotients that 13 digits cannot: (sqrt(2)+10^13)/3 is
  // 3333333333333.8 to them, and the value is shown in decimals. An exact
  // answer keeps to what 13 digits fix, as its form would show the floor.
  if (CasNode* f = CasInDecimalNumberPart() ? CasBoundedFloor(x, m) : nullptr) {
    CasFreeTree(q);
    return f;
  }
  q = CasApproximate(q);
  if (q->opcode != kOpReal) {
    *noValue = q->opcode == kOpError;
    CasFreeTree(q);
    return nullptr;
  }
  const double value = BcdToDouble(q->u.real);
  const double spread = std::fabs(value) * kCasApproximationSpread;
  // Of exact operands the floor that 13 right digits fix is taken on sure
  // bounds, not on the value: worked out in 13-digit steps, 10^9
  // tan(83-1/pi^2) in degrees was 8026970544.996 for 8026970545.043.
  if (CasTreeHasOpcode(x, kOpReal) == 0 && CasTreeHasOpcode(m, kOpReal) == 0) {
    if (CasNode* f = CasBoundedFloor(x, m, kCasApproximationSpread)) {
      CasFreeTree(q);
      return f;
    }
    // Bounds that leave the floor open make the 13-digit value no surer:
    // its steps may have cancelled (10000(10^13 cos(1/pi) - 9497657153816)
    // came out 0 for 3865.99).
    if (CasBoundsLeaveFloorOpen(x, m)) {
      CasFreeTree(q);
      return nullptr;
    }
  }
  if (!std::isfinite(value) || std::floor(value - spread) != std::floor(value + spread)) {
    CasFreeTree(q);
    return nullptr;
  }
  CasNode* f = CasRealsToRationals(CasNumberFloor(q));
  if (f->opcode != kOpInteger) {
    CasFreeTree(f);
    return nullptr;
  }
  return f;
}

// x mod m for m > 0 and x > 0.
CasNode* PositiveMod(CasNode* x, CasNode* m) {
  bool noValue = false;
  CasNode* f = FloorOfQuotient(x, m, &noValue);
  if (f == nullptr) {
    if (noValue) return Undefined(x, m);
    CasFreeTree(x);
    CasFreeTree(m);
    return CasNewErrorNode(kCasErrOverflow);
  }
  if (CasIsRationalNumber(x) && CasIsRationalNumber(m))
    return CasNumberAdd(x, CasNumberNegate(CasNumberMul(m, f)));
  if (KnownExactly(x) && KnownExactly(m)) {
    // The remainder of a decimal is taken on its exact value and given back
    // as a decimal: 1.5E20 - 7 floor(1.5E20/7) in 13 digits would be 0.
    CasNode* exact = CasNumberAdd(ExactImage(x), CasNumberNegate(CasNumberMul(ExactImage(m), f)));
    CasFreeTree(x);
    CasFreeTree(m);
    return CasNumberToReal(exact);
  }
  return CasMakeDifference(x, CasMakeProduct(m, f));
}

// Terms of the product of the factors that hold no name: split off c, the
// rest returned (null when none).
CasNode* SplitNameFree(CasNode* product, CasNode** numeric) {
  CasNode* numericPart = CasNewOne();
  CasNode* rest = nullptr;
  for (const CasNode* f : cas::OperandsOf(product)) {
    CasNode* copy = CasCopyTree(f);
    if (HasName(f)) {
      rest = rest == nullptr ? copy : CasMakeProduct(rest, copy);
    } else {
      numericPart = CasMakeProduct(numericPart, copy);
    }
  }
  CasFreeTree(product);
  *numeric = numericPart;
  return rest;
}

bool HasFactor(const CasNode* product, const CasNode* y) {
  for (const CasNode* f : cas::OperandsOf(product))
    if (CasIsPlusOrMinus(f, y)) return true;
  return false;
}

bool IsMultipleOf(const CasNode* term, const CasNode* y) {
  if (CasIsPlusOrMinus(term, y)) return true;
  bool shaped = false;
  if (term->opcode == kOpProduct) shaped = HasFactor(term, y);
  if (term->opcode == kOpPower && term->count == 2)
    shaped = CasIsPlusOrMinus(term->u.links.first, y) && CasCompareWithZero(CasSecondOperand(term)) == kCasSignPositive;
  return shaped && CasIsWholeMultiple(term, y);
}

// An operand made ready for the modulus: expanded while it holds names,
// complex-expanded once it holds none.
CasNode* Prepare(CasNode* t) {
  if (HasName(t)) {
    t = CasMakeUnary(kOpExpand, t);
    if (!HasName(t)) t = CasMakeUnary(kOpCExpand, t);
    return t;
  }
  return CasMakeUnary(kOpCExpand, t);
}

bool ComplexOrInfinite(const CasNode* t) { return CasTreeHasOpcodePair(t, kOpComplex, kOpInfinity) != 0; }

CasNode* Combine(CasNode* t) { return CasMakeUnary(kOpCombine, t); }

}  // namespace

CasNode* CasModValue(CasNode* x, CasNode* m) {
  if (!CasIsNumericConstant(x) || !CasIsNumericConstant(m)) return Undefined(x, m);
  // In degree mode a pi-free angle here is the pass's radian angle whose pi
  // cancelled (180/pi degrees is 1 radian): its sign and floor are taken in
  // radian mode, where it cannot be read as degrees (int(10cos(-885591/pi))
  // was 10 for 9).
  cas::ModeScope unit;
  if (CasGetAngleMode() == 0 && (CasHoldsPiFreeRadianAngle(x) != 0 || CasHoldsPiFreeRadianAngle(m) != 0))
    unit.AngleMode(1);
  x = CasShortRealsExact(x);
  m = CasShortRealsExact(m);
  if (CasIsZero(x) || CasIsZero(m)) {
    CasFreeTree(m);
    return x;
  }
  const int sm = CasCompareWithZero(m);
  const int sx = CasCompareWithZero(x);
  if (sm == kCasSignUnknown || sx == kCasSignUnknown || sm == kCasSignZero) return Undefined(x, m);
  if (sx == kCasSignZero) {
    CasFreeTree(m);
    return x;
  }
  if (CasNode* reduced = RationalTermsReduced(x, m)) {
    CasFreeTree(x);
    return CasModValue(reduced, m);
  }
  if (CasHoldsRoundedReal(x) || CasHoldsRoundedReal(m)) return CasRoundedMod(x, m);
  if (sm == kCasSignNegative) {
    if (sx == kCasSignNegative) return ModNegate(CasModValue(ModNegate(x), ModNegate(m)));
    CasNode* r = CasModValue(x, ModNegate(CasCopyTree(m)));
    if (r->opcode == kOpError || CasIsZero(r)) {
      CasFreeTree(m);
      return r;
    }
    return CasMakeSum(r, m);
  }
  if (sx == kCasSignNegative) {
    CasNode* r = CasModValue(ModNegate(x), CasCopyTree(m));
    if (r->opcode == kOpError || CasIsZero(r)) {
      CasFreeTree(m);
      return r;
    }
    return CasMakeDifference(m, r);
  }
  CasNode* r = PositiveMod(CasCopyTree(x), CasCopyTree(m));
  // Past 13 digits the floor of 10^14 + sqrt(2) is out of reach, but its
  // rational terms reduce exactly and leave sqrt(2) mod 1, whose floor is
  // not: intg(10^14 + sqrt(2)) was Overflow for 100000000000001.
  if (CasErrorNodeHasCode(r, kCasErrOverflow)) {
    if (CasNode* reduced = RationalTermsReduced(x, m, true)) {
      CasFreeTree(r);
      CasFreeTree(x);
      return CasModValue(reduced, m);
    }
  }
  CasFreeTree(x);
  CasFreeTree(m);
  return r;
}

int CasIsPolynomialLike(const CasNode* t, int needsName) {
  if (needsName && !CasTreeHasOpcode(t, kOpName)) return 0;
  switch (t->opcode) {
    case kOpInteger: case kOpReal: case kOpName: case kOpString: case kOpFraction: case kOpPi: case kOpE:
      return 1;
    case kOpSum:
    case kOpProduct:
      for (const CasNode* op : cas::OperandsOf(t))
        if (!CasIsPolynomialLike(op, 0)) return 0;
      return 1;
    case kOpPower: {
      if (t->count != 2) return 0;
      const CasNode* base = t->u.links.first;
      const CasNode* exponent = CasSecondOperand(t);
      if (CasTreeHasOpcode(exponent, kOpName)) return 0;
      if (CasTreeHasOpcode(base, kOpName) &&
          !(exponent->opcode == kOpInteger && CasCompareWithZero(exponent) == kCasSignPositive))
        return 0;
      return CasIsPolynomialLike(base, 0);
    }
    default:
      return 0;
  }
}

CasNode* CasModPolynomial(CasNode* x, CasNode* m) {
  if (IsErrorAnywhere(x) || IsErrorAnywhere(m)) return Undefined(x, m);
  if (CasIsZero(m)) {
    CasFreeTree(m);
    return x;
  }
  if (CasCompareWithZero(m) == kCasSignNegative) return ModNegate(CasModPolynomial(ModNegate(x), ModNegate(m)));
  switch (x->opcode) {
    case kOpSum: {
      CasNode* constants = CasNewZero();
      CasNode* reduced = CasNewZero();
      for (const CasNode* term : cas::OperandsOf(x)) {
        if (HasName(term)) {
          reduced = CasMakeSum(reduced, CasModPolynomial(CasCopyTree(term), CasCopyTree(m)));
        } else {
          constants = CasMakeSum(constants, CasCopyTree(term));
        }
      }
      CasFreeTree(x);
      return CasMakeSum(reduced, CasModValue(constants, m));
    }
    case kOpProduct: {
      CasNode* c = CasNewOne();
      CasNode* q = CasNewOne();
      for (const CasNode* f : cas::OperandsOf(x)) {
        if (HasName(f)) {
          q = CasMakeProduct(q, CasModPolynomial(CasCopyTree(f), CasCopyTree(m)));
        } else {
          c = CasMakeProduct(c, CasCopyTree(f));
        }
      }
      CasFreeTree(x);
      CasNode* p = CasMakeProduct(q, CasModValue(c, CasCopyTree(m)));
      if (!HasName(p)) return CasModValue(p, m);
      if (p->opcode == kOpProduct) {
        CasNode* b = nullptr;
        CasNode* d = SplitNameFree(p, &b);
        return CasMakeProduct(d, CasModValue(b, m));
      }
      return CasMakeProduct(p, CasModValue(CasNewOne(), m));
    }
    case kOpPower: {
      if (x->count != 2) CasRaiseError(kCasErrInternal);
      const CasNode* base = x->u.links.first;
      const CasNode* exponent = CasSecondOperand(x);
      if (HasName(exponent)) {
        CasFreeTree(m);
        return x;
      }
      if (!HasName(base)) {
        CasNode* reducedBase = CasModValue(CasCopyTree(base), CasCopyTree(m));
        CasNode* power = CasMakePower(reducedBase, CasCopyTree(exponent));
        CasFreeTree(x);
        return CasDispatch(CasNewBinary(kOpMod, power, m));
      }
      return CasMakeProduct(x, CasModValue(CasNewOne(), m));
    }
    default:
      return CasMakeProduct(x, CasModValue(CasNewOne(), m));
  }
}

int CasIsPlusOrMinus(const CasNode* a, const CasNode* b) {
  CasNode* difference = CasMakeDifference(CasCopyTree(a), CasCopyTree(b));
  const int zeroDifference = CasIsZero(difference);
  CasFreeTree(difference);
  if (zeroDifference) return 1;
  CasNode* sum = CasMakeSum(CasCopyTree(a), CasCopyTree(b));
  const int zeroSum = CasIsZero(sum);
  CasFreeTree(sum);
  return zeroSum;
}

CasNode* CasModSymbolic(CasNode* x, CasNode* y) {
  if (IsErrorAnywhere(x) || IsErrorAnywhere(y)) return Undefined(x, y);
  if (CasIsPlusOrMinus(x, y)) {
    CasFreeTree(x);
    CasFreeTree(y);
    return CasNewZero();
  }
  CasNode* p = CasDispatch(CasNewBinary(kOpCollect, CasCopyTree(x), CasCopyTree(y)));
  CasNode* result = nullptr;
  switch (p->opcode) {
    case kOpProduct:
      result = IsMultipleOf(p, y) ? CasNewZero() : nullptr;
      break;
    case kOpSum: {
      CasNode* kept = CasNewZero();
      bool dropped = false;
      for (const CasNode* term : cas::OperandsOf(p)) {
        if (IsMultipleOf(term, y)) {
          dropped = true;
        } else {
          kept = CasMakeSum(kept, CasCopyTree(term));
        }
      }
      result = dropped ? kept : nullptr;
      if (!dropped) CasFreeTree(kept);
      break;
    }
    case kOpPower:
      result = IsMultipleOf(p, y) ? CasNewZero() : nullptr;
      break;
    default:
      break;
  }
  CasFreeTree(p);
  CasFreeTree(y);
  if (result == nullptr) return x;
  CasFreeTree(x);
  return result;
}

namespace {

// A modulus with names leaves a that it does not divide as it was: what
// mod(5, x) is depends on x (5 for x > 5, 1 for x = 2), so the command
// stays as typed rather than answer 5. Null then; the reduced form
// otherwise. Takes over both.
CasNode* ReducedOrNull(CasNode* reduced, CasNode* a) {
  const bool unchanged = CasTreesEqual(reduced, a) != 0;
  CasFreeTree(a);
  if (!unchanged) return reduced;
  CasFreeTree(reduced);
  return nullptr;
}

// mod(0, y) is 0 for every y, an unknown one too (y = 0 gives back the
// 0); other values need y's value. Takes over both.
CasNode* ZeroOrModValue(CasNode* a, CasNode* b) {
  if (CasIsZero(a) == 0 || !HasName(b)) return CasModValue(a, b);
  CasFreeTree(b);
  return a;
}

}  // namespace

CasNode* CasEvalMod(CasNode* node) {
  if (node == nullptr || node->opcode != kOpMod || node->count != 2) CasRaiseError(kCasErrInternal);
  if (node->u.links.first->opcode == kOpMatrix || CasSecondOperand(node)->opcode == kOpMatrix)
    return CasReplaceByError(node, kCasErrArgumentType);
  if (CasCheckBinaryArgs(&node)) return node;

  const CasNode* a0 = node->u.links.first;
  const CasNode* b0 = CasSecondOperand(node);
  for (const CasNode* t : {a0, b0})
    if (CasTreeHasOpcodePair(t, kOpConst, kOpConstn) || CasHasNonAlgebraicForm(t)) return node;

  const bool aNames = HasName(a0);
  const bool bNames = HasName(b0);
  // Reducing a name as an integer is right for a symbolic answer only: a
  // graph's name takes real values point by point (mod(x,3) at 13.3 is 1.3).
  if (CasNamesAreReals() != 0 && (aNames || bNames)) return node;
  // Assistant mode leaves a stored name unread, but a mod reduced as for an
  // integer name is right for a name with no value only: after 2->j,
  // mod(j+1,3) was 1+j, worth 3, not 0. The names' values are read.
  if (CasIsAssistMode() != 0 && (CasTreeAnyNode(a0, CasIsStoredName) != 0 || CasTreeAnyNode(b0, CasIsStoredName) != 0)) {
    CasNode* value = CasEvalInAlgebraMode(node);
    CasFreeTree(node);
    return value;
  }
  CasNode* a = CasCopyTree(a0);
  CasNode* b = CasCopyTree(b0);
  CasNode* result = nullptr;
  if (aNames && bNames) {
    a = Prepare(a);
    b = Prepare(b);
    if (!ComplexOrInfinite(a) && !ComplexOrInfinite(b) && !CasContainsNonReal(a) && !CasContainsNonReal(b)) {
      if (!HasName(a)) {
        if (!HasName(b) || CasIsZero(a) != 0) {
          result = ZeroOrModValue(a, b);
          a = b = nullptr;
        }
      } else if (HasName(b)) {
        // A whole ratio drops out; a ratio of 1/2 leaves a as it is (x mod 2x).
        CasNode* byRatio = CasModByConstantRatio(a, b);
        result = byRatio != nullptr ? byRatio : ReducedOrNull(Combine(CasModSymbolic(CasCopyTree(a), b)), a);
        if (byRatio != nullptr) {
          CasFreeTree(a);
          CasFreeTree(b);
        }
        a = b = nullptr;
      } else if (CasIsPolynomialLike(a, 1)) {
        result = Combine(CasModPolynomial(a, b));
        a = b = nullptr;
      }
    }
  } else if (aNames) {
    a = Prepare(a);
    b = CasMakeUnary(kOpCExpand, b);
    if (!ComplexOrInfinite(a) && !ComplexOrInfinite(b) && !CasContainsNonReal(a)) {
      if (!HasName(a)) {
        result = CasModValue(a, b);
        a = b = nullptr;
      } else if (CasIsPolynomialLike(a, 1)) {
        result = Combine(CasModPolynomial(a, b));
        a = b = nullptr;
      }
    }
  } else if (bNames) {
    a = CasMakeUnary(kOpCExpand, a);
    b = Prepare(b);
    if (!ComplexOrInfinite(a) && !ComplexOrInfinite(b) && !CasContainsNonReal(b)) {
      if (!HasName(b) || CasIsZero(a) != 0) {
        result = ZeroOrModValue(a, b);
        a = b = nullptr;
      }
    }
  } else {
    a = CasMakeUnary(kOpCExpand, a);
    b = CasMakeUnary(kOpCExpand, b);
    if (!ComplexOrInfinite(a) && !ComplexOrInfinite(b)) {
      result = CasModValue(a, b);
      a = b = nullptr;
    }
  }
  CasFreeTree(a);
  CasFreeTree(b);
  if (result == nullptr) return node;
  CasFreeTree(node);
  return result;
}
