/*
 * Divides polynomials whose coefficients may themselves be expression trees. Exact division first
 * tries machine words and otherwise lists both trees in a shared atom and runs long division on
 * the lists. The coefficients met there go back through the same entry point, so the division
 * recurses from one atom to the next. Exact division, pseudo-remainder and pseudo-division share
 * one elimination step, which rewrites the dividend list in place while the exponent falls. The
 * extended gcd repeats pseudo-divisions and carries cofactors and a multiplier along; since the
 * lists are consumed, it passes a copy of the one it still needs.
 */
#include "backup/algebra/simplify/polynomial/cas_poly_divide.h"

#include <algorithm>
#include <set>

#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_power.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_arith.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_dense_poly.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"
#include "backup/algebra/simplify/polynomial/cas_poly_internal.h"

using namespace cas::poly;

namespace {

// Exponents are walked as 64-bit values: a degree past 2^62 could never be
// walked term by term anyway, so it is out of reach (4).
long long ExponentValue(const BigInt* e) {
  // Seven bytes keep the magnitude below 2^56, so the shifts below cannot reach the sign bit. The
  // bytes are stored lowest first: 0x10, 0x27 gives 0x27, then 0x2710 = 10000.
  if (BigIsSpecial(e) || BigLength(e) > 7) CasRaiseError(kCasErrMemory);
  long long v = 0;
  for (int i = BigLength(e) - 1; i >= 0; --i) v = (v << 8) | BigMagnitude(e)[i];
  return BigIsNegative(e) ? -v : v;
}

// A list without a degree counts as degree 0, the same as a constant, so callers for whom an empty
// list matters must test its count first.
long long Degree(const CasNode* list) {
  const BigInt* d = CasCoefficientListDegreeBig(list);
  return d == nullptr ? 0 : ExponentValue(d);
}

BigInt* BigOf(long long v) { return DenseBig(v); }

// The caller owns the returned coefficient and must free it or pass it on; the exponent is a
// temporary key.
CasNode* CoefficientAt(const CasNode* list, long long e) {
  BigInt* big = BigOf(e);
  CasNode* c = CasCoefficientAt(list, big);
  BigFree(big);
  return c;
}

// Takes c over, so a caller that still needs it has to finish with it first.
void SetCoefficientAt(CasNode* list, long long e, CasNode* c) {
  BigInt* big = BigOf(e);
  CasSetCoefficient(list, big, c);
  BigFree(big);
}

CasNode* IntegerLeaf(long long v) { return CasNewIntegerLeafChecked(BigOf(v)); }

// Recognizes the list of the bare variable, 1*x^1. Dividing by it only shifts exponents, and its
// remainder is the constant term, so the callers can skip the elimination.
bool IsOneTermVariable(const CasNode* b) {
  if (b->count != 1) return false;
  const CasNode* term = b->u.links.first;
  return IsTerm(term) && IsBigIntegerOne(TermExponent(term)) && IsBigIntegerOne(TermCoefficient(term));
}

// Removes the terms with exponent >= bound.
void DropFrom(CasNode* list, long long bound) {
  std::vector<CasNode*> kept;
  for (CasNode* term : Operands(list)) {
    if (ExponentValue(IntegerExponent(term)) >= bound)
      CasFreeTree(term);
    else
      kept.push_back(term);
  }
  SetOperands(list, kept);
}

// The exponents of the terms of the list below top, and those k + e for the
// terms (e, c) of b with e < r and k + e >= lowest.
std::set<long long> TouchedExponents(const CasNode* a, const CasNode* b, long long k, long long top, long long r,
                                     long long lowest, bool withA) {
  // The set merges an exponent that occurs in both a and b, so that it is scaled and reduced once
  // only.
  std::set<long long> out;
  if (withA)
    for (const CasNode* term : Operands(a)) {
      const long long e = ExponentValue(IntegerExponent(term));
      // top is left out because its coefficient is the one being eliminated; it stays in the list
      // as a stale value that the callers ignore or drop.
      if (e < top && e >= lowest) out.insert(e);
    }
  for (const CasNode* term : Operands(b)) {
    const long long e = ExponentValue(IntegerExponent(term));
    // r is the degree of b in the calls here, so e < r skips b's leading term, whose product would
    // land on top.
    if (e < r && k + e >= lowest && k + e < top) out.insert(k + e);
  }
  return out;
}

// One elimination step: for the exponents l from top - 1 down to lowest,
// a_l = CasExpand(scale * a_l - factor * b_(l-k)); without a scale only the
// exponents where b has a term change. Zero parts are left out of the sum.
void EliminationStep(CasNode* a, const CasNode* b, long long k, long long top, long long r, long long lowest,
                     const CasNode* scale, const CasNode* factor) {
  // The exponents are gathered before the loop because storing a coefficient can change the terms
  // of a while they would be walked.
  const std::set<long long> touched = TouchedExponents(a, b, k, top, r, lowest, scale != nullptr);
  for (auto it = touched.rbegin(); it != touched.rend(); ++it) {
    const long long l = *it;
    CasNode* al = CoefficientAt(a, l);
    // With a scale, l may lie below k. Then b has no term at l - k, the zero test below skips the
    // subtraction, and a_l is only scaled.
    CasNode* bl = CoefficientAt(b, l - k);
    if (scale != nullptr && !IsBigIntegerZero(al)) al = CasMakeProduct(CasCopyTree(scale), al);
    // Each product is multiplied out on its own and the two sums are added
    // canonically, so that terms cancelling across them are merged.
    CasNode* value = CasExpand(al);
    if (IsBigIntegerZero(bl) || IsBigIntegerZero(factor)) {
      // No product takes bl over on this path, so it is freed here.
      CasFreeTree(bl);
    } else {
      CasNode* sub = CasExpand(CasMakeProduct(CasNewMinusOne(), CasMakeProduct(CasCopyTree(factor), bl)));
      // A zero left side is replaced by the subtrahend instead of being kept as a term of a sum.
      value = IsBigIntegerZero(value) ? (CasFreeTree(value), sub) : CasMakeSum(value, sub);
    }
    SetCoefficientAt(a, l, value);
  }
}

CasNode* DivideEmptyList() {
  CasNode* list = CasNewNode(kOpList, 0);
  list->u.links.first = nullptr;
  list->u.links.cells = nullptr;
  return list;
}

// A kOpReal leaf does not count as a number here, so it does not take the scaling path of the
// division.
bool IsNumberNode(const CasNode* x) {
  return x->opcode == kOpInteger || x->opcode == kOpFraction || x->opcode == kOpComplex;
}

// The first atom of a's set that is also an atom of b, or null.
CasNode* FirstCommonAtom(const CasNode* a, const CasNode* b) {
  CasNode* va = CasCollectVariables(a);
  CasNode* vb = CasCollectVariables(b);
  CasNode* found = nullptr;
  for (const CasNode* atom : Operands(va)) {
    for (const CasNode* other : Operands(vb))
      if (CasTreesEqual(atom, other)) {
        // The atom is copied because both sets are freed before returning.
        found = CasCopyTree(atom);
        break;
      }
    if (found != nullptr) break;
  }
  CasFreeTree(va);
  CasFreeTree(vb);
  return found;
}

// ---- one name, integer coefficients, on machine words ----
// The general division expands both operands (with a free name and exact
// arithmetic: the same polynomials), lists them in the name, and for k from
// deg a - deg b down divides the coefficient at k + deg b by b's leading
// one and takes d times b off the exponents deg b and above. When every
// such division is exact its coefficients are integers throughout, so the
// same steps on machine words give the same quotient list, and that list
// converted back the same nodes. Otherwise the general division runs on
// the untouched trees.

// The quotient, or null when a step is not an exact division or a value
// leaves the safe range. The trees are only read.
CasNode* DenseQuotient(const CasNode* a, const CasNode* b) {
  const CasNode* name = nullptr;
  std::vector<long long> dividend;
  std::vector<long long> divisor;
  if (!DenseRead(a, &name, dividend)) return nullptr;
  if (b->opcode == kOpInteger) {
    // The general way scales each coefficient by the reciprocal: with every
    // coefficient a multiple, the same integers as dividing by it here.
    long long number = 0;
    // Zero is refused here because the remainder test below would divide by it.
    if (!DenseLeafValue(b, &number) || number == 0) return nullptr;
    // An integer divisor becomes a polynomial of degree 0, so the loop below merely divides each
    // coefficient and has nothing to subtract.
    divisor.push_back(number);
  } else if (!DenseRead(b, &name, divisor)) {
    return nullptr;
  }
  if (!DenseNameIsFree(name)) return nullptr;
  const long long da = static_cast<long long>(dividend.size()) - 1;
  const long long db = static_cast<long long>(divisor.size()) - 1;
  // The general division then produces the error node for a divisor of higher degree.
  if (da < db) return nullptr;
  const long long lead = divisor.back();
  std::vector<long long> quotient(static_cast<std::size_t>(da - db + 1), 0);
  // For (x^2 + 3x + 2) / (x + 1) the dividend is {2, 3, 1}. At k = 1, d = 1 and the slot of x
  // becomes 3 - 1 = 2; at k = 0, d = 2 and no slot is left to update. The quotient is x + 2, and
  // the constant term is never compared, as the division is assumed exact.
  for (long long k = da - db; k >= 0; --k) {
    const long long top = dividend[static_cast<std::size_t>(k + db)];
    if (top % lead != 0) return nullptr;
    const long long d = top / lead;
    quotient[static_cast<std::size_t>(k)] = d;
    if (d == 0) continue;
    // Only the exponents the later steps read (db and above) change.
    for (long long e = std::max(0LL, db - k); e < db; ++e) {
      long long product = 0;
      // The slot may already be overwritten when a check fails, which does no harm: the vector is
      // a private copy and is dropped.
      long long& slot = dividend[static_cast<std::size_t>(k + e)];
      if (__builtin_mul_overflow(d, divisor[static_cast<std::size_t>(e)], &product) ||
          __builtin_sub_overflow(slot, product, &slot) || slot >= kDenseValueLimit || slot <= -kDenseValueLimit)
        return nullptr;
    }
  }
  CasNode* list = DivideEmptyList();
  std::vector<CasNode*> terms;
  // A list starts with its leading term and holds no zero coefficients, hence the falling order
  // and the skip.
  for (long long k = da - db; k >= 0; --k) {
    const long long q = quotient[static_cast<std::size_t>(k)];
    if (q != 0) terms.push_back(NewTerm(IntegerLeaf(k), IntegerLeaf(q)));
  }
  SetOperands(list, terms);
  return CasFromCoefficientList(list, CasCopyTree(name));
}

}  // namespace

CasNode* CasPolyDivide(CasNode* a, CasNode* b) {
  Need(a != nullptr && b != nullptr);
  if (!IsNumberNode(a) && DenseExactArithmetic()) {
    // The word attempt only borrows the trees, so they are freed after a success and are still
    // whole for the general division after a refusal.
    if (CasNode* quotient = DenseQuotient(a, b); quotient != nullptr) {
      CasFreeTree(a);
      CasFreeTree(b);
      return quotient;
    }
  }
  return CasPolyDivideGeneral(a, b);
}

CasNode* CasPolyDivideGeneral(CasNode* a, CasNode* b) {
  Need(a != nullptr && b != nullptr);
  if (IsNumberNode(b)) {
    if (IsNumberNode(a)) return CasMakeQuotient(a, b);
    // Dividing by a number scales every coefficient alike, so any atom of the dividend will do as
    // the variable.
    CasNode* atoms = CasCollectVariables(a);
    if (atoms->count == 0) {
      CasFreeTree(atoms);
      CasRaiseError(kCasErrInternal);
    }
    CasNode* x = CasCopyTree(atoms->u.links.first);
    CasFreeTree(atoms);
    CasNode* list = CasToCoefficientList(a, x);
    list = CasScaleCoefficients(list, CasNumberReciprocal(b));
    return CasFromCoefficientList(list, x);
  }
  // Zero has no atoms and would fail the search for a common one, so it is settled before that.
  if (IsBigIntegerZero(a)) {
    CasFreeTree(b);
    return a;
  }
  CasNode* x = FirstCommonAtom(a, b);
  if (x == nullptr) CasRaiseError(kCasErrMemory);
  CasNode* la = CasToCoefficientList(a, x);
  CasNode* lb = CasToCoefficientList(b, x);
  CasNode* quotient = CasCoefficientListDivide(la, lb);
  if (quotient->opcode == kOpError) {
    // On an error no conversion takes x over, so it is freed here.
    CasFreeTree(x);
    return quotient;
  }
  return CasFromCoefficientList(quotient, x);
}

CasNode* CasCoefficientListDivide(CasNode* a, CasNode* b) {
  NeedList(a);
  NeedList(b);
  // This must come before the degree test: an empty list counts as degree 0 and would give an
  // error against a divisor of positive degree, although 0 / b is 0.
  if (a->count == 0) {
    CasFreeTree(b);
    return a;
  }
  const long long da = Degree(a), db = Degree(b);
  if (da < db) {
    CasFreeTree(a);
    CasFreeTree(b);
    return CasNewErrorNode(kCasErrMemory);
  }
  // A single term over the variable only loses one from its exponent: 5x^3 / x gives 5x^2. The
  // degree test above ensures that the exponent is at least 1.
  if (IsOneTermVariable(b) && a->count == 1) {
    CasFreeTree(b);
    CasNode* term = a->u.links.first;
    SetTermExponent(term, CasMakeDifference(TermExponent(term), CasNewOne()));
    return a;
  }
  CasNode* s = CasLeadingCoefficient(b);
  CasNode* quotient = DivideEmptyList();
  for (long long k = da - db; k >= 0; --k) {
    CasCheckBreak();
    // The coefficients may be polynomials in further atoms, so this call can recurse. It consumes
    // its divisor, hence the copy of s.
    CasNode* d = CasPolyDivide(CoefficientAt(a, k + db), CasCopyTree(s));
    if (d->opcode == kOpError) {
      CasFreeTree(s);
      CasFreeTree(a);
      CasFreeTree(b);
      CasFreeTree(quotient);
      return d;
    }
    // A zero step subtracts nothing, and skipping it keeps zero terms out of the quotient.
    if (IsBigIntegerZero(d)) {
      CasFreeTree(d);
      continue;
    }
    // With db as the lowest exponent, the remainder's coefficients are not computed, since later
    // steps read only db and above. The step borrows d, which the quotient takes over afterwards.
    EliminationStep(a, b, k, k + db, db, db, nullptr, d);
    SetCoefficientAt(quotient, k, d);
  }
  CasFreeTree(s);
  CasFreeTree(a);
  CasFreeTree(b);
  return quotient;
}

CasNode* CasPseudoRemainder(CasNode* a, CasNode* b) {
  NeedList(a);
  NeedList(b);
  const long long da = Degree(a), db = Degree(b);
  if (da < db) CasRaiseError(kCasErrInternal);
  // A constant divisor leaves no remainder once a has been scaled by its powers.
  if (db == 0) {
    CasFreeTree(a);
    CasFreeTree(b);
    return DivideEmptyList();
  }
  // The leading coefficient is 1, so the multiplier is 1 too and the remainder is just the
  // constant term.
  if (IsOneTermVariable(b)) {
    CasFreeTree(b);
    DropFrom(a, 1);
    return a;
  }
  CasNode* c = CasLeadingCoefficient(b);
  // Each step multiplies the lower coefficients by c, even when e is zero, so the total factor is
  // exactly c^(da - db + 1). For x^2 + 1 by 2x + 1, k = 1 leaves -x + 2 and k = 0 leaves 2*2 + 1 =
  // 5, which is 4(x^2 + 1) reduced modulo 2x + 1.
  for (long long k = da - db; k >= 0; --k) {
    CasCheckBreak();
    CasNode* e = CoefficientAt(a, k + db);
    EliminationStep(a, b, k, k + db, db, 0, c, e);
    CasFreeTree(e);
  }
  CasFreeTree(c);
  CasFreeTree(b);
  // The eliminated coefficients are still stored at db and above and must go before a is a
  // remainder.
  DropFrom(a, db);
  return a;
}

CasNode* CasPseudoDivide(CasNode* a, CasNode* b, CasNode** remainder, CasNode** multiplier) {
  NeedList(a);
  NeedList(b);
  Need(remainder != nullptr && multiplier != nullptr);
  const long long da = Degree(a), db = Degree(b);
  if (da < db) CasRaiseError(kCasErrInternal);
  CasNode* s = CasLeadingCoefficient(b);
  // With b the constant s, the identity is s^(da+1) * a = (s^da * a) * s, with nothing left over.
  if (db == 0) {
    CasFreeTree(b);
    CasNode* quotient = CasScaleCoefficients(a, CasMakePower(CasCopyTree(s), IntegerLeaf(da)));
    *remainder = DivideEmptyList();
    *multiplier = CasMakePower(s, IntegerLeaf(da + 1));
    return quotient;
  }
  CasNode* quotient = DivideEmptyList();
  for (long long k = da - db; k >= 0; --k) {
    CasCheckBreak();
    // The k steps still to come each scale by s, so this quotient term is c * s^k. For x^2 + 1 by
    // 2x + 1 the terms are 1*2 at k = 1 and -1 at k = 0, giving 4(x^2 + 1) = (2x - 1)(2x + 1) + 5.
    CasNode* c = CoefficientAt(a, k + db);
    if (!IsBigIntegerZero(c))
      SetCoefficientAt(quotient, k,
                       CasMakeProduct(CasCopyTree(c), CasEvaluate(CasNewPowerNode(CasCopyTree(s), IntegerLeaf(k)))));
    EliminationStep(a, b, k, k + db, db, 0, s, c);
    CasFreeTree(c);
  }
  *multiplier = CasEvaluate(CasNewPowerNode(s, IntegerLeaf(da - db + 1)));
  CasFreeTree(b);
  DropFrom(a, db);
  *remainder = a;
  return quotient;
}

CasNode* CasPseudoDivideTrees(CasNode* a, CasNode* b, CasNode* variable, CasNode** remainder,
                              CasNode** multiplier) {
  Need(remainder != nullptr && multiplier != nullptr && variable != nullptr);
  if (a == nullptr || IsBigIntegerZero(a)) {
    CasFreeTree(a);
    CasFreeTree(b);
    CasFreeTree(variable);
    *remainder = CasNewZero();
    *multiplier = CasNewOne();
    return CasNewZero();
  }
  CasNode* la = CasToCoefficientList(a, variable);
  CasNode* lb = CasToCoefficientList(b, variable);
  // The dividend is then its own remainder, with quotient 0 and multiplier 1. This also keeps the
  // pseudo-division from raising its degree error.
  if (Degree(lb) > Degree(la)) {
    CasFreeTree(lb);
    *remainder = CasFromCoefficientListFactored(la, variable);
    *multiplier = CasNewOne();
    return CasNewZero();
  }
  CasNode* r = nullptr;
  CasNode* m = nullptr;
  CasNode* q = CasPseudoDivide(la, lb, &r, &m);
  // Dividing multiplier, quotient and remainder by one common factor keeps the identity between
  // them. The remainder's content is computed only if the first two already share a factor.
  if (!IsBigIntegerOne(m)) {
    CasNode* g = CasGcd(CasCopyTree(m), CasContent(q));
    if (!IsBigIntegerOne(g)) {
      g = CasGcd(g, CasContent(r));
      if (!IsBigIntegerOne(g)) {
        m = CasPolyDivide(m, CasCopyTree(g));
        q = CasDivideCoefficients(q, CasCopyTree(g));
        r = CasDivideCoefficients(r, CasCopyTree(g));
      }
    }
    CasFreeTree(g);
  }
  *multiplier = m;
  *remainder = CasFromCoefficientListFactored(r, CasCopyTree(variable));
  return CasFromCoefficientListFactored(q, variable);
}

CasNode* CasExtendedGcd(CasNode* a, CasNode* b, CasNode** s, CasNode** t, CasNode** multiplier) {
  NeedList(a);
  NeedList(b);
  Need(s != nullptr && t != nullptr && multiplier != nullptr);
  // The output pointers swap along with the operands, so each cofactor still reaches the caller's
  // slot for its own polynomial.
  if (Degree(b) > Degree(a)) {
    std::swap(a, b);
    std::swap(s, t);
  }
  CasNode* r0 = a;
  CasNode* r1 = b;
  CasNode* s0 = CasCoefficientListOne();
  CasNode* t0 = DivideEmptyList();
  CasNode* s1 = DivideEmptyList();
  CasNode* t1 = CasCoefficientListOne();
  CasNode* c0 = CasNewOne();
  CasNode* c1 = CasNewOne();
  // Each round keeps s0*a + t0*b = c0*r0 and s1*a + t1*b = c1*r1 for the operands as ordered
  // above. For x^2 + 1 and 2x + 1 the first round gives r1 = 1, s1 = 4, t1 = 1 - 2x and c1 = 5;
  // the second leaves an empty remainder, and these values move to r0, s0, t0 and c0.
  while (r1->count != 0) {
    CasCheckBreak();
    CasNode* r = nullptr;
    CasNode* m = nullptr;
    CasNode* q = CasPseudoDivide(r0, CasCopyTree(r1), &r, &m);
    // This makes r primitive in place and returns the content k taken out. Without k in the new
    // multiplier the identity would no longer hold.
    CasNode* k = CasPrimitivePart(r);
    CasNode* w = CasMakeProduct(CasCopyTree(c1), m);
    CasNode* v = CasScaleCoefficients(q, CasCopyTree(c0));
    // From m*r0 = q*r1 + k*r, multiplying by c0*c1 gives the new cofactor w*s0 - v*s1, with w =
    // c1*m and v = c0*q. The same combination follows for t.
    CasNode* s2 = CasPolySubtract(CasScaleCoefficients(CasCopyTree(s0), CasCopyTree(w)),
                                  CasPolyMultiply(CasCopyTree(v), CasCopyTree(s1)));
    CasNode* t2 = CasPolySubtract(CasScaleCoefficients(t0, w), CasPolyMultiply(v, CasCopyTree(t1)));
    CasFreeTree(s0);
    // The new multiplier is k*c0*c1. It consumes the old c0, which is replaced right after, while
    // c1 is copied because it lives on as the next c0.
    CasNode* c2 = CasMakeProduct(k, CasMakeProduct(c0, CasCopyTree(c1)));
    c0 = c1;
    c1 = c2;
    r0 = r1;
    r1 = r;
    s0 = s1;
    s1 = s2;
    t0 = t1;
    t1 = t2;
  }
  CasFreeTree(r1);
  CasFreeTree(s1);
  CasFreeTree(t1);
  CasFreeTree(c1);
  if (!IsBigIntegerOne(c0)) {
    CasNode* cs = CasContent(s0);
    CasNode* ct = CasContent(t0);
    // If either cofactor has content 1, nothing can be cancelled from all three values, and both
    // gcds are saved.
    if (!IsBigIntegerOne(cs) && !IsBigIntegerOne(ct)) {
      CasNode* k = CasGcd(cs, ct);
      if (!IsBigIntegerOne(k)) {
        k = CasGcd(CasCopyTree(c0), k);
        if (!IsBigIntegerOne(k)) {
          c0 = CasPolyDivide(c0, CasCopyTree(k));
          s0 = CasDivideCoefficients(s0, CasCopyTree(k));
          t0 = CasDivideCoefficients(t0, CasCopyTree(k));
        }
      }
      CasFreeTree(k);
    } else {
      CasFreeTree(cs);
      CasFreeTree(ct);
    }
  }
  *s = s0;
  *t = t0;
  *multiplier = c0;
  return r0;
}

CasNode* CasExtendedGcdTrees(CasNode* a, CasNode* b, const CasNode* variable, CasNode** s, CasNode** t,
                             CasNode** u) {
  Need(s != nullptr && t != nullptr && u != nullptr && variable != nullptr);
  // With a zero, b itself serves as the gcd: 0*a + 1*b = 1*b. The mirrored case follows.
  if (a == nullptr || IsBigIntegerZero(a)) {
    CasFreeTree(a);
    *s = CasNewZero();
    *t = CasNewOne();
    *u = CasNewOne();
    return b;
  }
  if (b == nullptr || IsBigIntegerZero(b)) {
    CasFreeTree(b);
    *s = CasNewOne();
    *t = CasNewZero();
    *u = CasNewOne();
    return a;
  }
  CasNode* la = CasToCoefficientList(a, variable);
  CasNode* lb = CasToCoefficientList(b, variable);
  // The list gcd expects primitive input, so the contents ca and cb are taken out here and worked
  // back into the cofactors below.
  CasNode* ca = CasPrimitivePart(la);
  CasNode* cb = CasPrimitivePart(lb);
  CasNode* ls = nullptr;
  CasNode* lt = nullptr;
  CasNode* c = nullptr;
  CasNode* lg = CasExtendedGcd(la, lb, &ls, &lt, &c);
  CasNode* g = CasFromCoefficientListFactored(lg, CasCopyTree(variable));
  CasNode* gs = CasFromCoefficientListFactored(ls, CasCopyTree(variable));
  CasNode* gt = CasFromCoefficientListFactored(lt, CasCopyTree(variable));
  // Only the parts of the contents beyond their gcd k enter the cofactors. With contents 4 and 6,
  // k = 2: s gains the factor 3, t the factor 2, and u the factor 6, while k goes into the
  // returned gcd.
  CasNode* k = CasGcd(CasCopyTree(ca), CasCopyTree(cb));
  if (!IsBigIntegerOne(k)) {
    ca = CasPolyDivide(ca, CasCopyTree(k));
    cb = CasPolyDivide(cb, CasCopyTree(k));
  }
  *s = CasMakeProduct(CasCopyTree(cb), gs);
  *t = CasMakeProduct(CasCopyTree(ca), gt);
  *u = CasMakeProduct(ca, CasMakeProduct(cb, c));
  return CasMakeProduct(k, g);
}
