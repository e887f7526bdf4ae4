#include "backup/algebra/simplify/polynomial/cas_square_free.h"

#include "backup/algebra/calculus/diff/cas_poly_derivative.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_flatten.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/integers/cas_integer_factor.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_arith.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_degree.h"
#include "backup/algebra/simplify/polynomial/cas_heuristic_gcd.h"
#include "backup/algebra/simplify/polynomial/cas_poly_divide.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"
#include "backup/algebra/simplify/polynomial/cas_poly_internal.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

using namespace cas::poly;

namespace {

bool HasVariable(const CasNode* tree, const CasNode* x) { return CasDegree(tree, x) > 0; }

// a and b (borrowed) expanded when flag is clear. With several names the
// gcd is first sought by evaluation, whose cost follows the gcd's own size;
// failing that, the remainder sequence runs in x, the variable of the
// decomposition (chosen for its low degree). The remainder sequence in the
// general gcd's main variable, picked by name order, swells past the pool
// for small polynomials of degree 4 or 5.
CasNode* GcdBy(int flag, const CasNode* a, const CasNode* b, const CasNode* x) {
  CasNode* names = CasCollectVariables(a);
  CasNode* more = CasCollectVariables(b);
  const bool several = names->count > 1 || more->count > 1;
  CasFreeTree(names);
  CasFreeTree(more);
  if (flag || !several || !HasVariable(a, x) || !HasVariable(b, x))
    return CasGcdExpanded(CasCopyTree(a), CasCopyTree(b));
  if (CasNode* g = CasHeuristicGcd(a, b, x); g != nullptr) return g;
  return CasGcdExpandedIn(CasCopyTree(a), CasCopyTree(b), x);
}

CasNode* CoefficientGcd(const CasNode* a, const CasNode* b);

// The gcd of a coefficient list's coefficients (borrowed), by CoefficientGcd.
CasNode* ListContent(const CasNode* list) {
  CasNode* content = nullptr;
  for (const CasNode* term : Operands(list)) {
    const CasNode* c = TermCoefficient(term);
    if (content == nullptr) {
      content = CasCopyTree(c);
    } else {
      CasNode* g = CoefficientGcd(content, c);
      CasFreeTree(content);
      content = g;
    }
    if (IsBigIntegerOne(content)) break;
  }
  return content == nullptr ? CasNewOne() : content;
}

// The content of f (expanded, borrowed) in v.
CasNode* ContentIn(const CasNode* f, const CasNode* v) {
  CasNode* list = CasToCoefficientList(CasCopyTree(f), v);
  CasNode* content = ListContent(list);
  CasFreeTree(list);
  return content;
}

// The gcd of two coefficients (expanded, borrowed) of a content. When both
// hold two names or more, the general gcd's remainder sequence swells past
// the pool (the content in a name of degree 2 of a product in three names
// is the gcd of coefficients of degree 6 in the two others), so the gcd is
// split in a name both hold: the gcd of their contents in it, by this same
// rule, times the gcd of their primitive parts by evaluation, whose cost
// follows the gcd's size. The general gcd is left for what evaluation does
// not settle.
CasNode* CoefficientGcd(const CasNode* a, const CasNode* b) {
  CasNode* names = CasCollectVariables(a);
  CasNode* more = CasCollectVariables(b);
  CasNode* v = nullptr;
  if (names->count > 1 && more->count > 1)
    for (const CasNode* name : Operands(names))
      if (v == nullptr && HasVariable(b, name)) v = CasCopyTree(name);
  CasFreeTree(names);
  CasFreeTree(more);
  if (v == nullptr) return CasGcd(CasCopyTree(a), CasCopyTree(b));
  CasNode* ca = ContentIn(a, v);
  CasNode* cb = ContentIn(b, v);
  CasNode* pa = CasExpand(CasPolyDivide(CasCopyTree(a), CasCopyTree(ca)));
  CasNode* pb = CasExpand(CasPolyDivide(CasCopyTree(b), CasCopyTree(cb)));
  CasNode* g = CasHeuristicGcd(pa, pb, v);
  if (g == nullptr) g = CasGcd(CasCopyTree(pa), CasCopyTree(pb));
  CasNode* c = CoefficientGcd(ca, cb);
  CasFreeTree(pa);
  CasFreeTree(pb);
  CasFreeTree(ca);
  CasFreeTree(cb);
  CasFreeTree(v);
  return CasExpand(CasMakeProduct(c, g));
}

// Expanded when flag is clear, for the gcds (the polynomials stay in that
// form rather than beside an expanded copy).
CasNode* ForGcd(CasNode* f, int flag) { return flag ? f : CasExpand(f); }

}  // namespace

CasNode* CasSquareFreeDecompose(CasNode* f, CasNode* x, int flag) {
  Need(f != nullptr && x != nullptr);
  if (CasTotalDegree(f, x) < 2) {
    CasFreeTree(x);
    return f;
  }
  f = ForGcd(f, flag);
  CasNode* d = ForGcd(CasPolyDerivative(CasCopyTree(f), x), flag);
  const int a = CasDegree(d, x);
  CasNode* g = ForGcd(GcdBy(flag, f, d, x), flag);
  CasFreeTree(d);
  const int b = CasDegree(g, x);
  CasNode* s = ForGcd(CasPolyDivide(CasCopyTree(f), CasCopyTree(g)), flag);
  if (a == b) {
    // f' divides f up to a constant: f = c * s^(a+1) with s linear.
    CasFreeTree(g);
    CasFreeTree(x);
    CasNode* p = CasMakePower(s, CasNewIntegerFromInt(a + 1));
    return CasMakeProduct(CasPolyDivide(f, CasCopyTree(p)), p);
  }
  CasFreeTree(f);
  CasNode* result = CasNewOne();
  int i = 1;
  // A g without the variable is a constant left over from a content that
  // was not taken out first; it is a factor of the result, not a repeat
  // (dividing it on would never reach 1).
  while (!IsBigIntegerOne(g) && HasVariable(g, x)) {
    CasCheckBreak();
    CasNode* h = ForGcd(GcdBy(flag, s, g, x), flag);
    CasNode* y = CasPolyDivide(s, CasCopyTree(h));
    if (!IsBigIntegerOne(y))
      result = CasMakeProduct(result, CasMakePower(y, CasNewIntegerFromInt(i)));
    else
      CasFreeTree(y);
    s = CasCopyTree(h);
    g = ForGcd(CasPolyDivide(g, h), flag);
    ++i;
  }
  if (!IsBigIntegerOne(g))
    result = CasMakeProduct(result, g);
  else
    CasFreeTree(g);
  CasFreeTree(x);
  if (!IsBigIntegerOne(s))
    result = CasCoefficientTimesPower(result, CasMakePower(s, CasNewIntegerFromInt(i)));
  else
    CasFreeTree(s);
  return result;
}

CasNode* CasSquareFreeFactor(CasNode* f, int flag) {
  Need(f != nullptr);
  if (f->opcode == kOpInteger) return f;
  CasNode* variables = CasCollectVariables(f);
  if (variables->count == 0) {
    CasFreeTree(variables);
    return f;
  }
  CasNode* x = CasLeastDegreeVariable(f, variables);
  CasFreeTree(variables);
  f = CasFromCoefficientList(CasToCoefficientList(f, x), CasCopyTree(x));
  return CasSquareFreeDecompose(f, x, flag);
}

CasNode* CasPrimitivePartIn(CasNode* f, const CasNode* x, CasNode** content, int flag) {
  Need(f != nullptr && x != nullptr && content != nullptr);
  CasNode* list = flag ? CasBuildCoefficientList(f, x) : CasToCoefficientList(f, x);
  CasNode* c = nullptr;
  if (flag || list->count < 2) {
    c = CasPrimitivePart(list);
  } else {
    c = ListContent(list);
    list = CasDivideCoefficients(list, CasCopyTree(c));
  }
  CasNode* tree = CasFromCoefficientList(list, CasCopyTree(x));
  if (!flag) {
    tree = CasExpand(tree);
    c = CasExpand(c);
  }
  *content = c;
  return tree;
}

CasNode* CasExtractContent(CasNode* f, CasNode** content, int flag) {
  Need(f != nullptr && content != nullptr);
  cas::RecursionGuard guard;
  CasNode* variables = CasCollectVariables(f);
  if (variables->count == 0) {
    CasFreeTree(variables);
    *content = CasNewOne();
    return f;
  }
  CasNode* x = CasLeastDegreeVariable(f, variables);
  CasNode* c = nullptr;
  f = CasPrimitivePartIn(f, x, &c, flag);
  if (!IsBigIntegerOne(c)) {
    CasAppendOperand(variables, CasCopyTree(x));
    CasNode* y = CasLeastDegreeVariable(f, variables);
    if (!CasTreesEqual(x, y)) {
      CasNode* c2 = nullptr;
      f = CasExtractContent(f, &c2, flag);
      c = CasMakeProduct(c, c2);
    }
    CasFreeTree(y);
  }
  CasFreeTree(x);
  CasFreeTree(variables);
  *content = c;
  return f;
}

CasNode* CasExtractMonomialContent(CasNode* f, CasNode** monomial) {
  Need(f != nullptr && monomial != nullptr);
  *monomial = CasNewOne();
  if (f->opcode != kOpSum) return f;
  CasNode* variables = CasCollectVariables(f);
  for (const CasNode* v : Operands(variables)) {
    int low = kCasDegreeCap;
    for (const CasNode* term : Operands(f)) {
      const int d = CasDegree(term, v);
      if (d < low) low = d;
    }
    if (low <= 0) continue;
    CasNode* power = CasMakePower(CasCopyTree(v), CasNewIntegerFromInt(low));
    f = CasExpand(CasPolyDivide(f, CasCopyTree(power)));
    *monomial = CasMakeProduct(*monomial, power);
  }
  CasFreeTree(variables);
  return f;
}

int CasIsSquareFreeIn(const CasNode* f, const CasNode* x) {
  Need(f != nullptr && x != nullptr);
  if (CasTotalDegree(f, x) < 2) return 1;
  CasNode* d = CasEvaluate(CasPolyDerivative(CasCopyTree(f), x));
  CasNode* g = CasGcd(CasCopyTree(f), d);
  const int answer = g->opcode == kOpInteger && CasIntegerIsSquareFree(g) ? 1 : 0;
  CasFreeTree(g);
  return answer;
}

int CasIntegerIsSquareFree(const CasNode* n) {
  Need(n != nullptr && n->opcode == kOpInteger);
  if (BigIsZeroValue(n->u.integer)) return 0;
  CasNode* pairs = CasFactorBySmallPrimes(BigCopy(n->u.integer));
  int answer = 1;
  for (const CasNode* pair : Operands(pairs))
    if (!IsBigIntegerOne(pair->u.links.cells->operand)) answer = 0;
  CasFreeTree(pairs);
  return answer;
}

int CasNoRealOrFractionFactors(const CasNode* tree) {
  return CasFactorsHaveOpcode(tree, kOpReal) || CasFactorsHaveOpcode(tree, kOpFraction) ? 0 : 1;
}

CasNode* CasSquareFreeFactorPolynomial(CasNode* f) {
  Need(f != nullptr);
  if (!CasNoRealOrFractionFactors(f)) return f;
  f = CasHoldNonPolynomialParts(f);
  const int expanded = CasIsExpanded(f);
  CasNode* variables = CasCollectVariables(f);
  const int univariate = variables->count == 1 ? 1 : 0;
  CasFreeTree(variables);
  CasNode* content = nullptr;
  f = CasExtractContent(f, &content, expanded && univariate);
  f = CasSquareFreeFactor(f, expanded);
  return CasReleaseHoldsAndEval(CasMakeProduct(f, content));
}

CasNode* CasFactorRationalSquareFree(CasNode* tree) {
  Need(tree != nullptr);
  // The content, division and gcd steps expand the same polynomial and its
  // parts again and again.
  CasExpandMemoScope sharedExpansions;
  if (!CasIsExpanded(tree)) tree = CasToCommonDenominator(tree);
  CasNode* numerator = nullptr;
  CasNode* denominator = nullptr;
  CasSplitNumDen(tree, &numerator, &denominator);
  numerator = CasSquareFreeFactorPolynomial(numerator);
  denominator = CasSquareFreeFactorPolynomial(denominator);
  return CasMakeQuotient(numerator, denominator);
}
