/*
 * Splits a quotient into partial fractions by repeated polynomial division and extended gcd steps.
 * A sum is taken term by term; a product or power is first brought to numerator and denominator,
 * then handed to the recursive core. The core divides out the polynomial part, factors the
 * denominator and, while several factors remain, splits the first one off and calls itself on both
 * halves. A single factor ends the recursion, with its powers written from the highest down.
 * Pieces are collected in a raw sum, which is evaluated when the core returns.
 */
#include "backup/algebra/simplify/rational/cas_pfe.h"

#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/canonical/cas_canonical_util.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/factor/cas_factor_expression.h"
#include "backup/algebra/simplify/polynomial/cas_degree.h"
#include "backup/algebra/simplify/polynomial/cas_poly_divide.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"
#include "backup/algebra/simplify/sets/cas_operand_sets.h"

using cas::canon::SecondOf;

namespace {

bool IsZeroNumber(const CasNode* x) { return CasIsNumber(x) && CasIsZero(x); }
bool IsOneNumber(const CasNode* x) { return CasIsNumber(x) && CasIsOne(x); }

// Takes over term. Zeros are dropped here, so a count of 0 at the end of CasPfeCore means that
// every piece vanished.
void AddTo(CasNode* sum, CasNode* term) {
  if (IsZeroNumber(term)) {
    CasFreeTree(term);
    return;
  }
  CasAppendOperand(sum, term);
}

CasNode* NewSum() {
  CasNode* sum = CasNewNode(kOpSum, 0);
  sum->u.links.first = nullptr;
  sum->u.links.cells = nullptr;
  return sum;
}

// F = f^k with an integer exponent: f and k.
bool IntegerPower(const CasNode* F, const CasNode** f, long long* k) {
  // On success f points into F, so it must be copied before F is freed. The exponent may be any
  // small integer; its sign is not tested here.
  if (F->opcode != kOpPower || F->count != 2) return false;
  if (!cas::canon::SmallIntegerValue(SecondOf(F), k)) return false;
  *f = F->u.links.first;
  return true;
}

// f is borrowed and copied. k is narrowed to 32 bits, so it has to fit.
CasNode* PowerOf(const CasNode* f, long long k) {
  return CasMakePower(CasCopyTree(f), CasNewIntegerFromInt(static_cast<std::int32_t>(k)));
}

// The denominator factored over the reals, split into the sorted factors
// holding the variable and a constant. Factors that hold the variable but
// are no power or sum (a bare x) become one more factor, appended last;
// the numbers and other names beside them stay in the constant. Carried
// inside that factor, they would enter the extended gcd of every level of
// the expansion and be multiplied in again at the next, so that the
// constants grow as a tower until they overflow.
void FactorDenominator(CasNode* den, const CasNode* v, CasNode** factors, CasNode** constant) {
  CasNode* factored = nullptr;
  {
    // The braces confine the mode setting to the factoring.
    cas::ModeScope scope;
    scope.ComplexMode(1);
    factored = CasFactorForPfe(den);
  }
  std::vector<CasNode*> parts;
  if (factored->opcode == kOpProduct)
    parts = cas::canon::TakeOperands(factored);
  else
    parts.push_back(factored);
  CasNode* set = CasNewNode(kOpList, 0);
  set->u.links.first = nullptr;
  set->u.links.cells = nullptr;
  CasNode* c = CasNewOne();
  CasNode* bare = CasNewOne();
  for (CasNode* part : parts) {
    // For 6*a*x*(x+1)^2 in x, the factors 6 and a go to the constant, (x+1)^2 to the sorted set,
    // and x to bare.
    if (!CasTermsContain(v, part))
      c = CasMakeProduct(c, part);
    else if (part->opcode == kOpPower || part->opcode == kOpSum)
      set = CasSortedSetInsert(set, part);
    else
      bare = CasMakeProduct(bare, part);
  }
  // bare is still 1 when no such factor turned up; the 1 then goes into the constant and not into
  // the set, where it would count as a factor.
  if (CasTermsContain(v, bare))
    CasAppendOperand(set, bare);
  else
    c = CasMakeProduct(c, bare);
  *factors = set;
  *constant = c;
}

}  // namespace

// Pseudo-division gives m*r = q*d + s, hence r/d = q/m + s/(m*d). With m = 4, 4*x^2 =
// (2*x-1)*(2*x+1) + 1, so x^2/(2*x+1) becomes (2*x-1)/4 + 1/(4*(2*x+1)). r and d are taken over, v
// is borrowed.
CasNode* CasPfeAddTerm(CasNode* sum, CasNode* r, CasNode* d, const CasNode* v) {
  CasNode* s = nullptr;
  CasNode* m = nullptr;
  CasNode* q = CasPseudoDivideTrees(r, CasCopyTree(d), CasCopyTree(v), &s, &m);
  if (!IsOneNumber(m)) {
    q = CasMakeQuotient(q, CasCopyTree(m));
    d = CasMakeProduct(d, CasCopyTree(m));
  }
  CasFreeTree(m);
  AddTo(sum, q);
  if (IsZeroNumber(s)) {
    CasFreeTree(s);
    CasFreeTree(d);
  } else {
    AddTo(sum, CasMakeQuotient(s, d));
  }
  return sum;
}

CasNode* CasPfeCore(CasNode* num, CasNode* den, const CasNode* v) {
  cas::RecursionGuard guard;
  CasNode* r = nullptr;
  CasNode* m = nullptr;
  CasNode* q = CasPseudoDivideTrees(num, CasCopyTree(den), CasCopyTree(v), &r, &m);
  if (!IsOneNumber(m)) {
    q = CasMakeQuotient(q, CasCopyTree(m));
    den = CasMakeProduct(den, CasCopyTree(m));
  }
  CasFreeTree(m);
  // The division came out exact, so the quotient is the whole answer and nothing needs factoring.
  if (IsZeroNumber(r)) {
    CasFreeTree(r);
    CasFreeTree(den);
    return q;
  }
  CasNode* sum = NewSum();
  AddTo(sum, q);
  CasNode* factors = nullptr;
  CasNode* c = nullptr;
  FactorDenominator(den, v, &factors, &c);
  std::vector<CasNode*> set = cas::canon::Operands(factors);
  // With an empty set F is 1 and the whole denominator sits in the constant c.
  if (set.size() <= 1) {
    CasNode* F = set.empty() ? CasNewOne() : CasCopyTree(set[0]);
    CasFreeTree(factors);
    const CasNode* f = nullptr;
    long long k = 0;
    if (IntegerPower(F, &f, &k)) {
      CasNode* base = CasCopyTree(f);
      CasFreeTree(F);
      // Expands r in powers of the base, one division per power. For x^2/(x+1)^3: x^2 =
      // (x-1)*(x+1) + 1 gives 1/(x+1)^3, then x-1 = 1*(x+1) - 2 gives -2/(x+1)^2, and the last
      // quotient 1 is left for 1/(x+1) after the loop.
      while (k > 0 && CasDegree(r, v) >= CasDegree(base, v)) {
        CasPollBreak();
        CasNode* s = nullptr;
        CasNode* m2 = nullptr;
        CasNode* rq = CasPseudoDivideTrees(r, CasCopyTree(base), CasCopyTree(v), &s, &m2);
        // Both s and the quotient carried on are m2 times too large, so m2 must enter c before
        // this term is written; it then stays in c for the lower powers.
        if (!IsOneNumber(m2)) c = CasMakeProduct(m2, c);
        else CasFreeTree(m2);
        sum = CasPfeAddTerm(sum, s, CasMakeProduct(CasCopyTree(c), PowerOf(base, k)), v);
        k -= 1;
        r = rq;
      }
      sum = CasPfeAddTerm(sum, r, CasMakeProduct(c, PowerOf(base, k)), v);
      CasFreeTree(base);
    } else {
      sum = CasPfeAddTerm(sum, r, CasMakeProduct(c, F), v);
    }
  } else {
    CasNode* F1 = CasCopyTree(set[0]);
    CasNode* rest = CasNewOne();
    for (std::size_t i = 1; i < set.size(); ++i) rest = CasMakeProduct(rest, CasCopyTree(set[i]));
    CasFreeTree(factors);
    rest = CasEvaluate(rest);
    const CasNode* f = nullptr;
    long long k1 = 1;
    CasNode* f1 = nullptr;
    // The gcd is taken with the base f1, not with F1 = f1^k1; the exponent is brought back when
    // the two denominators are built.
    if (IntegerPower(F1, &f, &k1)) {
      if (CasIsNumber(f)) CasRaiseError(kCasErrInternal);
      f1 = CasCopyTree(f);
    } else {
      k1 = 1;
      f1 = CasCopyTree(F1);
    }
    CasNode* s = nullptr;
    CasNode* t = nullptr;
    CasNode* u = nullptr;
    CasNode* g = CasExtendedGcdTrees(CasCopyTree(f1), CasExpand(CasCopyTree(rest)), v, &s, &t, &u);
    if (!(g->opcode == kOpInteger && (CasIsOne(g) || CasIsMinusOne(g)))) CasRaiseError(kCasErrInternal);
    // s*f1 + t*R = u*G: with G = -1 the identity holds for -u.
    u = CasMakeProduct(u, g);
    // With s*f1 + t*R = u, r/(c*f1^k1*R) equals t*r/(c*u*f1^k1) + s*r/(c*u*f1^(k1-1)*R). For
    // 1/(x^2*(x+1)) with f1 = x, the identity -x + (x+1) = 1 gives 1/x^2 - 1/(x*(x+1)). r is
    // copied here and handed over on the next line, so the order matters.
    CasNode* tr = CasExpand(CasMakeProduct(t, CasCopyTree(r)));
    CasNode* sr = CasExpand(CasMakeProduct(s, r));
    CasNode* cu = CasMakeProduct(c, u);
    CasNode* first = CasPfeCore(tr, CasMakeProduct(CasCopyTree(cu), F1), v);
    CasNode* secondDen = CasMakeProduct(cu, rest);
    // The second half keeps one power of f1 less, so each level lowers the exponent until the
    // factor is gone from it.
    if (k1 > 1) secondDen = CasMakeProduct(secondDen, PowerOf(f1, k1 - 1));
    CasNode* second = CasPfeCore(sr, secondDen, v);
    CasFreeTree(f1);
    AddTo(sum, first);
    AddTo(sum, second);
  }
  if (sum->count == 0) {
    CasFreeTree(sum);
    return CasNewZero();
  }
  // The terms were appended raw, so the constant flag is brought up to date before evaluation.
  CasUpdateConstFlag(sum);
  return CasEvaluate(sum);
}

// Takes over e and borrows v. Null, leaves and trees without v come back as they are. The holds
// put on integer power bases last until the release at the end, so each path below must reach it.
CasNode* CasPartialFractions(CasNode* e, const CasNode* v) {
  if (e == nullptr || CasIsLeaf(e) || !CasTermsContain(v, e)) return e;
  cas::RecursionGuard guard;
  e = CasHoldIntegerPowerBases(e);
  if (e->opcode == kOpSum) {
    std::vector<CasNode*> terms = cas::canon::TakeOperands(e);
    CasNode* sum = NewSum();
    for (CasNode* term : terms) AddTo(sum, CasPartialFractions(term, v));
    e = CasTidySum(sum);
  } else if (e->opcode == kOpProduct || e->opcode == kOpPower) {
    CasNode* n = nullptr;
    CasNode* d = nullptr;
    CasNormalFormSplit(e, &n, &d);
    if (CasIsNumber(d) && (CasIsZero(d) || CasIsOne(d))) {
      CasFreeTree(d);
      e = n;
    } else {
      // The denominator is multiplied out because the core divides by it as a polynomial and does
      // its own factoring.
      e = CasPfeCore(n, CasExpand(d), v);
    }
  }
  return CasReleaseHoldsAndEval(e);
}

CasNode* CasEvalPfe(CasNode* node) {
  if (node == nullptr || node->opcode != kOpPfe || node->count != 2) CasRaiseError(kCasErrInternal);
  CasNode* e = nullptr;
  CasNode* v = nullptr;
  CasSplitBinary(node, &e, &v);
  CasNode* result = CasPartialFractions(e, v);
  // CasPartialFractions borrows the variable, so it is freed here once the result stands.
  CasFreeTree(v);
  return result;
}
