/*
 * Evaluates ln, log and exp, both as exact rewriting and as decimal values. CasEvalLn and
 * CasEvalLog settle special operands first, then send decimals to LogOfReal, complex values to the
 * complex forms and the rest to CasLogExactRules, which factors integers and splits products and
 * powers and calls the handlers again on the pieces. Both logarithms share these rules through the
 * op argument; imaginary and angle terms of log are divided by ln 10. Whether non-real values are
 * allowed decides if a negative operand gives an iπ term or an error. exp is rewritten as a power
 * of e.
 */
#include "backup/algebra/simplify/elementary/cas_ln_exp.h"

#include <vector>

#include "backup/algebra/functions/complex/cas_complex_decimal_value.h"
#include "backup/algebra/functions/complex/cas_complex_elementary.h"
#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/functions/complex/cas_complex_util.h"
#include "backup/algebra/kernel/decimal_math/bcd_arg.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_canonical_util.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/elementary/cas_abs_signum.h"
#include "backup/algebra/simplify/elementary/cas_arg.h"
#include "backup/algebra/simplify/elementary/cas_log_near_one.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/integers/cas_integer_factor.h"
#include "backup/algebra/simplify/matrix/cas_matrix_arith.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"
#include "backup/algebra/simplify/relations/cas_sign_helpers.h"

using cas::complexutil::IsComplexValue;
using cas::complexutil::NodeOver;
using cas::complexutil::TakeComplexOperands;

namespace {

// Asks whether non-real values are allowed at this moment, which can differ from the mode setting
// that RealSetting also looks at.
bool ComplexMode() { return CasComplexAllowed() != 0; }

// Real mode as the setting says, or non-real values not allowed for now.
bool RealSetting() { return !ComplexMode() || CasGetComplexMode() != 2; }

bool IsOddNumerator(const CasNode* fraction) { return cas::canon::IsOddInteger(fraction->u.links.first); }

bool LnExpIsOpOf(const CasNode* t, std::uint8_t op) { return t != nullptr && t->opcode == op && t->count == 1; }

// The decimal value of a real number node (kept).
BcdReal DecimalOf(const CasNode* x, CasErrorCode* error) {
  // The conversion works on a copy because the caller keeps x. An error node from it is reported
  // as overflow, and another kind of result as an internal error.
  CasNode* real = CasNumberToReal(CasCopyTree(x));
  BcdReal value{};
  *error = kCasOk;
  if (real->opcode == kOpReal)
    value = real->u.real;
  else
    *error = real->opcode == kOpError ? kCasErrOverflow : kCasErrInternal;
  CasFreeTree(real);
  return value;
}

// An unknown sign counts as not positive, so rules guarded by this test do not fire on a guess.
bool IsPositive(const CasNode* t) { return CasCompareWithZero(t) == kCasSignPositive; }

// The exponent of a principal power e^y or 10^y; the power freed.
CasNode* ExponentOf(CasNode* power) {
  CasNode* base = nullptr;
  CasNode* exponent = nullptr;
  CasSplitBinary(power, &base, &exponent);
  CasFreeTree(base);
  return exponent;
}

// op(p) built without evaluation, times k (log of 10^k is k alone).
CasNode* LogOfPrimePower(std::uint8_t op, CasNode* p, CasNode* k) {
  // log(10) is 1, so k·log(10) is k.
  if (op == kOpLog && CasIsSmallInt(p, 10)) {
    CasFreeTree(p);
    return k;
  }
  // Evaluating here would send the prime back through the handler to LogOfInteger and to this line
  // again without end.
  CasNode* log = CasNewUnary(op, p);
  if (CasIsOne(k)) {
    CasFreeTree(k);
    return log;
  }
  return CasNewBinary(kOpProduct, k, log);
}

// Fails for negative numbers and for those longer than one word, so the caller can compare the
// value with 2 and 5 directly.
bool SmallValue(const CasNode* t, unsigned* value) {
  if (t == nullptr || t->opcode != kOpInteger || BigLength(t->u.integer) != 1 || BigIsNegative(t->u.integer))
    return false;
  *value = BigMagnitude(t->u.integer)[0];
  return true;
}

// op(n) of an integer n > 1 by its prime factors.
CasNode* LogOfInteger(std::uint8_t op, CasNode* n) {
  // The factorisation comes as pairs (p, k): 12 gives (2, 2) and (3, 1), and so 2·ln(2) + ln(3).
  CasNode* pairs = CasFactorBySmallPrimes(CasTakeBigInt(n));
  std::vector<CasNode*> list = pairs->u.links.first == nullptr ? std::vector<CasNode*>{} : TakeComplexOperands(pairs);
  if (list.empty()) {
    // With operands present, TakeComplexOperands has already used up the list node; just the empty
    // list is still to be freed.
    if (pairs->u.links.first == nullptr) CasFreeTree(pairs);
    return CasNewZero();
  }
  std::vector<CasNode*> bases;
  std::vector<CasNode*> powers;
  for (CasNode* pair : list) {
    CasNode* p = nullptr;
    CasNode* k = nullptr;
    CasSplitBinary(pair, &p, &k);
    bases.push_back(p);
    powers.push_back(k);
  }
  // CasEvalLog divides tens out before it gets here, but the numerator and denominator of a
  // fraction arrive whole. For log(10/3) the numerator gives (2, 1) and (5, 1), which join to (10,
  // 1) and so to 1, leaving 1 - log(3).
  if (op == kOpLog) {
    // A 2 and a 5 with the same exponent make a 10.
    for (std::size_t i = 0; i < bases.size(); ++i) {
      unsigned b = 0;
      // A null base marks a slot already joined into a 10.
      if (bases[i] == nullptr || !SmallValue(bases[i], &b) || (b != 2 && b != 5)) continue;
      for (std::size_t j = i + 1; j < bases.size(); ++j) {
        unsigned c = 0;
        if (bases[j] == nullptr || !SmallValue(bases[j], &c) || c != (b == 2 ? 5u : 2u)) continue;
        // Different exponents would leave a 2 or a 5 over, so such a pair stays as it is.
        if (CasNumberCompare(powers[i], powers[j]) != 0) continue;
        CasFreeTree(bases[i]);
        // The exponent of slot i serves the new 10; slot j is emptied and marked null for the loop
        // that builds the terms.
        bases[i] = CasNewTen();
        CasFreeTree(bases[j]);
        CasFreeTree(powers[j]);
        bases[j] = nullptr;
        powers[j] = nullptr;
        break;
      }
    }
  }
  std::vector<CasNode*> terms;
  for (std::size_t i = 0; i < bases.size(); ++i)
    if (bases[i] != nullptr) terms.push_back(LogOfPrimePower(op, bases[i], powers[i]));
  // A single term needs no sum around it. The product was built raw, so it is simplified before it
  // leaves.
  if (terms.size() == 1) {
    CasNode* only = terms[0];
    if (only->opcode == kOpProduct) return CasSimplifyProduct(only);
    return only;
  }
  // The terms must be in simplified form before CasSimplifySum combines them.
  for (CasNode*& term : terms)
    if (term->opcode == kOpProduct) term = CasSimplifyProduct(term);
  return CasSimplifySum(NodeOver(kOpSum, terms));
}

// L(f) through the handler.
CasNode* L(std::uint8_t op, CasNode* x) { return CasMakeUnary(op, x); }

// The logarithm of -1: iπ for ln, iπ/ln(10) for log. ln(10) is built without evaluation, since the
// handler would break it up into ln(2) + ln(5).
CasNode* IPiTerm(std::uint8_t op) {
  CasNode* iPi = CasMakeProduct(CasNewImagUnit(), CasNewPi());
  if (op == kOpLn) return iPi;
  return CasMakeQuotient(iPi, CasNewUnary(kOpLn, CasNewTen()));
}

// Moves factors that may leave the logarithm into logs and puts 1 or -1 in their place; what is
// left becomes the operand of one last logarithm. For ln(6·x) with x undecided, 6 gives ln(2) +
// ln(3), the rest is x, and the result is ln(2) + ln(3) + ln(x).
CasNode* LogOfProduct(CasNode* node, std::uint8_t op) {
  CasNode* product = node->u.links.first;
  // This takes the product apart, so the operand link of node is not valid again until rest is
  // stored in it.
  std::vector<CasNode*> factors = TakeComplexOperands(product);
  CasNode* logs = nullptr;
  for (CasNode*& f : factors) {
    // ln(a·z) = ln(a) + ln(z) holds for a positive a and whatever z, because a adds nothing to the
    // angle. Two factors of unknown sign could exceed a half turn together, so they stay inside.
    if (IsPositive(f) || LnExpIsOpOf(f, kOpAbs)) {
      CasNode* l = L(op, f);
      logs = logs == nullptr ? l : CasMakeSum(logs, l);
      f = CasNewOne();
    } else if (CasIsRationalNumber(f) && CasNumberIsNegative(f) && !CasIsMinusOne(f)) {
      CasNode* l = L(op, CasNumberNegate(f));
      logs = logs == nullptr ? l : CasMakeSum(logs, l);
      f = CasNewMinusOne();
    } else if (f->opcode == kOpComplex && f->count == 2) {
      // A common factor of the parts comes out: ln(2 + 2i) = ln 2 + ln(1 + i).
      int sign = 0;
      // The absolute value keeps the factor positive, as the split requires.
      CasNode* g = CasNumberAbsSign(CasGcdOfValues(CasCopyTree(f->u.links.first), CasCopyTree(f->u.links.cells->operand)), &sign);
      // Dividing by 1 would change nothing and dividing by 0 is impossible, so the factor stays
      // whole.
      if (CasIsOne(g) || CasIsZero(g)) {
        CasFreeTree(g);
        continue;
      }
      // The quotient gets a copy because g itself goes into the logarithm below.
      f = CasMakeQuotient(f, CasCopyTree(g));
      CasNode* l = L(op, g);
      logs = logs == nullptr ? l : CasMakeSum(logs, l);
    }
  }
  CasNode* rest = factors.size() == 1 ? factors[0] : NodeOver(kOpProduct, factors);
  // Nothing came out, so the node is put back together and returned without another dispatch,
  // which would lead here again.
  if (logs == nullptr) {
    node->u.links.first = rest;
    return node;
  }
  // Frees the ln or log node alone; its product has already been taken apart.
  CasFree(node);
  // Evaluation folds the 1 and -1 placeholders: an even number of -1 leaves 1 and no extra term,
  // an odd number leaves -1 and adds the iπ term.
  CasNode* r = CasDispatch(rest);
  if (CasIsOne(r)) {
    CasFreeTree(r);
    return CasDispatch(logs);
  }
  if (CasIsMinusOne(r)) {
    CasFreeTree(r);
    return CasDispatch(CasNewBinary(kOpSum, logs, IPiTerm(op)));
  }
  // A complex number has a value of its own and goes through the handler. Another rest is wrapped
  // as it stands, since its factors have just been tried.
  CasNode* last = r->opcode == kOpComplex ? L(op, r) : CasNewUnary(op, r);
  return CasDispatch(CasNewBinary(kOpSum, logs, last));
}

}  // namespace

// L(b^w) for a rational b and a complex constant w = u + v i of rational
// parts (a power the number arithmetic keeps exact): ln|b^w| plus i
// arg(b^w), over ln 10 for log. ln|b^w| is u ln b, or u ln(-b) - pi v for
// a negative b; arg takes the whole turns off exactly, so log(10^(3i)) is
// (3 - 2 pi/ln 10) i, not 3i. Null where arg stays.
CasNode* CasLogOfRationalComplexPower(const CasNode* x, std::uint8_t op) {
  if (x == nullptr || x->opcode != kOpPower || x->count != 2) return nullptr;
  const CasNode* b = x->u.links.first;
  const CasNode* w = x->u.links.cells->operand;
  // Decimals are not accepted, as the result is meant to be exact.
  const auto rational = [](const CasNode* n) { return n->opcode == kOpInteger || n->opcode == kOpFraction; };
  // Zero is excluded because ln|b| has no finite value there.
  if (!ComplexMode() || !rational(b) || CasIsZero(b) || w->opcode != kOpComplex || w->count != 2 ||
      !rational(w->u.links.first) || !rational(w->u.links.cells->operand))
    return nullptr;
  const bool negative = CasNumberIsNegative(b) != 0;
  CasNode* angle = nullptr;
  {
    // The angle becomes the imaginary part of a logarithm, which is in radians even when the angle
    // mode is degrees.
    cas::ModeScope radians;
    radians.AngleMode(1);
    angle = CasMakeUnary(kOpArg, CasCopyTree(x));
  }
  // An arg left over means the turns could not be counted, and a decimal would spoil the exact
  // result; both give up.
  if (CasTreeHasOpcode(angle, kOpArg) != 0 || CasTreeHasOpcode(angle, kOpReal) != 0) {
    CasFreeTree(angle);
    return nullptr;
  }
  const auto overLnTen = [op](CasNode* t) {
    return op == kOpLog ? CasMakeQuotient(t, CasNewUnary(kOpLn, CasNewTen())) : t;
  };
  // L already gives the logarithm in the wanted base, so this term is not divided by ln(10); the π
  // and angle terms are.
  CasNode* size = CasMakeProduct(CasCopyTree(w->u.links.first),
                                 L(op, negative ? CasNumberNegate(CasCopyTree(b)) : CasCopyTree(b)));
  if (negative) {
    // A negative b has the logarithm ln|b| + iπ, and (u + vi)·iπ has the real part -π·v. For
    // (-2)^(1 + i) the size is ln(2) - π, and the angle π + ln(2) lies past π, so arg gives ln(2)
    // - π for it as well.
    CasNode* damping = CasMakeProduct(CasMultiplyExpand(CasNewMinusOne(), CasCopyTree(w->u.links.cells->operand)),
                                      CasNewPi());
    size = CasMakeSum(size, overLnTen(damping));
  }
  return CasMakeSum(size, overLnTen(CasMakeProduct(CasNewImagUnit(), angle)));
}

// No exp node is left behind: the power rules handle e^x from here on.
CasNode* CasEvalExp(CasNode* node) {
  if (node == nullptr || node->opcode != kOpExp || node->count != 1) CasRaiseError(kCasErrInternal);
  return CasMakePower(CasNewE(), CasUnwrap(node));
}

// Returns the node itself when no rule applies, so the caller must not expect a changed tree. ln
// and log share it, and op must match the opcode of the node.
CasNode* CasLogExactRules(CasNode* node, std::uint8_t op) {
  if (node == nullptr || node->opcode != op || node->count != 1) CasRaiseError(kCasErrInternal);
  CasNode* x = node->u.links.first;
  switch (x->opcode) {
    case kOpInteger: {
      // Negative numbers are left to the callers, which know whether an iπ term or an error is
      // due.
      if (CasNumberIsNegative(x)) return node;
      if (CasIsZero(x)) {
        CasFreeTree(node);
        return CasNewMinusInfinity();
      }
      // LogOfInteger expects n > 1, so 0 and 1 are settled before it is called.
      if (CasIsOne(x)) {
        CasFreeTree(node);
        return CasNewZero();
      }
      return LogOfInteger(op, CasUnwrap(node));
    }
    case kOpFraction: {
      if (CasNumberIsNegative(x)) return node;
      BigInt* numerator = nullptr;
      BigInt* denominator = nullptr;
      // The node is used up here, and the two big integers pass into the new leaves.
      CasSplitFraction(CasUnwrap(node), &numerator, &denominator);
      CasNode* top = CasNewIntegerLeaf(numerator);
      CasNode* bottom = CasNewIntegerLeaf(denominator);
      // ln(3/4) becomes ln(3) - 2·ln(2). A numerator of 1 contributes 0 and skips the factoring;
      // the denominator goes to the factoring directly.
      CasNode* a = CasIsOne(top) ? (CasFreeTree(top), CasNewZero()) : LogOfInteger(op, top);
      CasNode* b = LogOfInteger(op, bottom);
      return CasMakeSum(a, CasMultiplyExpand(CasNewMinusOne(), b));
    }
    case kOpProduct:
      return LogOfProduct(node, op);
    case kOpPower: {
      if (x->count != 2) return node;
      CasNode* b = x->u.links.first;
      CasNode* e = x->u.links.cells->operand;
      // A known sign shows that the exponent is real. With a non-real exponent, e·ln(b) could
      // carry whole turns that the logarithm of the power does not have.
      const int eSign = CasCompareWithZero(e);
      const bool eDecided = eSign != kCasSignUnknown;
      const bool baseOk = IsPositive(b) || LnExpIsOpOf(b, kOpAbs);
      // In Real mode b^(p/q) with p even is real for a negative b too, where
      // ln(b) is not: ln((-x)^(2/3)) has a value at x = 2, 2*ln(-x)/3 none.
      // A real exponent may stand for such a fraction (2/3 shown in
      // decimals), so there it stays too. Real mode is the setting, also
      // while a step allows non-real values for a while (the solver's
      // factoring): the form must not change under it.
      const bool realEvenPower =
          RealSetting() && (e->opcode == kOpReal || (e->opcode == kOpFraction && !IsOddNumerator(e)));
      // With an exponent no larger than 1 in size, e·arg(b) stays within a half turn, so the
      // exponent may come out even for a base of unknown sign: ln(x^(1/3)) = ln(x)/3. ln(x^3) has
      // no such bound and stays.
      const bool smallFraction =
          (e->opcode == kOpFraction || e->opcode == kOpReal) && CasNumberAbsAboveOne(e) == 0 && !realEvenPower;
      if ((baseOk && (eDecided || !ComplexMode() || LnExpIsOpOf(e, kOpAbs))) || smallFraction) {
        CasNode* power = CasUnwrap(node);
        CasNode* base = nullptr;
        CasNode* exponent = nullptr;
        CasSplitBinary(power, &base, &exponent);
        return CasMakeProduct(exponent, L(op, base));
      }
      // Tried after the plain rule has failed, for a complex exponent whose turns can be taken off
      // exactly.
      if (CasNode* value = CasLogOfRationalComplexPower(x, op)) {
        CasFreeTree(node);
        return value;
      }
      return node;
    }
    default:
      return node;
  }
}

// The order of the tests matters: the guard may replace the node, so x is read after it, and the
// special forms and negative values are settled before the general rules, which leave negative
// numbers alone.
CasNode* CasEvalLn(CasNode* node) {
  if (node == nullptr || node->opcode != kOpLn || node->count != 1) CasRaiseError(kCasErrInternal);
  if (node->u.links.first->opcode == kOpMatrix) return CasMatrixFunction(node);
  if (CasCheckUnaryArgEqNe(&node)) return node;
  CasNode* x = node->u.links.first;
  if (x->opcode == kOpInfinity) {
    CasFreeTree(node);
    return CasNewPlusInfinity();
  }
  if (x->opcode == kOpE) {
    CasFreeTree(node);
    return CasNewOne();
  }
  // ln(e^y) = y holds for the principal power alone; another y could differ from the logarithm by
  // whole turns.
  if (CasIsPrincipalExpPower(x)) return ExponentOf(CasUnwrap(node));
  if (CasIsNegativeConstantMultiple(x)) {
    if (!ComplexMode()) return CasReplaceByError(node, kCasErrNonReal);
    // The sign moves into the iπ term: ln(-2) = ln(2) + iπ.
    CasNode* positive = CasNegateConstantMultiple(CasUnwrap(node));
    return CasMakeSum(L(kOpLn, positive), IPiTerm(kOpLn));
  }
  // Has to come before the exact rules, which would turn the fraction into the difference of two
  // nearly equal logarithms. The flag is false for ln and true for log.
  if (CasNode* value = CasDecimalLogOfFractionNearOne(x, false)) {
    CasFreeTree(node);
    return value;
  }
  // In Real mode just a value known to be negative is an error; one of unknown sign goes on and
  // may stay as ln(x).
  if (CasCompareWithZero(x) != kCasSignNegative || ComplexMode()) {
    if (x->opcode == kOpReal) return CasLnOfRealNumber(CasUnwrap(node));
    if (IsComplexValue(x)) return CasComplexFormToSum(CasComplexLn(node));
    return CasLogExactRules(node, kOpLn);
  }
  return CasReplaceByError(node, kCasErrNonReal);
}

CasNode* CasEvalLog(CasNode* node) {
  if (node == nullptr || node->opcode != kOpLog || node->count < 1 || node->count > 2) CasRaiseError(kCasErrInternal);
  // The base is the first operand. Base 10 goes back to the one-operand form; another base gives
  // ln(x)/ln(b), so log of 8 to base 2 is 3·ln(2)/ln(2).
  if (node->count == 2) {
    CasNode* b = nullptr;
    CasNode* x = nullptr;
    CasSplitBinary(node, &b, &x);
    if (CasIsSmallInt(b, 10)) {
      CasFreeTree(b);
      return L(kOpLog, x);
    }
    return CasMakeQuotient(L(kOpLn, x), L(kOpLn, b));
  }
  if (node->u.links.first->opcode == kOpMatrix) return CasMatrixFunction(node);
  if (CasCheckUnaryArgEqNe(&node)) return node;
  CasNode* x = node->u.links.first;
  if (x->opcode == kOpInfinity) {
    CasFreeTree(node);
    return CasNewPlusInfinity();
  }
  // Must come before the division by ten below: 0 leaves the remainder 0 each time and would
  // recurse without end.
  if (x->opcode == kOpInteger && CasIsZero(x)) {
    CasFreeTree(node);
    return CasNewMinusInfinity();
  }
  if (x->opcode == kOpE) {
    CasFreeTree(node);
    // log(e) = 1/ln(10), with ln(10) kept whole.
    return CasMakePower(CasNewUnary(kOpLn, CasNewTen()), CasNewMinusOne());
  }
  // Each trailing zero adds 1 and goes round through the handler: log(200) = 1 + log(20) = 2 +
  // log(2).
  if (x->opcode == kOpInteger) {
    std::uint8_t remainder = 0;
    // The division works on a copy, because the node is still needed when the remainder is not 0.
    BigInt* copy = BigCopy(x->u.integer);
    BigInt* quotient = BigDivModByte(copy, 10, &remainder);
    if (remainder == 0) {
      CasFreeTree(node);
      return CasMakeSum(CasNewOne(), L(kOpLog, CasNewIntegerLeaf(quotient)));
    }
    BigFree(quotient);
  }
  if (CasIsPrincipalTenPower(x)) return ExponentOf(CasUnwrap(node));
  if (CasNode* value = CasDecimalLogOfFractionNearOne(x, true)) {
    CasFreeTree(node);
    return value;
  }
  if (x->opcode == kOpReal) return CasLogOfRealNumber(CasUnwrap(node));
  if (IsComplexValue(x)) return CasComplexFormToSum(CasComplexLog(node));
  if (CasIsNegativeConstantMultiple(x)) {
    if (!ComplexMode()) return CasReplaceByError(node, kCasErrNonReal);
    CasNode* positive = CasNegateConstantMultiple(CasUnwrap(node));
    return CasMakeSum(L(kOpLog, positive), IPiTerm(kOpLog));
  }
  if (CasCompareWithZero(x) != kCasSignNegative) return CasLogExactRules(node, kOpLog);
  if (!ComplexMode()) return CasReplaceByError(node, kCasErrNonReal);
  // The value is known to be negative but is not a constant multiple that could be negated
  // directly, so it is multiplied by -1 and the sign goes into the iπ term.
  CasNode* positive = CasMultiplyExpand(CasNewMinusOne(), CasUnwrap(node));
  return CasMakeSum(L(kOpLog, positive), IPiTerm(kOpLog));
}

namespace {

// common selects log over ln. Takes over x, which may come back as the result with its value
// overwritten; an error node passes straight through.
CasNode* LogOfReal(CasNode* x, bool common) {
  if (x == nullptr) CasRaiseError(kCasErrInternal);
  if (x->opcode == kOpError) return x;
  if (x->opcode != kOpReal) CasRaiseError(kCasErrInternal);
  const BcdReal value = x->u.real;
  CasNode* result = nullptr;
  // The decimal closest to e gives an exact 1 for ln instead of a rounded value near it; log gives
  // 1/ln(10).
  if (CasRealEqual(value, CasRealE())) {
    CasFreeTree(x);
    if (!common) return CasNewOne();
    CasErrorCode e1 = kCasOk;
    CasErrorCode e2 = kCasOk;
    const BcdReal lnTen = CasRealLn(CasRealTen(), &e1);
    const BcdReal inverse = CasRealDiv(CasRealOne(), lnTen, &e2);
    if (e1 != kCasOk) return CasNewErrorNode(e1);
    if (e2 != kCasOk) return CasNewErrorNode(e2);
    return CasNewRealLeaf(inverse);
  }
  if (CasRealIsZero(value)) {
    CasFreeTree(x);
    return CasNewMinusInfinity();
  }
  // The complex routine comes back to LogOfReal with the modulus, which is not negative, so the
  // two do not call each other again.
  if (CasRealLess(value, CasRealZero())) {
    if (!ComplexMode()) return CasReplaceByError(x, kCasErrNonReal);
    result = common ? CasComplexLogNumber(x) : CasComplexLnNumber(x);
  } else {
    CasErrorCode error = kCasOk;
    const BcdReal log = common ? CasRealLog10(value, &error) : CasRealLn(value, &error);
    if (error != kCasOk) return CasReplaceByError(x, error);
    x->u.real = log;
    result = x;
  }
  if (result->opcode != kOpReal && result->opcode != kOpComplex && result->opcode != kOpError)
    CasRaiseError(kCasErrInternal);
  return result;
}

// ln|z| as ln L + ln1p(r^2)/2 (L the larger part, r the ratio of the
// parts): the log of the modulus rounded to 13 digits loses everything
// below the 13th digit of |z|, all of ln|z| when |z| is near 1. Null when
// the kernel fails, so that the modulus path reports the error.
CasNode* LnOfModulus(const BcdReal& x, const BcdReal& y) {
  // w is overwritten with the logarithm, so its real part then holds ln|z|. Both the returned
  // status and the stored value are checked.
  BcdComplex w{x, y};
  if (BcdComplexLn(w, 1, 0) != 0 || CasRealStatusToError(w.re) != kCasOk) return nullptr;
  return CasNewRealLeaf(w.re);
}

// (log|z|, arg z / scale) of a number.
CasNode* ComplexLogOfNumber(CasNode* z, bool common) {
  // Accepts real numbers as well, with the imaginary part taken as 0; this is how LogOfReal
  // handles a negative decimal.
  if (z == nullptr) CasRaiseError(kCasErrInternal);
  if (z->opcode == kOpError) return z;
  if (!CasIsNumber(z)) CasRaiseError(kCasErrInternal);
  // A complex node with two zero parts is not relied on to pass CasIsZero, so its parts are tested
  // too.
  if (CasIsZero(z) || (z->opcode == kOpComplex && CasIsZero(z->u.links.first) && CasIsZero(z->u.links.cells->operand))) {
    CasFreeTree(z);
    return CasNewMinusInfinity();
  }
  // The modulus and the angle of the point, both computed on the decimal
  // values of the parts: the scaled modulus keeps the squares of parts far
  // apart in size (4416.19 and 4.2E-150) inside the range.
  CasErrorCode e1 = kCasOk;
  CasErrorCode e2 = kCasOk;
  BcdReal x = DecimalOf(z->opcode == kOpComplex ? z->u.links.first : z, &e1);
  BcdReal y = z->opcode == kOpComplex ? DecimalOf(z->u.links.cells->operand, &e2) : CasRealZero();
  CasFreeTree(z);
  if (e1 != kCasOk || e2 != kCasOk) return CasNewErrorNode(e1 != kCasOk ? e1 : e2);
  // Only ln of a point off the real axis takes the more exact path. On the axis the modulus is |x|
  // and loses no digits.
  CasNode* re = common || CasRealIsZero(y) ? nullptr : LnOfModulus(x, y);
  if (re == nullptr) {
    // point is a copy, because x and y are still needed for the angle; BcdComplexAbs leaves the
    // modulus in its real part.
    BcdComplex point{x, y};
    BcdComplexAbs(point);
    const CasErrorCode modulusError = CasRealStatusToError(point.re);
    if (modulusError != kCasOk) return CasNewErrorNode(modulusError);
    re = LogOfReal(CasNewRealLeaf(point.re), common);
  }
  if (re->opcode == kOpError) return re;
  // Overwrites x with the angle, so x no longer holds the real part from here on, and the error
  // check reads the angle.
  const BcdStatus status = BcdArg(x, y, 1);
  const CasErrorCode angleError = CasRealStatusToError(x);
  if (status != 0 || angleError != kCasOk) {
    CasFreeTree(re);
    return CasNewErrorNode(angleError != kCasOk ? angleError : static_cast<CasErrorCode>(kCasErrDomain));
  }
  CasNode* angle = CasNewRealLeaf(x);
  // The modulus already has its log to base 10, so here the angle alone is divided by ln(10): for
  // -1 it is π/ln(10), about 1.364.
  if (common) {
    CasErrorCode e = kCasOk;
    const BcdReal lnTen = CasRealLn(CasRealTen(), &e);
    if (e != kCasOk) {
      CasFreeTree(re);
      return CasReplaceByError(angle, e);
    }
    angle = CasApproximate(CasMakeQuotient(angle, CasNewRealLeaf(lnTen)));
  }
  CasNode* result = CasMakeComplexForm(re, angle);
  // Both parts come from plain numbers, so the form may be marked constant.
  result->flags |= kCasFlagConstant;
  return result;
}

}  // namespace

CasNode* CasLnOfRealNumber(CasNode* x) { return LogOfReal(x, false); }
CasNode* CasLogOfRealNumber(CasNode* x) { return LogOfReal(x, true); }
CasNode* CasComplexLnNumber(CasNode* z) { return ComplexLogOfNumber(z, false); }
CasNode* CasComplexLogNumber(CasNode* z) { return ComplexLogOfNumber(z, true); }

// Gives e^z as a complex leaf pair, or as a single real when the imaginary part vanishes on the
// stepwise path below. Takes over z.
CasNode* CasComplexExpNumber(CasNode* z) {
  if (z == nullptr) CasRaiseError(kCasErrInternal);
  if (z->opcode == kOpError) return z;
  if (z->opcode == kOpReal) return CasMakePower(CasNewE(), z);
  if (z->opcode != kOpComplex || z->count != 2) CasRaiseError(kCasErrInternal);
  // In one step where its parts allow: e^a cos b and e^a sin b each
  // rounded three times were off in the 13th digit.
  BcdComplex value{};
  if (CasDecimalComplexFunction(CasComplexFunction::kExp, z, &value)) {
    CasFreeTree(z);
    // A part too small for the number range is flushed before it goes into a leaf.
    return CasNewBinaryConst(kOpComplex, CasNewRealLeaf(CasRealFlushUnderflow(value.re)),
                             CasNewRealLeaf(CasRealFlushUnderflow(value.im)));
  }
  // Stepwise path for what the one-step function declines: e^a·cos(b) and e^a·sin(b), with b in
  // radians.
  CasErrorCode e1 = kCasOk;
  CasErrorCode e2 = kCasOk;
  const BcdReal a = DecimalOf(z->u.links.first, &e1);
  const BcdReal b = DecimalOf(z->u.links.cells->operand, &e2);
  if (e1 != kCasOk) return CasReplaceByError(z, e1);
  if (e2 != kCasOk) return CasReplaceByError(z, e2);
  CasFreeTree(z);
  // Slots 0 to 2 belong to the exponential, sine and cosine, slots 3 and 4 to the two products, so
  // the loop below checks just the first three.
  CasErrorCode codes[5] = {};
  const BcdReal scale = CasRealExp(a, &codes[0]);
  const BcdReal sine = CasRealSin(b, &codes[1]);
  const BcdReal cosine = CasRealCos(b, &codes[2]);
  for (int k = 0; k < 3; ++k)
    if (codes[k] != kCasOk) return CasNewErrorNode(codes[k]);
  BcdReal re = CasRealZero();
  // A cosine this small counts as zero, so that its rounding residue is not scaled up by e^a into
  // a false real part.
  if (!CasRealIsTiny18(cosine)) {
    re = CasRealMul(scale, cosine, &codes[3]);
    if (codes[3] != kCasOk) return CasNewErrorNode(codes[3]);
  }
  if (CasRealIsTiny18(sine)) return CasNewRealLeaf(re);
  const BcdReal im = CasRealMul(scale, sine, &codes[4]);
  if (codes[4] != kCasOk) return CasNewErrorNode(codes[4]);
  // The product can still come out as zero after the sine has passed its test; a real leaf is
  // returned then, not a complex number with a zero part.
  if (CasRealIsZero(im)) return CasNewRealLeaf(re);
  return CasNewBinaryConst(kOpComplex, CasNewRealLeaf(re), CasNewRealLeaf(im));
}
