#include "backup/algebra/simplify/polynomial/cas_heuristic_gcd.h"

#include <vector>

#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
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
#include "backup/algebra/simplify/polynomial/cas_modular_gcd.h"
#include "backup/algebra/simplify/polynomial/cas_poly_divide.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"
#include "backup/algebra/simplify/polynomial/cas_poly_internal.h"

using namespace cas::poly;

namespace {

// Bytes an image's integers may reach: the integer leaves end at 254, and
// the modular gcd in one name gives up past 250.
constexpr int kImageBytes = 220;
constexpr int kTries = 4;  // points per name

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
  // Expanded polynomials alike are alike node for node; the difference is
  // built only when they are not (it costs the pool two more copies).
  if (CasTreesEqual(product, f)) {
    CasFreeTree(product);
    return true;
  }
  CasNode* rest = CasExpand(CasMakeSum(CasCopyTree(f), CasMultiplyExpand(product, CasNewMinusOne())));
  const bool zero = IsBigIntegerZero(rest);
  CasFreeTree(rest);
  return zero;
}

// Whether the images' integers stay within kImageBytes when v is set to xi.
bool Fits(const CasNode* a, const CasNode* b, const CasNode* v, const BigInt* xi) {
  BigInt* na = Norm(a);
  BigInt* nb = Norm(b);
  const int widest = BigLength(na) > BigLength(nb) ? BigLength(na) : BigLength(nb);
  BigFree(na);
  BigFree(nb);
  const int da = CasDegree(a, v), db = CasDegree(b, v);
  return widest + (BigLength(xi) + 1) * (da > db ? da : db) <= kImageBytes;
}

// The first point for v: twice the smaller norm and 2 more, as the method
// asks.
BigInt* FirstPoint(const CasNode* a, const CasNode* b) {
  BigInt* na = Norm(a);
  BigInt* nb = Norm(b);
  BigInt* xi = BigCompare(na, nb) == 1 ? nb : na;
  BigFree(xi == na ? nb : na);
  return BigAddByte(BigShiftLeft1(xi), 2);
}

// The next point as the method's authors chose it: xi * 73794 / 27011.
BigInt* NextPoint(BigInt* xi) {
  BigInt* r = nullptr;
  BigInt* next = BigDivMod(BigMul(xi, BigFromInt32(73794)), BigFromInt32(27011), &r);
  BigFree(r);
  return next;
}

// f with every name but x set to a small integer of its own, the first
// being start.
CasNode* SmallImage(const CasNode* f, const CasNode* x, const CasNode* names, int start = 3) {
  CasNode* t = CasCopyTree(f);
  int value = start;
  for (const CasNode* v : Operands(names)) {
    if (CasTreesEqual(v, x)) continue;
    CasNode* leaf = CasNewIntegerFromInt(value);
    value += 2;
    if (CasReplaceInTerms(&t, v, leaf) != 0) t = CasReevaluateMarked(t);
    CasFreeTree(leaf);
  }
  return CasExpand(t);
}

// False when g (borrowed) cannot divide f (borrowed): its image in x alone
// does not divide f's. A cheap test that keeps a wrong candidate from a
// division in several names, whose inexact coefficient divisions swell.
bool ImageDivides(const CasNode* g, const CasNode* f, const CasNode* x, const CasNode* names) {
  CasNode* gi = SmallImage(g, x, names);
  if (CasDegree(gi, x) <= 0) {
    const bool zero = IsBigIntegerZero(gi);
    CasFreeTree(gi);
    return !zero;
  }
  CasNode* fi = SmallImage(f, x, names);
  CasNode* q = CasPolyDivide(CasCopyTree(fi), CasCopyTree(gi));
  bool divides = false;
  if (q->opcode != kOpError) {
    CasNode* back = CasMultiplyExpand(q, CasCopyTree(gi));
    CasNode* rest = CasExpand(CasMakeSum(CasCopyTree(fi), CasMultiplyExpand(back, CasNewMinusOne())));
    divides = IsBigIntegerZero(rest);
    CasFreeTree(rest);
  } else {
    CasFreeTree(q);
  }
  CasFreeTree(fi);
  CasFreeTree(gi);
  return divides;
}

// The gcd of a and b (borrowed, integers or expanded polynomials in x
// alone) by modular images only, its degree in x through *degree: the
// remainder sequence of integers this long could pass the integer size.
// Null when the images do not settle it.
CasNode* GcdInOneName(const CasNode* a, const CasNode* b, const CasNode* x, int* degree) {
  BigInt* common = BigGcd(Content(a), Content(b));
  if (CasDegree(a, x) <= 0 || CasDegree(b, x) <= 0) {
    *degree = 0;
    return CasNewIntegerLeafChecked(common);
  }
  CasNode* la = CasBuildCoefficientList(CasCopyTree(a), x);
  CasNode* lb = CasBuildCoefficientList(CasCopyTree(b), x);
  BigFree(CasIntPrimitivePart(la));
  BigFree(CasIntPrimitivePart(lb));
  CasNode* g = CasModularGcd(la, lb);
  CasFreeTree(la);
  CasFreeTree(lb);
  if (g == nullptr) {
    BigFree(common);
    return nullptr;
  }
  CasNode* tree = CasExpand(CasFromCoefficientList(g, CasCopyTree(x)));
  *degree = CasDegree(tree, x);
  if (BigCompareByte(common, 1) != 0) return CasMultiplyExpand(tree, CasNewIntegerLeafChecked(common));
  BigFree(common);
  return tree;
}

// A candidate for the gcd of a and b (borrowed, expanded, integer
// coefficients), its integer content included: the names of others set to
// points one by one, the last first, down to the gcd in x alone, whose
// degree in x goes through *degree. A candidate whose image in x does not
// divide theirs is refused and the point moved; null when every try was
// refused or the integers would grow too long. The caller divides.
CasNode* Candidate(const CasNode* a, const CasNode* b, std::vector<const CasNode*> others, const CasNode* x,
                   const CasNode* names, int* degree) {
  if (others.empty()) return GcdInOneName(a, b, x, degree);
  const CasNode* v = others.back();
  others.pop_back();
  CasNode* found = nullptr;
  BigInt* xi = FirstPoint(a, b);
  for (int attempt = 0; attempt < kTries && found == nullptr && Fits(a, b, v, xi); ++attempt) {
    CasPollBreak();
    // The images keep their contents: the gcd's own image may carry part
    // of them, and its digits are read from the whole.
    CasNode* ia = Evaluate(a, v, xi);
    CasNode* ib = Evaluate(b, v, xi);
    CasNode* image = Candidate(ia, ib, others, x, names, degree);
    CasFreeTree(ia);
    CasFreeTree(ib);
    if (image == nullptr) break;
    if (*degree == 0) {
      // The images' gcd is free of x, so is the gcd (its leading coefficient
      // does not vanish at these points): a and b being primitive in x, it
      // is the gcd of their integer contents.
      CasFreeTree(image);
      found = CasNewOne();
      break;
    }
    CasNode* g = Primitive(ReadDigits(image, v, xi));
    CasFreeTree(image);
    if (g->opcode != kOpInteger && ImageDivides(g, a, x, names) && ImageDivides(g, b, x, names))
      found = g;
    else
      CasFreeTree(g);
    xi = NextPoint(xi);
  }
  BigFree(xi);
  if (found == nullptr) return nullptr;
  BigInt* common = BigGcd(Content(a), Content(b));
  if (BigCompareByte(common, 1) != 0) return CasMultiplyExpand(found, CasNewIntegerLeafChecked(common));
  BigFree(common);
  return found;
}

// Whether the gcd of a and b (borrowed) is free of x, seen at small points:
// where a keeps its degree in x, the gcd keeps its own (its leading
// coefficient divides a's), so an image gcd free of x shows the gcd is.
// The large points the digits need can pass the integer size on products
// whose gcd is a mere constant, as in every square-free test of a
// square-free product.
bool FreeOfXAtSmallPoints(const CasNode* a, const CasNode* b, const CasNode* x, const CasNode* names) {
  const int da = CasDegree(a, x);
  for (int start = 3; start <= 11; start += 4) {
    CasPollBreak();
    CasNode* ia = SmallImage(a, x, names, start);
    if (CasDegree(ia, x) != da) {
      CasFreeTree(ia);
      continue;
    }
    CasNode* ib = SmallImage(b, x, names, start);
    int degree = -1;
    CasNode* g = CasDegree(ib, x) > 0 ? GcdInOneName(ia, ib, x, &degree) : nullptr;
    CasFreeTree(ia);
    CasFreeTree(ib);
    if (g == nullptr) continue;
    CasFreeTree(g);
    return degree == 0;
  }
  return false;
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
  CasNode* all = CasCollectVariables(a);
  for (const CasNode* v : Operands(more)) all = CasAppendOperand(all, CasCopyTree(v));
  int degree = -1;
  CasNode* found = nullptr;
  if (!others.empty() && FreeOfXAtSmallPoints(a, b, x, all)) {
    // a being primitive in x, a gcd free of x is an integer.
    found = CasNewIntegerLeafChecked(BigGcd(Content(a), Content(b)));
    degree = 0;
  } else if (!others.empty()) {
    found = Candidate(a, b, others, x, all, &degree);
  }
  CasFreeTree(all);
  // A common divisor whose degree in x reaches that of the gcd of the
  // images is the gcd, a and b being primitive in x.
  const bool constant = found != nullptr && found->opcode == kOpInteger && degree == 0;
  if (found != nullptr && !constant &&
      (found->opcode == kOpInteger || CasDegree(found, x) != degree || !Divides(found, a, names) || !Divides(found, b, more))) {
    CasFreeTree(found);
    found = nullptr;
  }
  CasFreeTree(names);
  CasFreeTree(more);
  if (found == nullptr) return nullptr;
  CasNode* list = CasBuildCoefficientList(CasCopyTree(found), x);
  const bool negative = list->count > 0 && CasLeadsNegative(TermCoefficient(list->u.links.first));
  CasFreeTree(list);
  return negative ? CasMultiplyExpand(found, CasNewMinusOne()) : found;
}
