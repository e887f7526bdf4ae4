#include "backup/algebra/simplify/factor/cas_multivariate_lift.h"

#include <algorithm>

#include "backup/algebra/calculus/diff/cas_poly_derivative.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/factor/cas_factor_dense.h"
#include "backup/algebra/simplify/factor/cas_hensel_lift.h"
#include "backup/algebra/simplify/factor/cas_linear_factors.h"
#include "backup/algebra/simplify/factor/cas_poly_mod.h"
#include "backup/algebra/simplify/integers/cas_big_gcd.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_arith.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_degree.h"
#include "backup/algebra/simplify/polynomial/cas_poly_internal.h"

using namespace cas::poly;
using namespace cas::factor;

namespace cas::factor {

void FreePoint(EvaluationPoint& point) {
  for (PointPair& pair : point) CasFreeTree(pair.variable);
  point.clear();
}

void FreePairs(std::vector<FactorPair>& pairs) {
  for (FactorPair& pair : pairs) {
    CasFreeTree(pair.image);
    CasFreeTree(pair.leading);
  }
  pairs.clear();
}

}  // namespace cas::factor

namespace {

bool IsZeroTree(const CasNode* t) { return t != nullptr && t->opcode == kOpInteger && IsBigIntegerZero(t); }

BigInt* PowerOf(std::uint16_t p, int k) { return BigPow(BigFromInt32(p), BigFromInt32(k)); }

// Symmetric residues of an expanded tree modulo P (borrowed), expanded.
CasNode* ModP(CasNode* t, const BigInt* P) {
  t = CasExpand(t);
  t = CasReduceModuloSymmetric(t, CasNewIntegerLeaf(BigCopy(P)));
  return CasExpand(CasEvaluate(t));
}

CasNode* Substitute(CasNode* t, const CasNode* v, int value) {
  CasNode* leaf = CasNewIntegerFromInt(value);
  if (CasReplaceInTerms(&t, v, leaf) != 0) t = CasReevaluateMarked(t);
  CasFreeTree(leaf);
  return CasExpand(t);
}

CasNode* Multiply(CasNode* a, CasNode* b) { return CasExpand(CasMakeProduct(a, b)); }
CasNode* Subtract(CasNode* a, CasNode* b) { return CasExpand(CasMakeDifference(a, b)); }

// (v - alpha).
CasNode* Linear(const CasNode* v, int alpha) { return CasMakeSum(CasCopyTree(v), CasNewIntegerFromInt(-alpha)); }

CasNode* ListOf(const CasNode* t, const CasNode* x) { return CasToCoefficientList(CasCopyTree(t), x); }

CasNode* TreeOf(CasNode* list, const CasNode* x) { return CasFromCoefficientList(list, CasCopyTree(x)); }

// Shifts an integer-form list up by m (times x^m).
CasNode* TimesXm(CasNode* list, int m) {
  for (CasNode* term : Operands(list)) {
    CasNode* e = TermExponent(term);
    CasSetIntegerLeaf(e, BigAdd(BigCopy(e->u.integer), BigFromInt32(m)));
  }
  return list;
}

// Non-negative residues modulo P of an integer-form list.
CasNode* ReduceList(CasNode* list, const BigInt* P) { return CasIntReduceMod(list, BigCopy(P)); }

struct Bezout {
  CasNode* s = nullptr;  // s*B + t*A = 1 mod P
  CasNode* t = nullptr;
};

// sigma*B + tau*A = x^m modulo P, deg sigma < deg A (lists).
void UnivariateDiophant(const CasNode* A, const CasNode* B, const Bezout& st, int m, const BigInt* P,
                        CasNode** sigma, CasNode** tau) {
  CasNode* sx = TimesXm(CasCopyTree(st.s), m);
  CasNode* r = nullptr;
  CasNode* q = CasIntDivideMod(ReduceList(sx, P), ReduceList(CasCopyTree(A), P), BigCopy(P), &r);
  *sigma = r;
  CasNode* tx = TimesXm(CasCopyTree(st.t), m);
  *tau = ReduceList(CasIntAddProduct(tx, q, CasCopyTree(B)), P);
}

CasNode* ScaleList(CasNode* list, const BigInt* c) {
  Dense d = ToDense(list);
  CasFreeTree(list);
  for (BigInt*& v : d)
    if (v != nullptr) v = BigMul(v, BigCopy(c));
  return FromDense(d);
}

// Whether every integer in the expanded tree t is at most bound in size.
bool CoefficientsWithin(const CasNode* t, const BigInt* bound) {
  if (t->opcode == kOpInteger) return BigCompareAbs(t->u.integer, bound) != 1;
  if (CasIsLeaf(t) || t->count == 0) return true;
  if (!CoefficientsWithin(t->u.links.first, bound)) return false;
  for (const CasOperandCell* cell = t->u.links.cells; cell != nullptr; cell = cell->next)
    if (!CoefficientsWithin(cell->operand, bound)) return false;
  return true;
}

// sigma*B + tau*A = c modulo P and the ideal (y - a)^(maxdeg + 1) of the
// first count pairs (A, B, c trees; c consumed). False when no solution of
// a true split is there: for one, the equation holds exactly, with every
// solution a Taylor coefficient of a true factor's piece, within the bound
// (sigma and tau are then still handed out, to be freed).
bool Diophant(const CasNode* A, const CasNode* B, CasNode* c, const EvaluationPoint& point, std::size_t count,
              int maxdeg, std::uint16_t p, int k, const CasNode* x, const BigInt* P, const BigInt* bound,
              CasNode** sigma, CasNode** tau) {
  CasPollBreak();
  if (count == 0) {
    CasNode* a = ListOf(A, x);
    CasNode* b = ListOf(B, x);
    Bezout st;
    CasLiftExtendedGcd(b, a, p, k, &st.s, &st.t);
    CasNode* cl = ListOf(c, x);
    CasFreeTree(c);
    CasNode* s = NewEmptyList();
    CasNode* t = NewEmptyList();
    for (CasNode* term : Operands(cl)) {
      const int m = BigToShort(IntegerExponent(term));
      const CasNode* cm = TermCoefficient(term);
      Need(cm->opcode == kOpInteger);
      CasNode* sm = nullptr;
      CasNode* tm = nullptr;
      UnivariateDiophant(a, b, st, m, P, &sm, &tm);
      s = CasIntAdd(ScaleList(sm, cm->u.integer), s);
      t = CasIntAdd(ScaleList(tm, cm->u.integer), t);
    }
    CasFreeTree(cl);
    CasFreeTree(a);
    CasFreeTree(b);
    CasFreeTree(st.s);
    CasFreeTree(st.t);
    *sigma = ModP(TreeOf(ReduceList(s, P), x), P);
    *tau = ModP(TreeOf(ReduceList(t, P), x), P);
    return CoefficientsWithin(*sigma, bound) && CoefficientsWithin(*tau, bound);
  }
  const PointPair& pair = point[count - 1];
  CasNode* A1 = ModP(Substitute(CasCopyTree(A), pair.variable, pair.value), P);
  CasNode* B1 = ModP(Substitute(CasCopyTree(B), pair.variable, pair.value), P);
  CasNode* c1 = ModP(Substitute(CasCopyTree(c), pair.variable, pair.value), P);
  CasNode* s = nullptr;
  CasNode* t = nullptr;
  bool solved = Diophant(A1, B1, c1, point, count - 1, maxdeg, p, k, x, P, bound, &s, &t);
  // e = c - s*B - t*A.
  CasNode* e = nullptr;
  if (solved) {
    e = ModP(Subtract(c, CasMakeSum(CasMakeProduct(CasCopyTree(s), CasCopyTree(B)),
                                    CasMakeProduct(CasCopyTree(t), CasCopyTree(A)))),
             P);
  } else {
    CasFreeTree(c);
  }
  CasNode* monomial = CasNewOne();
  // A zero Taylor coefficient says nothing of the later ones: the loop
  // goes on to the full degree while an error is left.
  for (int i = 1; solved && i <= maxdeg && !IsZeroTree(e); ++i) {
    CasPollBreak();
    monomial = Multiply(monomial, Linear(pair.variable, pair.value));
    CasNode* ci = CasTaylorCoefficient(CasCopyTree(e), pair.variable, pair.value, i);
    ci = ModP(ci, P);
    if (IsZeroTree(ci)) {
      CasFreeTree(ci);
      continue;
    }
    CasNode* si = nullptr;
    CasNode* ti = nullptr;
    solved = Diophant(A1, B1, ci, point, count - 1, maxdeg, p, k, x, P, bound, &si, &ti);
    if (!solved) {
      CasFreeTree(si);
      CasFreeTree(ti);
      break;
    }
    si = Multiply(si, CasCopyTree(monomial));
    ti = Multiply(ti, CasCopyTree(monomial));
    s = ModP(CasMakeSum(s, CasCopyTree(si)), P);
    t = ModP(CasMakeSum(t, CasCopyTree(ti)), P);
    e = ModP(Subtract(e, CasMakeSum(CasMakeProduct(si, CasCopyTree(B)), CasMakeProduct(ti, CasCopyTree(A)))), P);
  }
  solved = solved && IsZeroTree(e);
  CasFreeTree(e);
  CasFreeTree(monomial);
  CasFreeTree(A1);
  CasFreeTree(B1);
  *sigma = s;
  *tau = t;
  return solved;
}

// G with its leading coefficient in x replaced by lead evaluated at the
// point's values from pair index `from` on, modulo P.
CasNode* ImposeLeading(CasNode* G, const CasNode* lead, const EvaluationPoint& point, std::size_t from,
                       const CasNode* x, const BigInt* P) {
  CasNode* l = CasCopyTree(lead);
  for (std::size_t j = from; j < point.size(); ++j) l = Substitute(l, point[j].variable, point[j].value);
  l = ModP(l, P);
  CasNode* list = CasToCoefficientList(G, x);
  CasSetLeadingCoefficient(list, l);
  return ModP(TreeOf(list, x), P);
}

// The degree in y of G's leading coefficient in x.
int LeadDegree(const CasNode* G, const CasNode* x, const CasNode* y) {
  CasNode* lead = CasLeadingCoefficientIn(G, x);
  const int d = CasDegree(lead, y);
  CasFreeTree(lead);
  return d;
}

// F - G*H modulo P, expanded.
CasNode* Residual(const CasNode* F, const CasNode* G, const CasNode* H, const BigInt* P) {
  return ModP(Subtract(CasCopyTree(F), CasMakeProduct(CasCopyTree(G), CasCopyTree(H))), P);
}

// Lifts A*B = f at the point to factors of f; 1 on success.
int HenselLift(const CasNode* f, const EvaluationPoint& point, const CasNode* x, std::uint16_t p, int k,
               const BigInt* bound, CasNode* A, CasNode* B, const CasNode* leadA, const CasNode* leadB, CasNode** factor,
               CasNode** cofactor) {
  BigInt* P = PowerOf(p, k);
  const std::size_t n = point.size();
  // F[n] is f itself, borrowed: a copy of the largest tree would only
  // take pool room. Only the images F[0..n-1] are owned.
  std::vector<const CasNode*> F(n + 1, nullptr);
  F[n] = f;
  for (std::size_t j = n; j >= 1; --j) F[j - 1] = ModP(Substitute(CasCopyTree(F[j]), point[j - 1].variable, point[j - 1].value), P);
  auto freeImages = [&F, n] {
    for (std::size_t j = 0; j < n; ++j) CasFreeTree(const_cast<CasNode*>(F[j]));
  };
  const int maxdeg = CasMaxDegreeInPoint(f, point);
  CasNode* G = A;
  CasNode* H = B;
  const bool imposeA = !(leadA->opcode == kOpInteger);
  const bool imposeB = !(leadB->opcode == kOpInteger);
  for (std::size_t j = 1; j <= n; ++j) {
    const PointPair& pair = point[j - 1];
    CasNode* G0 = CasCopyTree(G);
    CasNode* H0 = CasCopyTree(H);
    if (imposeA) G = ImposeLeading(G, leadA, point, j, x, P);
    if (imposeB) H = ImposeLeading(H, leadB, point, j, x, P);
    CasNode* e = Residual(F[j], G, H, P);
    CasNode* prod = CasNewOne();
    const int degree = CasDegree(F[j], pair.variable);
    // A true split lifts to the true factors of this image, which carry
    // the imposed leading coefficients; the i-th corrections are their
    // Taylor coefficients in (y - a)^i. So each correction's equation has
    // an exact solution within the bound, a non-zero correction at i means
    // a degree of at least i in y, and the two degrees add up to the
    // image's. A correction that breaks any of these shows a split that is
    // no split, before its residues fill the pool.
    int degreeG = LeadDegree(G, x, pair.variable);
    int degreeH = LeadDegree(H, x, pair.variable);
    bool beyond = false;
    for (int i = 1; i <= degree && !beyond && !IsZeroTree(e); ++i) {
      CasPollBreak();
      prod = Multiply(prod, Linear(pair.variable, pair.value));
      // The error gives way to its coefficient, so that it takes no room
      // while the equation is solved; it is built again afterwards.
      CasNode* c = ModP(CasTaylorCoefficient(e, pair.variable, pair.value, i), P);
      e = nullptr;
      if (IsZeroTree(c)) {
        CasFreeTree(c);
        e = Residual(F[j], G, H, P);
        continue;
      }
      CasNode* sigma = nullptr;
      CasNode* tau = nullptr;
      const bool solved = Diophant(G0, H0, c, point, j - 1, maxdeg, p, k, x, P, bound, &sigma, &tau);
      if (!IsZeroTree(sigma)) degreeG = std::max(degreeG, i);
      if (!IsZeroTree(tau)) degreeH = std::max(degreeH, i);
      if (!solved || degreeG + degreeH > degree) {
        CasFreeTree(sigma);
        CasFreeTree(tau);
        beyond = true;
        continue;
      }
      G = ModP(CasMakeSum(G, CasMakeProduct(sigma, CasCopyTree(prod))), P);
      H = ModP(CasMakeSum(H, CasMakeProduct(tau, CasCopyTree(prod))), P);
      e = Residual(F[j], G, H, P);
    }
    const bool lifted = IsZeroTree(e);
    CasFreeTree(e);
    CasFreeTree(prod);
    CasFreeTree(G0);
    CasFreeTree(H0);
    // Every later step adds multiples of (y - a) for later names only, so
    // an error left in this image stays in f - G*H: the split fails now,
    // before the next names blow its residues up into dense polynomials
    // with coefficients near P.
    if (!lifted) {
      freeImages();
      BigFree(P);
      CasFreeTree(G);
      CasFreeTree(H);
      return 0;
    }
  }
  freeImages();
  BigFree(P);
  CasNode* rest = Subtract(CasCopyTree(f), CasMakeProduct(CasCopyTree(G), CasCopyTree(H)));
  const bool exact = IsZeroTree(rest);
  CasFreeTree(rest);
  if (!exact) {
    CasFreeTree(G);
    CasFreeTree(H);
    return 0;
  }
  *factor = CasEvaluate(G);
  *cofactor = CasEvaluate(H);
  return 1;
}

int SubsetDegree(const std::vector<FactorPair>& pairs, std::uint64_t mask) {
  int d = 0;
  for (std::size_t i = 0; i < pairs.size(); ++i)
    if ((mask >> i & 1u) != 0 && pairs[i].image->count != 0) d += CasIntDegree(pairs[i].image);
  return d;
}

// The product of the selected pairs' images as a tree in x, and of their
// leading entries.
void MultiplyPairs(const std::vector<FactorPair>& pairs, std::uint64_t mask, bool selected, const CasNode* x,
                   CasNode** product, CasNode** lead) {
  CasNode* list = ConstantList(BigFromByte(1));
  CasNode* l = CasNewOne();
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (((mask >> i & 1u) != 0) != selected) continue;
    list = CasIntMultiply(list, CasCopyTree(pairs[i].image));
    l = CasExpand(CasMakeProduct(l, CasCopyTree(pairs[i].leading)));
  }
  *product = TreeOf(list, x);
  *lead = l;
}

// The sign of lead at the point made that of A's integer leading
// coefficient.
CasNode* AlignSign(const CasNode* A, CasNode* lead, const EvaluationPoint& point, const CasNode* x) {
  CasNode* value = CasCopyTree(lead);
  for (const PointPair& pair : point) value = Substitute(value, pair.variable, pair.value);
  CasNode* lcA = CasLeadingCoefficientIn(A, x);
  Need(value->opcode == kOpInteger && lcA->opcode == kOpInteger &&
       BigCompareAbs(value->u.integer, lcA->u.integer) == 0);
  const bool differ = BigIsNegative(value->u.integer) != BigIsNegative(lcA->u.integer);
  CasFreeTree(value);
  CasFreeTree(lcA);
  return differ ? CasExpand(CasMakeProduct(CasNewMinusOne(), lead)) : lead;
}

int TrySplit(const CasNode* f, const std::vector<FactorPair>& pairs, int d, const EvaluationPoint& point,
             const CasNode* x, std::uint16_t p, int k, const BigInt* bound, CasNode** factor, CasNode** cofactor,
             std::uint64_t* mask) {
  const std::size_t n = pairs.size();
  if (n > 63) CasRaiseError(kCasErrMemory);
  const std::uint64_t last = (std::uint64_t{1} << n) - 2;
  BigInt* P = PowerOf(p, k);
  int found = 0;
  std::uint64_t m = 1;
  for (; m <= last && found == 0; ++m) {
    CasPollBreak();
    if (SubsetDegree(pairs, m) != d) continue;
    CasNode* A = nullptr;
    CasNode* leadA = nullptr;
    CasNode* B = nullptr;
    CasNode* leadB = nullptr;
    MultiplyPairs(pairs, m, true, x, &A, &leadA);
    MultiplyPairs(pairs, m, false, x, &B, &leadB);
    if (CasTreeHasOpcode(leadA, kOpFraction) != 0 || CasTreeHasOpcode(leadB, kOpFraction) != 0) {
      CasFreeTree(A);
      CasFreeTree(B);
      CasFreeTree(leadA);
      CasFreeTree(leadB);
      continue;
    }
    leadA = AlignSign(A, leadA, point, x);
    leadB = AlignSign(B, leadB, point, x);
    A = ModP(A, P);
    B = ModP(B, P);
    leadA = ModP(leadA, P);
    leadB = ModP(leadB, P);
    found = HenselLift(f, point, x, p, k, bound, A, B, leadA, leadB, factor, cofactor);
    CasFreeTree(leadA);
    CasFreeTree(leadB);
    if (found != 0) *mask = m;
  }
  BigFree(P);
  return found;
}

}  // namespace

int CasMaxDegreeInPoint(const CasNode* f, const EvaluationPoint& point) {
  int best = 0;
  for (const PointPair& pair : point) best = std::max(best, CasTotalDegree(f, pair.variable));
  return best;
}

BigInt* CasLiftedCoefficientBound(const CasNode* f, const EvaluationPoint& point, const BigInt* B) {
  BigInt* bound = BigAbs(BigCopy(B));
  for (const PointPair& pair : point) {
    const int a = pair.value < 0 ? -pair.value : pair.value;
    bound = BigMul(bound, BigPow(BigFromInt32(a + 1), BigFromInt32(CasDegree(f, pair.variable))));
  }
  return bound;
}

CasNode* CasEvaluateAtPoint(CasNode* f, const EvaluationPoint& point) {
  for (const PointPair& pair : point) f = Substitute(f, pair.variable, pair.value);
  return f;
}

CasNode* CasTaylorCoefficient(CasNode* e, const CasNode* v, int alpha, int i) {
  CasNode* d = CasExpand(CasPolyNthDerivative(e, v, i));
  BigInt* factorial = BigFactorial(BigFromInt32(i));
  d = CasExpand(CasMakeQuotient(d, CasNewIntegerLeafChecked(factorial)));
  return Substitute(d, v, alpha);
}

void CasLiftExtendedGcd(const CasNode* a, const CasNode* b, std::uint16_t p, int k, CasNode** s, CasNode** t) {
  BigInt* prime = BigFromInt32(p);
  CasNode* ap = CasIntReduceMod(CasCopyTree(a), BigCopy(prime));
  CasNode* bp = CasIntReduceMod(CasCopyTree(b), BigCopy(prime));
  CasNode* s0 = nullptr;
  CasNode* t0 = nullptr;
  CasFreeTree(CasIntExtendedGcdMod(CasCopyTree(ap), CasCopyTree(bp), BigCopy(prime), &s0, &t0));
  CasNode* S = CasCopyTree(s0);
  CasNode* T = CasCopyTree(t0);
  BigInt* m = BigCopy(prime);
  for (int step = 1; step < k; ++step) {
    CasPollBreak();
    // e = (1 - S*a - T*b) / m, modulo p.
    CasNode* e = CasIntSubtractProduct(CasIntSubtractProduct(ConstantList(BigFromByte(1)), CasCopyTree(S), CasCopyTree(a)),
                                       CasCopyTree(T), CasCopyTree(b));
    Dense de = ToDense(e);
    CasFreeTree(e);
    for (BigInt*& c : de) {
      if (c == nullptr) continue;
      BigInt* r = nullptr;
      c = BigDivMod(c, BigCopy(m), &r);
      BigFree(r);
    }
    e = CasIntReduceMod(FromDense(de), BigCopy(prime));
    CasNode* u = CasIntReduceMod(CasIntMultiplyMod(CasCopyTree(s0), CasCopyTree(e), BigCopy(prime)), BigCopy(prime));
    CasNode* w = CasIntReduceMod(CasIntMultiplyMod(CasCopyTree(t0), e, BigCopy(prime)), BigCopy(prime));
    CasNode* r = nullptr;
    CasNode* q = CasIntDivideMod(u, CasCopyTree(bp), BigCopy(prime), &r);
    CasNode* v = CasIntReduceMod(CasIntAddProduct(w, q, CasCopyTree(ap)), BigCopy(prime));
    S = CasIntAdd(ScaleList(r, m), S);
    T = CasIntAdd(ScaleList(v, m), T);
    m = BigMul(m, BigCopy(prime));
  }
  CasFreeTree(s0);
  CasFreeTree(t0);
  CasFreeTree(ap);
  CasFreeTree(bp);
  BigFree(prime);
  *s = CasIntReduceMod(S, BigCopy(m));
  *t = CasIntReduceMod(T, m);
}

CasNode* CasRecombineMultivariate(CasNode* f, std::vector<FactorPair>& pairs, const EvaluationPoint& point,
                                  const CasNode* x, std::uint16_t p, int kLift, const BigInt* bound) {
  std::vector<CasNode*> result;
  int h = CasDegree(f, x) / 2;
  for (int d = 1; d <= h;) {
    CasNode* factor = nullptr;
    CasNode* cofactor = nullptr;
    std::uint64_t mask = 0;
    if (TrySplit(f, pairs, d, point, x, p, kLift, bound, &factor, &cofactor, &mask) != 0) {
      result.push_back(factor);
      CasFreeTree(f);
      f = cofactor;
      std::vector<FactorPair> rest;
      for (std::size_t i = 0; i < pairs.size(); ++i) {
        if ((mask >> i & 1u) != 0) {
          CasFreeTree(pairs[i].image);
          CasFreeTree(pairs[i].leading);
        } else {
          rest.push_back(pairs[i]);
        }
      }
      pairs = rest;
      h = CasDegree(f, x) / 2;
    } else {
      ++d;
    }
  }
  result.push_back(f);
  FreePairs(pairs);
  return NewOver(kOpList, result);
}
