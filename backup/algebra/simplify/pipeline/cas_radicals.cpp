/*
 * Rewrites fractional powers of two-term sums in which a root sits inside a root, such as
 * (3+2*2^(1/2))^(1/2) into 2^(1/2)+1. The pass goes bottom-up: it moves a rational denominator of
 * the base outside the root, tries the square-root denesting and then the odd-root one on what is
 * left, and puts the denominator and the exponent's numerator back. Square roots are split by an
 * exact formula, while odd roots are guessed from decimal values and accepted only after an exact
 * expansion. Each public routine takes over its tree and returns it or a replacement. New powers
 * and sums are built raw and marked, so their shape holds until CasReevaluateMarked is run on the
 * result.
 */
#include "backup/algebra/simplify/pipeline/cas_radicals.h"

#include <vector>

#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_power.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/canonical/cas_canonical_util.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/factor/cas_factor_commands.h"
#include "backup/algebra/simplify/pipeline/cas_pipeline_util.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

using cas::canon::SecondOf;
using cas::canon::SmallIntegerValue;

namespace {

bool IsPower(const CasNode* t) { return t != nullptr && t->opcode == kOpPower && t->count == 2; }
bool IsTwoTermSum(const CasNode* t) { return t != nullptr && t->opcode == kOpSum && t->count == 2; }
bool IsFraction(const CasNode* t) { return t != nullptr && t->opcode == kOpFraction; }
bool IsInteger(const CasNode* t) { return t != nullptr && t->opcode == kOpInteger; }
bool IsComplex(const CasNode* t) { return t != nullptr && t->opcode == kOpComplex; }
const CasNode* Num(const CasNode* f) { return f->u.links.first; }
const CasNode* Den(const CasNode* f) { return SecondOf(f); }

// The mark is what a later CasReevaluateMarked looks for. Until then a raw power keeps even an
// exponent of 1, and CasDenestSquareRoot reads that exponent as its sign of success.
CasNode* Marked(CasNode* node) {
  node->flags |= kCasFlagReevaluate;
  CasUpdateConstFlag(node);
  return node;
}
CasNode* RawPower(CasNode* base, CasNode* exponent) { return Marked(CasNewPowerNode(base, exponent)); }
CasNode* RawSum(CasNode* a, CasNode* b) { return Marked(CasNewBinary(kOpSum, a, b)); }
// Narrows to 32 bits, so v has to be within that range.
CasNode* Int(long long v) { return CasNewIntegerFromInt(static_cast<std::int32_t>(v)); }

bool LedByFraction(const CasNode* t) {
  return IsFraction(t) || (t->opcode == kOpProduct && t->count >= 1 && IsFraction(t->u.links.first));
}

// x^2 as an integer leaf, or null.
CasNode* IntegerSquare(const CasNode* x) {
  // Tests for a term that is a whole number or the square root of one: 2*2^(1/2) gives 8, while
  // (1/2)*2^(1/2) gives 1/2 and so null. The caller owns the leaf.
  CasNode* sq = CasMakePower(CasCopyTree(x), CasNewTwo());
  if (IsInteger(sq)) return sq;
  CasFreeTree(sq);
  return nullptr;
}

// The sign of the numeric value: -1, 0, 1, or 2 when not a real number.
int NumericSign(const CasNode* x) {
  // Read off a decimal approximation, so a sum such as 1-2^(1/2) has a sign too, though it is no
  // number leaf.
  CasNode* value = CasApproximate(CasCopyTree(x));
  const int sign = CasIsRealNumber(value) ? CasNumberSign(value) : 2;
  CasFreeTree(value);
  return sign;
}

// The prime powers of D's held factorisation: (p, e) pairs, or false when
// the form is none the radical pass reads.
bool HeldPrimePowers(const CasNode* held, std::vector<std::pair<const CasNode*, long long>>* out) {
  // The pairs borrow their primes from held, which must therefore outlive out. After a false
  // answer out may already hold some pairs and is not to be used.
  if (IsInteger(held)) {
    out->push_back({held, 1});
    return true;
  }
  if (held->opcode == kOpInertFixed && held->count == 1 && IsPower(held->u.links.first)) {
    const CasNode* power = held->u.links.first;
    long long e = 0;
    if (!IsInteger(power->u.links.first) || !SmallIntegerValue(SecondOf(power), &e) || e < 1) return false;
    out->push_back({power->u.links.first, e});
    return true;
  }
  if (held->opcode == kOpInertTimes) {
    for (const CasNode* f : cas::OperandsOf(held))
      if (f->opcode == kOpInertTimes || !HeldPrimePowers(f, out)) return false;
    return true;
  }
  return false;
}

}  // namespace

CasNode* CasDenestSquareRoot(CasNode* p) {
  cas::RecursionGuard guard;
  // Only an even denominator has a square root to take out. Each round doubles the exponent, 1/4
  // to 1/2 to 1, so the loop ends at an odd denominator at the latest.
  while (IsPower(p) && IsFraction(SecondOf(p)) && !cas::canon::IsOddInteger(Den(SecondOf(p))) &&
         IsTwoTermSum(p->u.links.first)) {
    const CasNode* base = p->u.links.first;
    const CasNode* e = SecondOf(p);
    const CasNode* a = base->u.links.first;
    const CasNode* t = SecondOf(base);
    if (!IsInteger(a)) break;
    if (t->opcode == kOpProduct && t->count >= 1 && !IsComplex(t->u.links.first)) {
      CasNode* t2 = IntegerSquare(t);
      if (t2 == nullptr) break;
      CasNode* a2 = CasMakePower(CasCopyTree(a), CasNewTwo());
      // The split stays simple only if a^2-t^2 is a perfect square. For 3+2*2^(1/2) it is 9-8 = 1,
      // so s = 1, b = 2^(1/2) and c = 1.
      CasNode* s = CasNumberPower(CasMakeDifference(a2, t2), CasNewHalf());
      if (!IsInteger(s)) {
        CasFreeTree(s);
        break;
      }
      // b = ((a+s)/2)^(1/2), c = ((a-s)/2)^(1/2) with s >= 0. For a >= 0
      // both are real and b >= c: the root is b+c or b-c by the sign of t.
      // For a < 0 both are imaginary with |c| >= |b|: a+t's principal root
      // has a non-negative imaginary part, so it is c-b for t > 0 and b+c
      // for t < 0.
      const int g = NumericSign(t);
      // With a = -3 and t = 2*2^(1/2), s is 1, b is i and c is i*2^(1/2); t > 0 picks c-b =
      // i*(2^(1/2)-1), whose square is -3+2*2^(1/2).
      const bool negativeA = CasNumberSign(a) < 0;
      CasNode* b = CasMakePower(CasFractionOf(CasMakeSum(CasCopyTree(a), CasCopyTree(s)), CasNewTwo()), CasNewHalf());
      CasNode* c = CasMakePower(CasFractionOf(CasMakeDifference(CasCopyTree(a), s), CasNewTwo()), CasNewHalf());
      if (negativeA && g == 1)
        b = CasMakeProduct(CasNewMinusOne(), b);
      else if (!negativeA && g == -1)
        c = CasMakeProduct(CasNewMinusOne(), c);
      // a, t and e all point into p, so the new exponent is worked out before p is freed.
      CasNode* exponent = CasMakeProduct(CasNewTwo(), CasCopyTree(e));
      CasFreeTree(p);
      p = RawPower(RawSum(b, c), exponent);
      continue;
    }
    if (IsPower(t) && IsInteger(t->u.links.first) && CasIsHalf(SecondOf(t)) && CasIsHalf(e)) {
      // A bare root such as 3^(1/2) is no product, so the branch above passes it by. Four times
      // the base makes it one and is paid back by the factor 1/2: 2+3^(1/2) becomes 8+4*3^(1/2),
      // where s = 4 gives 6^(1/2)+2^(1/2), and half of that is the root.
      CasNode* scaled = CasMakeSum(CasMakeProduct(Int(4), CasCopyTree(a)), CasMakeProduct(Int(4), CasCopyTree(t)));
      CasNode* l = CasDenestSquareRoot(RawPower(scaled, CasNewHalf()));
      // An exponent of 1 shows that the inner call split the root, since it doubled 1/2.
      if (IsPower(l) && CasIsOne(SecondOf(l))) {
        CasFreeTree(p);
        return Marked(CasNewBinary(kOpProduct, l, CasNewHalf()));
      }
      CasFreeTree(l);
    }
    break;
  }
  return p;
}

namespace {

// The real odd root of x as a raw power; a negative radicand gives
// -((-x)^(1/n)).
CasNode* RealOddRoot(CasNode* x, long long n) {
  CasNode* exponent = CasFractionOf(Int(1), Int(n));
  if (NumericSign(x) == -1) return CasMakeProduct(CasNewMinusOne(), RawPower(CasMakeProduct(CasNewMinusOne(), x), exponent));
  return RawPower(x, exponent);
}

// (integer part of the numeric value of v)^(1/2), or null when the value is
// not real.
CasNode* RootOfIntegerPart(CasNode* v) {
  CasNode* value = CasApproximate(v);
  CasNode* root = nullptr;
  if (value->opcode == kOpReal) root = CasMakePower(CasNewIntegerLeaf(BigFromBcd(value->u.real)), CasNewHalf());
  else if (IsInteger(value)) root = CasMakePower(CasCopyTree(value), CasNewHalf());
  CasFreeTree(value);
  return root;
}

// ((x ± y)/2)^2 + 1/10.
CasNode* GuessValue(const CasNode* x, const CasNode* y, bool plus) {
  // If the root is r+s, its conjugate is r-s, so half their sum and half their difference give r
  // and s, whose squares should be integers. The added 1/10 keeps a value like 1.9999999 from
  // losing a whole unit when the integer part is taken.
  CasNode* combined = plus ? CasMakeSum(CasCopyTree(x), CasCopyTree(y)) : CasMakeDifference(CasCopyTree(x), CasCopyTree(y));
  CasNode* half = CasMakeQuotient(combined, CasNewTwo());
  return CasMakeSum(CasMakePower(half, CasNewTwo()), CasNewFraction(1, 10));
}

}  // namespace

CasNode* CasDenestOddRoot(CasNode* p) {
  if (!IsPower(p) || !IsFraction(SecondOf(p)) || !IsTwoTermSum(p->u.links.first)) return p;
  const CasNode* base = p->u.links.first;
  const CasNode* a = base->u.links.first;
  const CasNode* t = SecondOf(base);
  if (IsComplex(a) || (a->opcode == kOpProduct && a->count >= 1 && IsComplex(a->u.links.first))) return p;
  if (t->opcode != kOpProduct || t->count < 1 || IsComplex(t->u.links.first)) return p;
  CasNode* a2 = IntegerSquare(a);
  CasNode* t2 = IntegerSquare(t);
  const bool squares = a2 != nullptr && t2 != nullptr;
  CasFreeTree(a2);
  CasFreeTree(t2);
  if (!squares) return p;
  long long k = 0;
  long long n = 0;
  if (!SmallIntegerValue(Num(SecondOf(p)), &k) || !SmallIntegerValue(Den(SecondOf(p)), &n)) return p;
  if (n == 0) CasRaiseError(kCasErrInternal);
  long long twos = 1;
  long long odd = n < 0 ? -n : n;
  // Splits n into twos*odd; only the odd root is denested here, and a power of two alone is left
  // to CasDenestSquareRoot.
  while (odd % 2 == 0) {
    odd /= 2;
    twos *= 2;
  }
  if (odd == 1) return p;
  const int sa = NumericSign(a);
  const int st = NumericSign(t);
  const int sb = NumericSign(base);
  CasNode* r = nullptr;
  CasNode* s = nullptr;
  {
    // The guesses are real numbers whatever the user's mode.
    cas::ModeScope scope;
    scope.ComplexMode(1).ComplexAllowed(0);
    CasNode* rootA = RealOddRoot(CasCopyTree(base), odd);
    CasNode* rootE = RealOddRoot(CasMakeDifference(CasCopyTree(a), CasCopyTree(t)), odd);
    // For 7+5*2^(1/2) and n = 3 the roots are about 2.41421 and -0.41421: the guesses 1.1 and 2.1
    // give r = 1 and s = 2^(1/2).
    r = RootOfIntegerPart(GuessValue(rootA, rootE, true));
    if (r != nullptr) s = RootOfIntegerPart(GuessValue(rootA, rootE, false));
    CasFreeTree(rootA);
    CasFreeTree(rootE);
  }
  if (r == nullptr || s == nullptr) {
    CasFreeTree(r);
    CasFreeTree(s);
    return p;
  }
  // The guesses are non-negative roots. In an odd power of r+s, r multiplies only positive terms
  // in the part a, as in r*(r^2+3*s^2), and s likewise in t, so r takes the sign of a and s that
  // of t.
  if (sa == -1) r = CasMakeProduct(CasNewMinusOne(), r);
  if (st == -1) s = CasMakeProduct(CasNewMinusOne(), s);
  // The guesses rest on rounded decimals, so only an exact match with the base lets them through.
  CasNode* check = CasExpand(CasMakePower(CasMakeSum(CasCopyTree(r), CasCopyTree(s)), Int(odd)));
  const bool verified = CasTreesEqual(check, base) != 0;
  CasFreeTree(check);
  if (!verified) {
    CasFreeTree(r);
    CasFreeTree(s);
    return p;
  }
  CasNode* w = RawSum(r, s);
  // A negative base has a negative real root. Its sign is turned here so the outer power k/twos
  // acts on a positive number, and the matching power of -1 is multiplied back in below.
  if (sb != 1) w = Marked(CasNewBinary(kOpProduct, CasNewMinusOne(), w));
  CasNode* result = RawPower(w, CasFractionOf(Int(k), Int(twos)));
  if (sb != 1) {
    CasNode* rootOfMinusOne = CasMakePower(CasMakePower(CasNewMinusOne(), CasFractionOf(Int(1), Int(odd))),
                                           CasFractionOf(Int(k), Int(twos)));
    // Must be read before the product takes over the node.
    const bool plain = IsPower(rootOfMinusOne) || IsInteger(rootOfMinusOne);
    result = CasMakeProduct(CasReevaluateMarked(result), rootOfMinusOne);
    if (!plain) result = CasFormToSum(CasComplexExpandTree(result));
  }
  CasFreeTree(p);
  return result;
}

CasNode* CasRadicalPass(CasNode* t) {
  if (!cas::pipeline::PassOperandsFirst(&t, CasRadicalPass)) return t;
  if (!IsPower(t) || !IsFraction(SecondOf(t)) || !IsTwoTermSum(t->u.links.first)) return t;
  cas::RecursionGuard guard;
  const CasNode* base = t->u.links.first;
  long long k = 0;
  long long n = 0;
  if (!SmallIntegerValue(Num(SecondOf(t)), &k) || !SmallIntegerValue(Den(SecondOf(t)), &n) || n <= 0) return t;
  const bool fractions = LedByFraction(base->u.links.first) ||
                         (SecondOf(base)->opcode == kOpProduct && LedByFraction(SecondOf(base)));
  CasNode* numerator = nullptr;
  CasNode* outside = nullptr;  // D', the part taken out of the root
  if (!fractions) {
    numerator = CasCopyTree(base);
  } else {
    CasNode* normal = CasNormalForm(CasCopyTree(base));
    if (normal->opcode != kOpProduct || normal->count != 2 || !CasIsRationalNumber(normal->u.links.first)) {
      CasFreeTree(normal);
      return t;
    }
    CasNode* first = nullptr;
    CasSplitBinary(normal, &first, &numerator);
    // The base is now numerator/d. A negative d hands its sign to the numerator, because only a
    // positive factor may be drawn out of the root.
    CasNode* d = CasNumberPower(first, CasNewMinusOne());
    if (CasNumberIsNegative(d)) {
      d = CasNumberNegate(d);
      numerator = CasMakeProduct(CasNewMinusOne(), numerator);
    }
    // A d that is itself a fraction is not factored; HeldPrimePowers then refuses it and the power
    // is left alone.
    CasNode* held = IsInteger(d) ? CasEvalFactor(CasNewUnary(kOpFactor, d), 0) : d;
    std::vector<std::pair<const CasNode*, long long>> primes;
    if (!HeldPrimePowers(held, &primes)) {
      CasFreeTree(held);
      CasFreeTree(numerator);
      return t;
    }
    outside = CasNewOne();
    for (const auto& [prime, e] : primes) {
      long long q = 1;
      long long raise = 0;
      // Each prime power p^e is filled up to the next multiple of n: the numerator gets the
      // missing factors and D' gets p^q. With n = 2, p^3 needs one more p and gives q = 2; e equal
      // to n needs none and gives q = 1.
      if (e < n) {
        raise = n - e;
      } else if (e > n) {
        const long long rem = e % n;
        q = (e - rem) / n;
        if (rem != 0) {
          raise = n - rem;
          q += 1;
        }
      }
      if (raise != 0) numerator = CasMakeProduct(numerator, CasMakePower(CasCopyTree(prime), Int(raise)));
      outside = CasMakeProduct(outside, CasMakePower(CasCopyTree(prime), Int(q)));
    }
    CasFreeTree(held);
    // Multiplied out again, because both denesting routines accept only a two-term sum as the
    // base.
    numerator = CasExpand(numerator);
  }
  // The root is taken with numerator 1; k is applied at the end, after the division by D', so that
  // it covers both.
  CasNode* radical = RawPower(numerator, CasFractionOf(Int(1), Int(n)));
  CasNode* root = CasDenestOddRoot(CasDenestSquareRoot(radical));
  if (root == radical && outside == nullptr) {
    // Nothing moved and nothing denested: the power stays as it came.
    CasFreeTree(root);
    return t;
  }
  CasFreeTree(t);
  CasNode* result = outside == nullptr ? root : CasMakeQuotient(root, outside);
  if (k != 1) result = RawPower(result, Int(k));
  return CasReevaluateMarked(result);
}
