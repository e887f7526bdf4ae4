#include "backup/algebra/simplify/factor/cas_factor_expression.h"

#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_flatten.h"
#include "backup/algebra/kernel/numbers/cas_power.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/cas_simplify_flags.h"
#include "backup/algebra/simplify/elementary/cas_log_passes.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/factor/cas_factor_commands.h"
#include "backup/algebra/simplify/factor/cas_factor_multivariate.h"
#include "backup/algebra/simplify/factor/cas_factor_univariate.h"
#include "backup/algebra/simplify/factor/cas_linear_factors.h"
#include "backup/algebra/simplify/integers/cas_integer_factor.h"
#include "backup/algebra/simplify/operators/cas_operators.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_arith.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_degree.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"
#include "backup/algebra/simplify/polynomial/cas_poly_internal.h"
#include "backup/algebra/simplify/polynomial/cas_square_free.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"
#include "backup/algebra/simplify/relations/cas_sign_helpers.h"
#include "backup/algebra/simplify/sets/cas_operand_sets.h"

using namespace cas::poly;

namespace {

bool IsInteger(const CasNode* t) { return t != nullptr && t->opcode == kOpInteger; }

// The held form of a factorisation (pairs list consumed) of a non-negative
// value.
CasNode* HeldForm(CasNode* pairs) {
  std::vector<CasNode*> factors;
  for (CasNode* pair : Operands(pairs)) {
    CasNode* prime = CasCopyTree(pair->u.links.first);
    CasNode* exponent = CasCopyTree(CasSecondOperand(pair));
    if (IsBigIntegerOne(exponent)) {
      CasFreeTree(exponent);
      factors.push_back(prime);
    } else {
      CasNode* power = CasNewPowerNode(prime, exponent);
      CasUpdateConstFlag(power);
      CasNode* fixed = CasNewUnaryRaw(kOpInertFixed, power);
      CasUpdateConstFlag(fixed);
      factors.push_back(fixed);
    }
  }
  CasFreeTree(pairs);
  if (factors.empty()) return CasNewOne();
  if (factors.size() == 1) return factors[0];
  CasNode* times = NewOver(kOpInertTimes, factors);
  CasUpdateConstFlag(times);
  return times;
}

CasNode* FactorInteger(CasNode* integer, bool full) {
  Need(IsInteger(integer));
  if (IsBigIntegerZero(integer)) return integer;
  const bool negative = BigIsNegative(integer->u.integer);
  BigInt* magnitude = BigAbs(CasTakeBigInt(integer));
  CasNode* form = nullptr;
  if (BigIsOneValue(magnitude)) {
    BigFree(magnitude);
    form = CasNewOne();
  } else {
    form = HeldForm(full ? CasFactorInteger(magnitude) : CasFactorBySmallPrimes(magnitude));
  }
  if (!negative) return form;
  if (IsInteger(form)) {
    CasSetIntegerLeaf(form, BigNegate(BigCopy(form->u.integer)));
    return form;
  }
  CasNode* product = CasNewBinaryRaw(kOpProduct, CasNewMinusOne(), form);
  CasUpdateConstFlag(product);
  return product;
}

int CountVariables(const CasNode* tree) {
  CasNode* v = CasCollectVariables(tree);
  const int n = v->count;
  CasFreeTree(v);
  return n;
}

CasNode* PowerOf(CasNode* base, CasNode* exponent) { return CasMakePower(base, exponent); }

// A power whose factored base is a product: the exponent on each factor.
CasNode* DistributeExponent(CasNode* base, CasNode* exponent) {
  if (base->opcode == kOpProduct) {
    CasMapOperandsWithCopy(base, exponent, PowerOf);
    return CasSimplifyProduct(base);
  }
  return CasMakePower(base, exponent);
}

CasNode* FactorPower(CasNode* power, CasTreeFn fn, bool integerExponentOnly) {
  Need(power->opcode == kOpPower && power->count == 2);
  CasNode* base = nullptr;
  CasNode* exponent = nullptr;
  CasSplitBinary(power, &base, &exponent);
  if (integerExponentOnly && !IsInteger(exponent)) return CasMakePower(base, exponent);
  return DistributeExponent(fn(base), exponent);
}

// Each term of a sum (or the tree) times y^(a - deg_x term), a the degree
// of the sum in x.
CasNode* RehomogeniseSum(CasNode* s, const CasNode* x, const CasNode* y) {
  const int a = CasDegree(s, x);
  std::vector<CasNode*> terms = Operands(s);
  CasNode* sum = CasNewZero();
  for (CasNode* term : terms) {
    const int k = a - CasDegree(term, x);
    CasNode* t = CasCopyTree(term);
    if (k != 0) t = CasMakeProduct(t, CasMakePower(CasCopyTree(y), CasNewIntegerFromInt(k)));
    sum = CasMakeSum(sum, t);
  }
  CasFreeTree(s);
  return sum;
}

CasNode* RehomogeniseFactor(CasNode* f, const CasNode* x, const CasNode* y) {
  if (f->opcode == kOpSum) return RehomogeniseSum(f, x, y);
  if (f->opcode == kOpPower && f->count == 2 && IsInteger(CasSecondOperand(f))) {
    CasNode* base = nullptr;
    CasNode* exponent = nullptr;
    CasSplitBinary(f, &base, &exponent);
    return CasMakePower(RehomogeniseFactor(base, x, y), exponent);
  }
  return f;
}

bool HasComplexLiteral(const CasNode* t) { return CasTreeHasOpcode(t, kOpComplex) != 0; }

// A primitive polynomial in several variables is square-free in its
// variable x of least degree when some image at small values of the others
// keeps its degree in x and is square-free: the gcd of f and df/dx then has
// degree 0 in x. Seen so, the square-free decomposition (whose gcd of
// multivariate polynomials swells past the pool for moderate degrees) is
// skipped: it would give f back.
bool SquareFreeByImage(const CasNode* f) {
  CasNode* V = CasCollectVariables(f);
  if (V->count < 2) {
    CasFreeTree(V);
    return false;
  }
  CasNode* x = CasLeastDegreeVariable(f, V);
  const int n = CasDegree(f, x);
  std::vector<CasNode*> others = Operands(V);
  bool found = false;
  for (int value = 2; value < 12 && !found && n > 0; ++value) {
    CasNode* image = CasCopyTree(f);
    int k = 0;
    for (const CasNode* v : others) {
      CasNode* leaf = CasNewIntegerFromInt(value + 3 * k++);
      if (CasReplaceInTerms(&image, v, leaf) != 0) image = CasReevaluateMarked(image);
      CasFreeTree(leaf);
    }
    image = CasExpand(image);
    found = CasDegree(image, x) == n && CasIsSquareFreeIn(image, x) != 0;
    CasFreeTree(image);
  }
  CasFreeTree(x);
  CasFreeTree(V);
  return found;
}

}  // namespace

int CasComplexFactorMode() { return CasGetComplexMode() == 2 && CasIsFactorActive() != 0 ? 1 : 0; }

CasNode* CasFactorIntegerFull(CasNode* integer) { return FactorInteger(integer, true); }
CasNode* CasFactorIntegerQuick(CasNode* integer) { return FactorInteger(integer, false); }

CasNode* CasFactorTree(CasNode* t) {
  if (t == nullptr || CasNoRealOrFractionFactors(t) == 0) return t;
  CasPollBreak();
  switch (t->opcode) {
    case kOpProduct:
      CasMapOperands(&t, CasFactorTree);
      if (t->opcode == kOpProduct) t = CasFlattenNested(t);
      return t;
    case kOpPower:
      return FactorPower(t, CasFactorTree, true);
    case kOpAbs:
      if (t->count == 1) t->u.links.first = CasFactorTree(t->u.links.first);
      return t;
    case kOpSum:
      break;
    default:
      return t;
  }
  if (HasComplexLiteral(t)) {
    if (CasComplexFactorMode() != 0) return CasReleaseHoldsAndEval(CasTryLinearFactors(t));
    return CasReleaseHoldsAndEval(t);
  }
  t = CasHoldNonPolynomialParts(t);
  const bool oneVariable = CountVariables(t) == 1;
  CasNode* r = CasFactorHomogeneous(CasCopyTree(t));
  if (r->opcode != kOpFailed) {
    CasFreeTree(t);
    return CasReleaseHoldsAndEval(r);
  }
  CasFreeTree(r);
  // In several names the powers of names that divide every term come out
  // first: the content in one name misses a power of that name, which left
  // in would cost the square-free step a gcd of high degree and reach the
  // factoring as part of a factor. The content taken next leaves the
  // polynomial primitive in its name of least degree, as the square-free
  // step's gcd needs.
  CasNode* monomial = nullptr;
  if (!oneVariable) t = CasExtractMonomialContent(CasExpand(t), &monomial);
  const int expanded = CasIsExpanded(t);
  CasNode* content = nullptr;
  t = CasExtractContent(t, &content, expanded != 0 && oneVariable ? 1 : 0);
  if (monomial != nullptr) content = CasMakeProduct(content, monomial);
  // In several names the decomposition takes its own gcds (by evaluation,
  // else in its name of least degree), not the one for expanded operands,
  // which leaves square factors such as (x*y + 1)^2 of some polynomials
  // unfound.
  if (t->opcode != kOpSum || !SquareFreeByImage(t)) t = CasSquareFreeFactor(t, oneVariable ? expanded : 0);
  t = CasMapFactorParts(t);
  if (content != nullptr && !IsBigIntegerOne(content))
    t = CasMakeProduct(t, CasFactorTree(content));
  else
    CasFreeTree(content);
  return CasReleaseHoldsAndEval(t);
}

CasNode* CasMapFactorParts(CasNode* t) {
  switch (t->opcode) {
    case kOpProduct:
      CasMapOperands(&t, CasMapFactorParts);
      return t->opcode == kOpProduct ? CasSimplifyProduct(t) : t;
    case kOpSum:
      return CasFactorSquareFreePart(t);
    case kOpPower:
      return FactorPower(t, CasMapFactorParts, false);
    default:
      return t;
  }
}

CasNode* CasSplitComplexFactors(CasNode* t) {
  switch (t->opcode) {
    case kOpProduct:
      CasMapOperands(&t, CasSplitComplexFactors);
      return t->opcode == kOpProduct ? CasSimplifyProduct(t) : t;
    case kOpSum:
      return CasTryLinearFactors(t);
    case kOpPower:
      return FactorPower(t, CasSplitComplexFactors, false);
    default:
      return t;
  }
}

CasNode* CasFactorSquareFreePart(CasNode* s) {
  CasNode* V = CasCollectVariables(s);
  if (V->count == 0) {
    CasFreeTree(V);
    return s;
  }
  if (V->count == 1) {
    CasNode* x = CasPopFirstOperand(V);
    CasFreeTree(V);
    return CasFactorUnivariate(s, x);
  }
  // The factoring takes a polynomial primitive in its name of least degree;
  // a part of the square-free decomposition need not be (x*y^2 + 2*z) *
  // (2*y*z - 1) has degree 1 in x and would be kept whole. Its content in
  // that name has fewer names and is factored on its own.
  CasNode* names = CasCopyTree(V);
  CasNode* x = CasLeastDegreeVariable(s, names);
  CasFreeTree(names);
  CasNode* content = nullptr;
  CasNode* primitive = CasPrimitivePartIn(CasCopyTree(s), x, &content, 0);
  CasFreeTree(x);
  if (CountVariables(content) == 0) {
    CasFreeTree(content);
    CasFreeTree(primitive);
    return CasFactorMultivariate(CasExpand(s), V);
  }
  CasFreeTree(s);
  CasFreeTree(V);
  return CasMakeProduct(CasFactorTree(content), CasFactorSquareFreePart(primitive));
}

int CasHomogeneousDegree(const CasNode* f, const CasNode* x, const CasNode* y) {
  if (f->opcode != kOpSum) return CasDegree(f, y);
  int total = -1;
  int largest = 0;
  for (const CasNode* term : Operands(f)) {
    const int dx = CasDegree(term, x);
    const int dy = CasDegree(term, y);
    if (total < 0)
      total = dx + dy;
    else if (dx + dy != total)
      return 0;
    if (dy > largest) largest = dy;
  }
  return largest;
}

CasNode* CasRehomogenise(CasNode* p, const CasNode* x, const CasNode* y, int b) {
  if (p->opcode == kOpProduct) {
    std::vector<CasNode*> factors = Operands(p);
    CasNode* product = CasNewOne();
    for (CasNode* f : factors) product = CasMakeProduct(product, RehomogeniseFactor(CasCopyTree(f), x, y));
    CasFreeTree(p);
    p = product;
  } else {
    p = RehomogeniseFactor(p, x, y);
  }
  const int dy = CasDegree(p, y);
  if (dy < b) p = CasMakeProduct(p, CasMakePower(CasCopyTree(y), CasNewIntegerFromInt(b - dy)));
  return p;
}

CasNode* CasFactorHomogeneous(CasNode* f) {
  // The degrees of the terms decide homogeneity only for the terms of the
  // expanded polynomial: (x^2 - c)^2 + (a*x)^2 is not homogeneous in a and
  // c although both of its written terms have degree 2 in them.
  if (CasIsExpanded(f) == 0) f = CasExpand(f);
  CasNode* V = CasCollectVariables(f);
  std::vector<CasNode*> vars = Operands(V);
  const CasNode* v1 = nullptr;
  const CasNode* v2 = nullptr;
  int b = 0;
  for (std::size_t i = 0; i + 1 < vars.size() && v1 == nullptr; ++i) {
    for (std::size_t j = i + 1; j < vars.size(); ++j) {
      b = CasHomogeneousDegree(f, vars[i], vars[j]);
      if (b != 0) {
        v1 = vars[i];
        v2 = vars[j];
        break;
      }
    }
  }
  if (v1 == nullptr) {
    CasFreeTree(V);
    CasFreeTree(f);
    return CasNewNode(kOpFailed, 0);
  }
  CasNode* x = CasCopyTree(v1);
  CasNode* y = CasCopyTree(v2);
  CasFreeTree(V);
  CasNode* one = CasNewOne();
  const int replaced = CasReplaceInTerms(&f, y, one);
  CasFreeTree(one);
  if (replaced == 0 || CasTreeContains(y, f) != 0) {
    CasFreeTree(x);
    CasFreeTree(y);
    CasFreeTree(f);
    return CasNewNode(kOpFailed, 0);
  }
  f = CasReevaluateMarked(f);
  f = CasFactorTree(f);
  CasNode* result = CasRehomogenise(f, x, y, b);
  CasFreeTree(x);
  CasFreeTree(y);
  return result;
}

CasNode* CasFactorPart(CasNode* t, int flag) {
  if (IsInteger(t)) return (flag & 0xff) != 0 ? CasFactorIntegerFull(t) : CasFactorIntegerQuick(t);
  return CasReleaseHoldsAndEval(CasFactorExpression(t));
}

CasNode* CasFactorQuotient(CasNode* t, int flag) {
  CasNode* numerator = nullptr;
  CasNode* denominator = nullptr;
  CasSplitNumDen(t, &numerator, &denominator);
  numerator = CasFactorPart(numerator, flag);
  denominator = CasFactorPart(denominator, flag);
  return CasMakeQuotient(numerator, denominator);
}

CasNode* CasFactorExpression(CasNode* t) {
  const bool reals = CasFactorsHaveOpcode(t, kOpReal) != 0;
  if (reals) {
    CasNode* V = CasCollectVariables(t);
    if (V->count == 1) {
      CasNode* v = CasPopFirstOperand(V);
      CasFreeTree(V);
      CasNode* numerator = nullptr;
      CasNode* denominator = nullptr;
      CasSplitNumDen(t, &numerator, &denominator);
      CasNode* parts[2] = {numerator, denominator};
      for (CasNode*& part : parts) {
        if (CasTreeContains(v, part) == 0) continue;
        part = HasComplexLiteral(part) ? CasSplitLinearFactors(part, v) : CasSplitRealLinearFactors(part, v);
      }
      CasFreeTree(v);
      return CasMakeQuotient(parts[0], parts[1]);
    }
    CasFreeTree(V);
    t = CasRationalizeTermNumbers(t);
  }
  if (CasIsExpanded(t) == 0) t = CasToCommonDenominator(t);
  CasNode* numerator = nullptr;
  CasNode* denominator = nullptr;
  CasSplitNumDen(t, &numerator, &denominator);
  CasNode* result = CasMakeQuotient(CasFactorTree(numerator), CasFactorTree(denominator));
  if (reals) result = CasApproximateTermNumbers(CasNormalizeLinearFactors(result));
  return result;
}

CasNode* CasNormalizeFactorSigns(CasNode* p) {
  if (p->opcode != kOpProduct || p->count < 2) return p;
  int flips = 0;
  CasNode** slot = &p->u.links.first;
  for (CasOperandCell* cell = nullptr;;) {
    CasNode* f = *slot;
    if (f->opcode == kOpSum && CasLooksNegative(f) != 0) {
      *slot = CasMultiplyExpand(CasNewMinusOne(), f);
      ++flips;
    }
    cell = cell == nullptr ? p->u.links.cells : cell->next;
    if (cell == nullptr) break;
    slot = &cell->operand;
  }
  if (flips == 0) return p;
  p = CasDispatch(p);
  if (flips % 2 == 1) p = CasMakeProduct(CasNewMinusOne(), p);
  return p;
}

CasNode* CasFactorForPfe(CasNode* t) {
  if (t->opcode == kOpSum) t = CasExpand(t);
  if (CasTreeHasOpcode(t, kOpLog) != 0 && CasTreeHasOpcode(t, kOpLn) != 0)
    return CasNormalizeFactorSigns(CasFactorRationalSquareFree(CasLogToLn(t)));
  return CasNormalizeFactorSigns(CasFactorTree(t));
}
