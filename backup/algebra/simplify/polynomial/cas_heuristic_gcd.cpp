#include "backup/algebra/simplify/polynomial/cas_heuristic_gcd.h"

#include <vector>

#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/integers/cas_big_gcd.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_arith.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_degree.h"
#include "backup/algebra/simplify/polynomial/cas_poly_divide.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"
#include "backup/algebra/simplify/polynomial/cas_poly_internal.h"

using namespace cas::poly;

namespace {

// Bytes an image's integers may reach: the integer leaves end at 254, and
// the univariate gcd and the digit reading multiply them further.
constexpr int kImageBytes = 160;
constexpr int kTries = 4;

// The terms of an expanded polynomial.
std::vector<const CasNode*> Terms(const CasNode* f) {
  std::vector<const CasNode*> out;
  if (f->opcode == kOpSum) {
    for (const CasNode* t : Operands(f)) out.push_back(t);
  } else {
    out.push_back(f);
  }
  return out;
}

// The integer factor of a term (a new BigInt, 1 when there is none) and
// the rest of it through *monomial (a new tree).
BigInt* SplitTerm(const CasNode* term, CasNode** monomial) {
  if (term->opcode == kOpInteger) {
    *monomial = CasNewOne();
    return BigCopy(term->u.integer);
  }
  if (term->opcode != kOpProduct) {
    *monomial = CasCopyTree(term);
    return BigFromByte(1);
  }
  BigInt* c = BigFromByte(1);
  CasNode* m = CasNewOne();
  for (const CasNode* factor : Operands(term)) {
    if (factor->opcode == kOpInteger)
      c = BigMul(c, BigCopy(factor->u.integer));
    else
      m = CasMakeProduct(m, CasCopyTree(factor));
  }
  *monomial = m;
  return c;
}

// The largest magnitude among the integer factors of the terms.
BigInt* Norm(const CasNode* f) {
  BigInt* best = BigFromByte(0);
  for (const CasNode* term : Terms(f)) {
    CasNode* m = nullptr;
    BigInt* c = BigAbs(SplitTerm(term, &m));
    CasFreeTree(m);
    if (BigCompare(c, best) == 1) std::swap(c, best);
    BigFree(c);
  }
  return best;
}

// f with v set to the integer (borrowed), expanded.
CasNode* Evaluate(const CasNode* f, const CasNode* v, const BigInt* value) {
  CasNode* t = CasCopyTree(f);
  CasNode* leaf = CasNewIntegerLeafChecked(BigCopy(value));
  if (CasReplaceInTerms(&t, v, leaf) != 0) t = CasReevaluateMarked(t);
  CasFreeTree(leaf);
  return CasExpand(t);
}

// The polynomial whose coefficients in v are the digits of the image's
// integers in base xi, each digit taken between -xi/2 and xi/2.
CasNode* ReadDigits(const CasNode* image, const CasNode* v, const BigInt* xi) {
  BigInt* half = BigShiftRight1(BigCopy(xi));
  CasNode* sum = CasNewZero();
  for (const CasNode* term : Terms(image)) {
    CasNode* m = nullptr;
    BigInt* c = SplitTerm(term, &m);
    for (int k = 0; BigCompareByte(c, 0) != 0; ++k) {
      BigInt* r = nullptr;
      c = BigDivMod(c, BigCopy(xi), &r);
      if (BigCompareAbs(r, half) == 1) {
        // Remainders carry the sign of the dividend: move r into range.
        if (BigIsNegative(r)) {
          r = BigAdd(r, BigCopy(xi));
          c = BigSubByte(c, 1);
        } else {
          r = BigSub(r, BigCopy(xi));
          c = BigAddByte(c, 1);
        }
      }
      if (BigCompareByte(r, 0) == 0) {
        BigFree(r);
        continue;
      }
      CasNode* digit = CasMakeProduct(CasNewIntegerLeafChecked(r), CasCopyTree(m));
      if (k > 0) digit = CasMakeProduct(digit, CasMakePower(CasCopyTree(v), CasNewIntegerFromInt(k)));
      sum = CasMakeSum(sum, digit);
    }
    BigFree(c);
    CasFreeTree(m);
  }
  BigFree(half);
  return CasExpand(sum);
}

// The gcd of the integer factors of the terms (positive; 0 for 0).
BigInt* Content(const CasNode* f) {
  BigInt* c = BigFromByte(0);
  for (const CasNode* term : Terms(f)) {
    CasNode* m = nullptr;
    c = BigGcd(c, BigAbs(SplitTerm(term, &m)));
    CasFreeTree(m);
  }
  return c;
}

// f over its integer content.
CasNode* Primitive(CasNode* f) {
  BigInt* c = Content(f);
  if (BigCompareByte(c, 1) == 1)
    return CasMultiplyExpand(f, CasMakeQuotient(CasNewOne(), CasNewIntegerLeafChecked(c)));
  BigFree(c);
  return f;
}

// g divides f (both borrowed): the exact quotient multiplies back.
bool Divides(const CasNode* g, const CasNode* f, const CasNode* variables) {
  for (const CasNode* v : Operands(variables))
    if (CasDegree(g, v) > CasDegree(f, v)) return false;
  CasNode* q = CasPolyDivide(CasCopyTree(f), CasCopyTree(g));
  if (q->opcode == kOpError) {
    CasFreeTree(q);
    return false;
  }
  CasNode* product = CasMultiplyExpand(q, CasCopyTree(g));
  CasNode* rest = CasExpand(CasMakeSum(CasCopyTree(f), CasMultiplyExpand(product, CasNewMinusOne())));
  const bool zero = IsBigIntegerZero(rest);
  CasFreeTree(rest);
  return zero;
}

// The point for v: twice the smaller norm and 2 more, as the method asks;
// null when the images' integers would grow past kImageBytes.
BigInt* Point(const CasNode* a, const CasNode* b, const CasNode* v) {
  BigInt* na = Norm(a);
  BigInt* nb = Norm(b);
  const int da = CasDegree(a, v), db = CasDegree(b, v);
  const int widest = BigLength(na) > BigLength(nb) ? BigLength(na) : BigLength(nb);
  BigInt* xi = BigCompare(na, nb) == 1 ? nb : na;
  BigFree(xi == na ? nb : na);
  xi = BigAddByte(BigShiftLeft1(xi), 2);
  if (widest + (BigLength(xi) + 1) * (da > db ? da : db) > kImageBytes) {
    BigFree(xi);
    return nullptr;
  }
  return xi;
}

// A candidate for the gcd of a and b (borrowed, expanded, integer
// coefficients), its integer content included: the names of others set to
// points one by one, the last first, down to the gcd in x alone, whose
// degree in x goes through *degree. Not checked: a wrong candidate fails
// the division at the top. Null when the integers would grow too long.
CasNode* Candidate(const CasNode* a, const CasNode* b, std::vector<const CasNode*> others, const CasNode* x,
                   BigInt* xi, int* degree) {
  if (others.empty()) {
    if (xi != nullptr) BigFree(xi);
    CasNode* g = CasDegree(a, x) <= 0 || CasDegree(b, x) <= 0 ? CasGcdExpanded(CasCopyTree(a), CasCopyTree(b))
                                                              : CasGcdExpandedIn(CasCopyTree(a), CasCopyTree(b), x);
    g = CasExpand(g);
    *degree = CasDegree(g, x);
    return g;
  }
  const CasNode* v = others.back();
  others.pop_back();
  if (xi == nullptr) xi = Point(a, b, v);
  if (xi == nullptr) return nullptr;
  CasNode* ia = Evaluate(a, v, xi);
  CasNode* ib = Evaluate(b, v, xi);
  BigInt* next = others.empty() ? nullptr : Point(ia, ib, others.back());
  CasNode* image = nullptr;
  if (next != nullptr || others.empty()) image = Candidate(ia, ib, others, x, next, degree);
  CasFreeTree(ia);
  CasFreeTree(ib);
  if (image == nullptr) {
    BigFree(xi);
    return nullptr;
  }
  CasNode* g = Primitive(ReadDigits(image, v, xi));
  CasFreeTree(image);
  BigFree(xi);
  BigInt* common = BigGcd(Content(a), Content(b));
  if (BigCompareByte(common, 1) != 0) return CasMultiplyExpand(g, CasNewIntegerLeafChecked(common));
  BigFree(common);
  return g;
}

}  // namespace

CasNode* CasHeuristicGcd(const CasNode* a, const CasNode* b, const CasNode* x) {
  Need(a != nullptr && b != nullptr && x != nullptr);
  if (CasDegree(a, x) <= 0 || CasDegree(b, x) <= 0) return nullptr;
  CasNode* names = CasCollectVariables(a);
  CasNode* more = CasCollectVariables(b);
  std::vector<const CasNode*> others;
  for (const CasNode* v : Operands(names))
    if (!CasTreesEqual(v, x)) others.push_back(v);
  for (const CasNode* v : Operands(more)) {
    bool seen = CasTreesEqual(v, x) != 0;
    for (const CasNode* w : others) seen = seen || CasTreesEqual(v, w) != 0;
    if (!seen) others.push_back(v);
  }
  CasNode* found = nullptr;
  BigInt* xi = others.empty() ? nullptr : Point(a, b, others.back());
  for (int attempt = 0; attempt < kTries && xi != nullptr && found == nullptr; ++attempt) {
    CasPollBreak();
    // The next point as the method's authors chose it: xi * 73794 / 27011.
    BigInt* r = nullptr;
    BigInt* next = BigDivMod(BigMul(BigCopy(xi), BigFromInt32(73794)), BigFromInt32(27011), &r);
    BigFree(r);
    int degree = -1;
    CasNode* g = Candidate(a, b, others, x, xi, &degree);
    xi = next;
    if (g == nullptr) continue;
    // A common divisor whose degree in x reaches that of the gcd of the
    // images is the gcd, a and b being primitive in x.
    if (g->opcode != kOpInteger && CasDegree(g, x) == degree && Divides(g, a, names) && Divides(g, b, more))
      found = g;
    else
      CasFreeTree(g);
  }
  if (xi != nullptr) BigFree(xi);
  CasFreeTree(names);
  CasFreeTree(more);
  if (found == nullptr) return nullptr;
  CasNode* list = CasBuildCoefficientList(CasCopyTree(found), x);
  const bool negative = list->count > 0 && CasLeadsNegative(TermCoefficient(list->u.links.first));
  CasFreeTree(list);
  return negative ? CasMultiplyExpand(found, CasNewMinusOne()) : found;
}
