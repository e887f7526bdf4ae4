/*
 * Rewrites powers, products and absolute values, mainly so that negative powers lose complex and
 * radical bases. The passes work bottom-up: PassOperandsFirst runs the same pass over the
 * operands, then the node's own shape is tested and a node that does not match is handed back. A
 * matching node is consumed, so whatever is still needed from it is split off or copied before it
 * is freed. The splitting passes return raw nodes that are only marked for re-evaluation, while
 * the denominator passes also evaluate the marked result at once. For radicals,
 * CasRadicalDenominatorPass relies on CasReciprocalWithoutRadicals, whose integer 0 means failure.
 */
#include "backup/algebra/simplify/pipeline/cas_rationalise.h"

#include <vector>

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/numbers/cas_power.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_canonical_util.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/elementary/cas_abs_signum.h"
#include "backup/algebra/simplify/elementary/cas_arg.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/pipeline/cas_pipeline_util.h"

using cas::canon::SecondOf;
using cas::pipeline::PassOperandsFirst;

namespace {

// Answers of CasCompareWithZero that prove a strict sign; any other answer is treated here as
// proving nothing.
constexpr int kPositive = 1;
constexpr int kNegative = 2;

// Base and Exponent return borrowed pointers into the power, so callers copy the operand before
// freeing the node.
CasNode* Base(const CasNode* power) { return power->u.links.first; }
CasNode* Exponent(const CasNode* power) { return SecondOf(power); }

// A raw node that the next re-evaluation brings to canonical form.
CasNode* RationaliseMarked(CasNode* node) {
  // Nothing is evaluated here, so the node keeps exactly the shape it was built in until a
  // re-evaluation reaches the flag.
  node->flags |= kCasFlagReevaluate;
  CasUpdateConstFlag(node);
  return node;
}

CasNode* RationaliseRawPower(CasNode* base, CasNode* exponent) { return RationaliseMarked(CasNewPowerNode(base, exponent)); }

// Consumes e; callers pass a copy while the exponent still belongs to a tree.
CasNode* NegatedExponent(CasNode* e) { return CasMakeProduct(CasNewMinusOne(), e); }

CasNode* Square(const CasNode* x) { return CasMakePower(CasCopyTree(x), CasNewTwo()); }

CasNode* AbsOf(CasNode* x) { return CasEvalAbs(CasNewUnary(kOpAbs, x)); }

// The count test is what makes Base and Exponent valid to call afterwards.
bool RationaliseIsPower(const CasNode* t) { return t != nullptr && t->opcode == kOpPower && t->count == 2; }

// |x|^e = |x^e| wherever x^e is defined as |x|^e is. In Complex mode that
// holds for any real e (principal powers); in Real mode (the setting, also
// while a step allows non-real values for a while) only for an integer e or
// a fraction of odd denominator: x^(1/2) has no value at x = -4, where
// |x|^(1/2) is 2. A decimal command shows the fraction as a decimal, which
// Real mode reads as no root: there only an integer e.
bool AbsOfPowerKeepsValue(const CasNode* e) {
  if ((CasComplexAllowed() != 0 && CasGetComplexMode() == 2) || e->opcode == kOpInteger) return true;
  // In Real mode 2/3 passes because 3 is odd: at x = -8 both |x|^(2/3) and |x^(2/3)| are 4.
  return e->opcode == kOpFraction && cas::canon::IsOddInteger(SecondOf(e)) && CasDecimalCommand() == 0;
}

}  // namespace

// Has the signature Classify expects of an exponent test. Only the exact fraction 1/3 matches, so
// a power with exponent 2/3 or -1/3 is not taken for a cube root.
int CasIsOneThird(const CasNode* node) {
  if (node == nullptr || node->opcode != kOpFraction) return 0;
  return CasIsSmallInt(node->u.links.first, 1) && CasIsSmallInt(SecondOf(node), 3) ? 1 : 0;
}

CasNode* CasAbsPowerPass(CasNode* t) {
  if (!PassOperandsFirst(&t, CasAbsPowerPass)) return t;
  if (!RationaliseIsPower(t) || Base(t)->opcode != kOpAbs || Base(t)->count != 1) return t;
  const CasNode* e = Exponent(t);
  // Zero has neither sign and would be turned away by the test below, so it is settled first.
  if (CasIsNumber(e) && CasIsZero(e)) {
    CasFreeTree(t);
    return CasNewOne();
  }
  // Both signs are welcome, but an exponent whose sign cannot be decided leaves the power alone.
  const int sign = CasCompareWithZero(e);
  if (sign != kPositive && sign != kNegative) return t;
  if (!AbsOfPowerKeepsValue(e)) return t;
  CasNode* base = nullptr;
  CasNode* exponent = nullptr;
  // e points into t, which is taken apart here, so every test on e has to come before this line.
  CasSplitBinary(t, &base, &exponent);
  return AbsOf(CasMakePower(CasUnwrap(base), exponent));
}

CasNode* CasAbsProductPass(CasNode* t) {
  if (!PassOperandsFirst(&t, CasAbsProductPass)) return t;
  if (t->opcode != kOpProduct || t->count < 2) return t;
  bool anyAbs = false;
  for (const CasNode* f : cas::OperandsOf(t))
    if (f->opcode == kOpAbs && f->count == 1) anyAbs = true;
  if (!anyAbs) {
    // The operands may have been rewritten by the recursion, so the flag is refreshed even though
    // this product stays.
    CasUpdateConstFlag(t);
    return t;
  }
  // Both products start at 1, so either group may be empty. For 3·|a|·|b| the loop leaves others =
  // 3 and arguments = a·b, which gives 3·|a·b|.
  CasNode* others = CasNewOne();
  CasNode* arguments = CasNewOne();
  for (CasNode* f : cas::canon::TakeOperands(t)) {
    if (f->opcode == kOpAbs && f->count == 1)
      arguments = CasMakeProduct(arguments, CasUnwrap(f));
    else
      others = CasMakeProduct(others, f);
  }
  return CasMakeProduct(others, AbsOf(arguments));
}

// Powers go first because they expose more absolute values to the product pass: |a|^2·|b| becomes
// |a^2|·|b| and then |a^2·b|.
CasNode* CasAbsPass(CasNode* t) { return CasAbsProductPass(CasAbsPowerPass(t)); }

// Only positive factors may leave the power on their own. Splitting ((-1)·(-1))^(1/2) would give
// i·i = -1 where the true value is 1, so factors of negative or unknown sign stay together under
// one exponent. (2·x·y)^e with x and y unknown becomes 2^e·(x·y)^e, apart from neutral ones.
CasNode* CasSplitPowerOfProduct(CasNode* t) {
  if (!PassOperandsFirst(&t, CasSplitPowerOfProduct)) return t;
  if (!RationaliseIsPower(t) || Base(t)->opcode != kOpProduct) return t;
  CasNode* base = nullptr;
  CasNode* e = nullptr;
  CasSplitBinary(t, &base, &e);
  std::vector<CasNode*> factors = {CasNewOne(), CasNewOne()};
  CasNode* rest = nullptr;
  for (CasNode* f : cas::canon::TakeOperands(base)) {
    // Each positive factor gets its own copy of e; the original is kept for the remaining factors.
    if (CasCompareWithZero(f) == kPositive)
      factors.push_back(CasNewPowerNode(f, CasCopyTree(e)));
    else
      rest = rest == nullptr ? f : CasMakeProduct(rest, f);
  }
  // With every factor positive, no power is left to own e, so it is freed here.
  if (rest == nullptr) {
    factors.push_back(CasNewOne());
    CasFreeTree(e);
  } else {
    factors.push_back(CasNewPowerNode(rest, e));
  }
  return RationaliseMarked(cas::canon::BuildNode(kOpProduct, factors));
}

// Turns x^(a+2) into 1·x^a·x^2, marked and not yet evaluated.
CasNode* CasSplitPowerOfSum(CasNode* t) {
  if (!PassOperandsFirst(&t, CasSplitPowerOfSum)) return t;
  if (!RationaliseIsPower(t) || Exponent(t)->opcode != kOpSum) return t;
  CasNode* base = nullptr;
  CasNode* e = nullptr;
  CasSplitBinary(t, &base, &e);
  std::vector<CasNode*> factors = {CasNewOne()};
  // No two powers may share a node, so each summand gets a fresh copy of the base and the original
  // is freed after the loop.
  for (CasNode* a : cas::canon::TakeOperands(e)) factors.push_back(CasNewPowerNode(CasCopyTree(base), a));
  CasFreeTree(base);
  return RationaliseMarked(cas::canon::BuildNode(kOpProduct, factors));
}

CasNode* CasFlattenProductsPass(CasNode* t) {
  if (!PassOperandsFirst(&t, CasFlattenProductsPass)) return t;
  if (t->opcode != kOpProduct) return t;
  // Looks before taking anything apart, so a product without nested ones comes back as the same
  // node.
  bool nested = false;
  for (const CasNode* f : cas::OperandsOf(t))
    if (f->opcode == kOpProduct && f->count > 0) nested = true;
  if (!nested) return t;
  // TakeOperands consumes t, so its flags are saved first; of these only the re-evaluation mark is
  // carried over to the new product.
  const std::uint8_t flags = t->flags;
  std::vector<CasNode*> flat;
  for (CasNode* f : cas::canon::TakeOperands(t)) {
    // Splicing one level is enough, since the recursion has already flattened the operands: in
    // a·(b·(c·d)) the inner product arrives as b·c·d. A product with no operands is kept as an
    // ordinary factor.
    if (f->opcode == kOpProduct && f->count > 0) {
      for (CasNode* g : cas::canon::TakeOperands(f)) flat.push_back(g);
    } else {
      flat.push_back(f);
    }
  }
  CasNode* product = cas::canon::BuildNode(kOpProduct, flat);
  product->flags |= flags & kCasFlagReevaluate;
  return product;
}

namespace {
bool NoNameOrString(const CasNode* t) { return CasTreeHasOpcodePair(t, kOpName, kOpString) == 0; }
// Stricter than the test of the complex pass: π and e also rule a tree out of the radical pass.
bool NoNameStringPiOrE(const CasNode* t) {
  return NoNameOrString(t) && CasTreeHasOpcodePair(t, kOpPi, kOpE) == 0;
}
// An undecided sign counts as not negative, so such a power is left alone.
bool KnownNegative(const CasNode* e) { return CasCompareWithZero(e) == kNegative; }
}  // namespace

// Uses (a + bi)^-n = (a - bi)^n / (a² + b²)^n. For (1 + 2i)^-1 this gives a = 1, b = 2 and the
// result (1 - 2i)/5.
CasNode* CasComplexDenominatorPass(CasNode* t) {
  if (!PassOperandsFirst(&t, CasComplexDenominatorPass)) return t;
  if (!RationaliseIsPower(t) || !KnownNegative(Exponent(t)) || !NoNameOrString(t)) return t;
  CasNode* b = CasImaginaryPart(CasCopyTree(Base(t)));
  // Only an imaginary part that evaluates to the number zero counts as real; nothing of t has been
  // consumed yet, so it can be returned whole.
  if (CasIsNumber(b) && CasIsZero(b)) {
    CasFreeTree(b);
    return t;
  }
  CasNode* a = CasRealPart(CasCopyTree(Base(t)));
  CasNode* conjugate = CasMakeDifference(CasCopyTree(a), CasMakeProduct(CasNewImagUnit(), CasCopyTree(b)));
  // This is a² + b², the square of the absolute value. It consumes a and b, which is why the
  // conjugate above is built from copies.
  CasNode* modulus = CasMakeSum(CasMakePower(a, CasNewTwo()), CasMakePower(b, CasNewTwo()));
  CasNode* minusE = NegatedExponent(CasCopyTree(Exponent(t)));
  CasFreeTree(t);
  CasNode* result = CasMakeQuotient(RationaliseRawPower(conjugate, CasCopyTree(minusE)), RationaliseRawPower(modulus, minusE));
  return CasReevaluateMarked(result);
}

namespace {

// A single kFail term ends the whole attempt, whereas kPlain terms are carried along unchanged.
enum class Kind { kPlain, kRadical, kFail };

// A root term of the exponent the test accepts: the power itself, or a
// real number times it; a non-real coefficient fails the attempt.
Kind Classify(const CasNode* term, int (*isExponent)(const CasNode*)) {
  if (RationaliseIsPower(term) && isExponent(Exponent(term))) return Kind::kRadical;
  if (term->opcode == kOpProduct && term->count >= 2) {
    // Only the second operand is examined, so 3·√2 counts as a root term, but a root standing
    // further along in a product leaves the term plain.
    const CasNode* second = SecondOf(term);
    if (RationaliseIsPower(second) && isExponent(Exponent(second)))
      return CasIsRealNumber(term->u.links.first) ? Kind::kRadical : Kind::kFail;
  }
  return Kind::kPlain;
}

int IsHalfExponent(const CasNode* e) { return CasIsHalf(e); }

// Sum, Diff and Prod consume their arguments, while Square, Fourth and Cp copy. The formulas below
// mix them so that the borrowed terms of s stay intact.
CasNode* Sum(CasNode* a, CasNode* b) { return CasMakeSum(a, b); }
CasNode* Diff(CasNode* a, CasNode* b) { return CasMakeDifference(a, b); }
CasNode* Prod(CasNode* a, CasNode* b) { return CasMakeProduct(a, b); }
CasNode* Fourth(const CasNode* x) { return CasMakePower(CasCopyTree(x), CasNewIntegerFromInt(4)); }
CasNode* Cp(const CasNode* x) { return CasCopyTree(x); }

bool IsSumOf(const CasNode* t, int terms) { return t->opcode == kOpSum && t->count == terms; }

// a^4 + b^4 + c^4 - 2(a^2 b^2 + b^2 c^2 + a^2 c^2).
CasNode* QuarticNorm(const CasNode* a, const CasNode* b, const CasNode* c) {
  // This equals (a+b+c)(a-b+c)(a+b-c)(a-b-c), the sum times its sign variants, and so holds only
  // even powers. For 1, √2, √3 it is 1 + 4 + 9 - 2(2 + 6 + 3) = -8.
  CasNode* fourth = Sum(Sum(Fourth(a), Fourth(b)), Fourth(c));
  CasNode* mixed = Sum(Sum(Prod(Square(a), Square(b)), Prod(Square(b), Square(c))), Prod(Square(a), Square(c)));
  return Diff(fourth, Prod(CasNewTwo(), mixed));
}

}  // namespace

// Maintains 1/s = m/r: each step multiplies m and r by the same factor, chosen so that roots in r
// cancel. Square roots are dealt with before cube roots, and each failing exit frees what it still
// holds.
CasNode* CasReciprocalWithoutRadicals(CasNode* s) {
  cas::RecursionGuard guard;
  if (s == nullptr || s->opcode != kOpSum || (s->count != 2 && s->count != 3)) {
    CasFreeTree(s);
    return CasNewZero();
  }
  // These pointers borrow from s, so s may be freed only once m and r are built.
  std::vector<const CasNode*> terms = cas::OperandsOf(s);
  std::vector<Kind> kinds;
  for (const CasNode* term : terms) kinds.push_back(Classify(term, IsHalfExponent));
  for (Kind k : kinds)
    if (k == Kind::kFail) {
      CasFreeTree(s);
      return CasNewZero();
    }
  CasNode* m = nullptr;
  CasNode* r = nullptr;
  if (terms.size() == 3) {
    // One bit per term, the first term being 4: 1 + √2 + √3 gives d = 3.
    const int d = (kinds[0] == Kind::kRadical ? 4 : 0) + (kinds[1] == Kind::kRadical ? 2 : 0) +
                  (kinds[2] == Kind::kRadical ? 1 : 0);
    const CasNode* t1 = terms[0];
    const CasNode* t2 = terms[1];
    const CasNode* t3 = terms[2];
    if (d == 1 || d == 2 || d == 4) {
      // One root: (u + v + root)(u + v - root) = (u + v)² - root², with u and v the two plain
      // terms.
      const CasNode* root = d == 4 ? t1 : d == 2 ? t2 : t3;
      const CasNode* u = d == 4 ? t2 : t1;
      const CasNode* v = d == 1 ? t2 : t3;
      CasNode* uv = Sum(Cp(u), Cp(v));
      m = Diff(Cp(uv), Cp(root));
      r = Diff(CasMakePower(uv, CasNewTwo()), Square(root));
    } else if (d == 3 || d == 5 || d == 6) {
      // Two roots: a is the plain term, b and c are the roots. The second factor is (a - c)² - b²,
      // so s·m is the quartic norm. For 1 + √2 + √3, m = (1 - √2 + √3)(2 - 2√3) and r = -8.
      const CasNode* a = d == 3 ? t1 : d == 5 ? t2 : t3;
      const CasNode* b = d == 3 ? t2 : t1;
      const CasNode* c = d == 6 ? t2 : t3;
      CasNode* first = Sum(Diff(Cp(a), Cp(b)), Cp(c));
      CasNode* second =
          Diff(Diff(Sum(Square(a), Square(c)), Square(b)), Prod(CasNewTwo(), Prod(Cp(a), Cp(c))));
      m = Prod(first, second);
      r = QuarticNorm(a, b, c);
    } else if (d == 7) {
      // Three roots: the second factor is t1² - (t2 - t3)², which again completes the four sign
      // variants.
      CasNode* first = Diff(Diff(Cp(t1), Cp(t2)), Cp(t3));
      CasNode* second = Sum(Diff(Diff(Square(t1), Square(t2)), Square(t3)), Prod(CasNewTwo(), Prod(Cp(t2), Cp(t3))));
      m = Prod(first, second);
      r = QuarticNorm(t1, t2, t3);
    } else {
      CasFreeTree(s);
      return CasNewZero();
    }
    // The steps below handle two terms only, so a longer remainder is given up here.
    if (r->opcode == kOpSum && r->count >= 3) {
      CasFreeTree(s);
      CasFreeTree(m);
      CasFreeTree(r);
      return CasNewZero();
    }
  } else if (kinds[0] == Kind::kPlain && kinds[1] == Kind::kPlain) {
    // Without square roots the fraction starts as 1/s itself, which still gives the cube root step
    // its chance.
    m = CasNewOne();
    r = CasCopyTree(s);
  } else {
    // For 1 + √2 this gives m = 1 - √2 and r = 1 - 2 = -1, so the quotient is √2 - 1.
    m = Diff(Cp(terms[0]), Cp(terms[1]));
    r = Diff(Square(terms[0]), Square(terms[1]));
  }
  CasFreeTree(s);
  // Square roots left in a two-term R, then cube roots.
  if (IsSumOf(r, 2)) {
    const CasNode* p = r->u.links.first;
    const CasNode* q = SecondOf(r);
    const Kind kp = Classify(p, IsHalfExponent);
    const Kind kq = Classify(q, IsHalfExponent);
    if (kp == Kind::kFail || kq == Kind::kFail) {
      CasFreeTree(m);
      CasFreeTree(r);
      return CasNewZero();
    }
    if (kp == Kind::kRadical || kq == Kind::kRadical) {
      // Multiplies by p - q, turning r into p² - q². Both point into r, so the new value is
      // complete before r is freed.
      m = Prod(m, Diff(Cp(p), Cp(q)));
      CasNode* next = Diff(Square(p), Square(q));
      CasFreeTree(r);
      r = next;
    }
  }
  if (IsSumOf(r, 2)) {
    const CasNode* dd = r->u.links.first;
    const CasNode* ff = SecondOf(r);
    const Kind kd = Classify(dd, CasIsOneThird);
    const Kind kf = Classify(ff, CasIsOneThird);
    if (kd == Kind::kFail || kf == Kind::kFail) {
      CasFreeTree(m);
      CasFreeTree(r);
      return CasNewZero();
    }
    if (kd == Kind::kRadical || kf == Kind::kRadical) {
      // Uses (d + f)(d² + f² - d·f) = d³ + f³. For 1 + ∛2, r becomes 1 + 2 = 3 and m is 1 + ∛4 -
      // ∛2.
      m = Prod(m, Diff(Sum(Square(dd), Square(ff)), Prod(Cp(dd), Cp(ff))));
      CasNode* next = Sum(CasMakePower(Cp(dd), CasNewThree()), CasMakePower(Cp(ff), CasNewThree()));
      CasFreeTree(r);
      r = next;
    }
  }
  // A sum that survives both steps still needs clearing, so it counts as failure.
  if (r->opcode == kOpSum) {
    CasFreeTree(m);
    CasFreeTree(r);
    return CasNewZero();
  }
  return CasMakeQuotient(CasExpand(m), CasExpand(r));
}

namespace {

// A failed reciprocal is the integer 0 (a true reciprocal never is).
CasNode* ReciprocalOrNull(const CasNode* sum) {
  // Works on a copy, so after a failure the caller can still use the factor as it stands.
  CasNode* r = CasReciprocalWithoutRadicals(CasCopyTree(sum));
  if (r->opcode == kOpInteger && CasIsZero(r)) {
    CasFreeTree(r);
    return nullptr;
  }
  return r;
}

bool SumPower(const CasNode* f) {
  return RationaliseIsPower(f) && Base(f)->opcode == kOpSum && CasCompareWithZero(Exponent(f)) == kPositive;
}

}  // namespace

// A sum base is turned over directly: (1 + √2)^-2 becomes (√2 - 1)^2. In a product base each sum
// is treated separately and the outer exponent is kept.
CasNode* CasRadicalDenominatorPass(CasNode* t) {
  if (!PassOperandsFirst(&t, CasRadicalDenominatorPass)) return t;
  if (!RationaliseIsPower(t) || !KnownNegative(Exponent(t)) || !NoNameStringPiOrE(t)) return t;
  const CasNode* x = Base(t);
  if (x->opcode == kOpSum) {
    CasNode* r = ReciprocalOrNull(x);
    if (r == nullptr) return t;
    CasNode* minusE = NegatedExponent(CasCopyTree(Exponent(t)));
    CasFreeTree(t);
    return CasReevaluateMarked(RationaliseRawPower(r, minusE));
  }
  if (x->opcode != kOpProduct) return t;
  CasNode* accumulated = nullptr;
  // The outer exponent stays negative, so a cleared sum enters as 1/r with r its reciprocal. (3·(1
  // + √2))^-1 is rebuilt as (3/(√2 - 1))^-1.
  for (const CasNode* f : cas::OperandsOf(x)) {
    CasNode* next = nullptr;
    if (f->opcode == kOpSum) {
      if (CasNode* r = ReciprocalOrNull(f)) {
        next = accumulated == nullptr ? RationaliseRawPower(r, CasNewMinusOne()) : CasMakeQuotient(accumulated, r);
      }
    } else if (SumPower(f)) {
      if (CasNode* r = ReciprocalOrNull(Base(f))) {
        // The same for a power of a sum: s^n is written as r^-n.
        CasNode* power = RationaliseRawPower(r, NegatedExponent(CasCopyTree(Exponent(f))));
        next = accumulated == nullptr ? power : CasMakeProduct(accumulated, power);
      }
    }
    // A factor that cannot be cleared is copied as it is, so the accumulated product keeps the
    // value of the whole base.
    if (next == nullptr) next = accumulated == nullptr ? CasCopyTree(f) : CasMakeProduct(accumulated, CasCopyTree(f));
    accumulated = next;
  }
  CasNode* e = CasCopyTree(Exponent(t));
  CasFreeTree(t);
  return CasReevaluateMarked(RationaliseRawPower(accumulated, e));
}
