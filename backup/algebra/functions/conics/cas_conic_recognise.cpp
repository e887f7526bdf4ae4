// Reading a conic out of an equation in x and y, and its classification.

#include "backup/algebra/functions/conics/cas_conic_shared.h"

#include <vector>

#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/factor/cas_factor_expression.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_degree.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"
#include "backup/algebra/simplify/relations/cas_relation_handlers.h"

namespace cas::conics {

// The object owns its six trees, so every early return of a function that holds one releases them.
Coefficients::~Coefficients() {
  for (CasNode* x : c) CasFreeTree(x);
}

// Takes over value and frees the tree held before. A value built out of the old tree therefore
// needs that slot emptied first, as the sign change in ConicCoefficientsOf does.
void Coefficients::Set(int i, CasNode* value) {
  CasFreeTree(c[static_cast<std::size_t>(i)]);
  c[static_cast<std::size_t>(i)] = value;
}

// Tries the structural test first, then the value. A tree whose sign can't be decided counts as
// not zero.
bool IsZeroValue(const CasNode* x) { return CasIsZero(x) || CasCompareWithZero(x) == kCasSignZero; }

namespace {

// Tells whether a node is a name other than x and y. The two reference names are built for the
// comparison and freed again on each call.
int IsOtherName(const CasNode* x) {
  if (x->opcode != kOpName) return 0;
  CasNode* nx = CasNewNameX();
  CasNode* ny = CasNewNameY();
  const bool other = !CasTreesEqual(x, nx) && !CasTreesEqual(x, ny);
  CasFreeTree(nx);
  CasFreeTree(ny);
  return other ? 1 : 0;
}

int IsListOrMatrix(const CasNode* x) { return x->opcode == kOpList || x->opcode == kOpMatrix; }
int IsRelationNode(const CasNode* x) { return CasIsRelation(x); }

// The coefficients of a polynomial in v (consumed) of degree at most
// `largest`, by degree; false when an exponent is not 0..largest.
bool CoefficientsIn(CasNode* tree, const CasNode* v, int largest, CasNode* out[3]) {
  // The list consumes the tree even when the result is false, so callers must not free it again.
  CasNode* list = CasToCoefficientList(tree, v);
  bool ok = list->opcode == kOpList;
  if (ok) {
    CasNode* coefficient = nullptr;
    CasNode* exponent = nullptr;
    for (CasOperandCell* cell = CasFirstTerm(list, &coefficient, &exponent); coefficient != nullptr;
         cell = CasNextTerm(cell, &coefficient, &exponent)) {
      bool fits = false;
      for (int d = 0; d <= largest; ++d) fits = fits || (exponent->opcode == kOpInteger && CasIsSmallInt(exponent, static_cast<std::uint8_t>(d)));
      if (!fits) ok = false;
      // A null cell marks the term just tested as the last one, so the loop ends before it is
      // advanced.
      if (cell == nullptr) break;
    }
  }
  // Degrees above largest, and all degrees after a failure, come out as null. That way out is
  // fully set in both cases and FreeAll can run over it.
  for (int d = 0; d < 3; ++d) out[d] = ok && d <= largest ? CasCoefficientOfDegree(list, static_cast<std::int16_t>(d)) : nullptr;
  CasFreeTree(list);
  return ok;
}

void FreeAll(CasNode* parts[3]) {
  for (int d = 0; d < 3; ++d) CasFreeTree(parts[d]);
}

// Constant factors of a product become 1.
CasNode* DropConstantFactors(CasNode* tree) {
  // A constant factor doesn't change where the product is zero: 2·(x² + y² − 1) describes the same
  // circle as x² + y² − 1.
  if (tree->opcode != kOpProduct) return tree;
  std::vector<CasNode*> kept;
  for (const CasNode* factor : cas::OperandsOf(tree))
    if ((factor->flags & kCasFlagConstant) == 0) kept.push_back(CasCopyTree(factor));
  CasFreeTree(tree);
  CasNode* product = CasNewOne();
  for (CasNode* factor : kept) product = CasMakeProduct(product, factor);
  return CasEvaluate(product);
}

CasNode* Fail(CasNode* tree) { return CasReplaceByError(tree, kCasErrArgumentType); }

}  // namespace

// Takes over e. Null means success, with out filled; otherwise the result is an error node that
// the caller owns.
CasNode* ConicCoefficientsOf(CasNode* e, Coefficients* out) {
  if (CasTreeAnyNode(e, IsListOrMatrix)) return Fail(e);
  // A single equation at the top becomes left side minus right side. This has to come before the
  // relation test, which turns away whatever relation is still left.
  if (e->opcode == kOpEqual) e = CasEquationToDifference(e);
  if (CasTreeAnyNode(e, IsRelationNode) || CasIsRelationOrTruth(e)) return Fail(e);
  e = CasExpand(CasChooseSimplestForm(CasSimplifyLight(e)));
  e = CasEvaluate(CasNormalForm(e));
  if (e->opcode == kOpError) return e;
  CasNode* numerator = nullptr;
  CasNode* denominator = nullptr;
  CasSplitNumDen(e, &numerator, &denominator);
  // A fraction is zero where its numerator is, so the curve is read from the numerator alone.
  CasFreeTree(denominator);
  CasNode* x = CasNewNameX();
  CasNode* y = CasNewNameY();
  // Frees both names on every return below.
  struct Names {
    CasNode* x;
    CasNode* y;
    ~Names() {
      CasFreeTree(x);
      CasFreeTree(y);
    }
  } names{x, y};
  if ((!CasTreeContains(x, numerator) && !CasTreeContains(y, numerator)) || CasTreeAnyNode(numerator, IsOtherName))
    return Fail(numerator);
  CasNode* p = CasExpand(DropConstantFactors(CasFactorTree(numerator)));
  // This bounds the degree in each name separately, so x²·y still passes here; the limits per
  // power of x further down turn it away.
  if (!CasIsPolynomialIn(p, x) || !CasIsPolynomialIn(p, y) || CasDegree(p, x) > 2 || CasDegree(p, y) > 2 ||
      CasContainsNonReal(p) || CasTreeHasOpcode(p, kOpInfinity))
    return Fail(p);
  CasNode* inX[3];
  // Splits by powers of x first, consuming p. Each part is then split by powers of y.
  if (!CoefficientsIn(p, x, 2, inX)) {
    FreeAll(inX);
    return CasNewErrorNode(kCasErrArgumentType);
  }
  CasNode* a[3];
  CasNode* bd[3];
  CasNode* cef[3];
  // The limits on y shrink as the power of x grows, which keeps the total degree at 2. All three
  // calls run before the check so that each part of inX is consumed even if one fails. For x² +
  // 3x·y − 2y² + 5x − 7 the parts are 1, 3y + 5 and −2y² − 7.
  const bool okA = CoefficientsIn(inX[2], y, 0, a);
  const bool okB = CoefficientsIn(inX[1], y, 1, bd);
  const bool okC = CoefficientsIn(inX[0], y, 2, cef);
  const bool ok = okA && okB && okC;
  if (!ok) {
    FreeAll(a);
    FreeAll(bd);
    FreeAll(cef);
    return CasNewErrorNode(kCasErrArgumentType);
  }
  // The order is A, B, C, D, E, F, the index order that the Coefficients accessors and the list of
  // CasConicParametric use.
  CasNode* values[6] = {a[0], bd[1], cef[2], bd[0], cef[1], cef[0]};
  for (int i = 0; i < 6; ++i) {
    // A coefficient that is zero only by value becomes a plain 0, because ConicClassOf asks with
    // the structural CasIsZero.
    if (IsZeroValue(values[i])) {
      CasFreeTree(values[i]);
      values[i] = CasNewZero();
    }
    out->Set(i, values[i]);
  }
  // CasConicNormaliseSign: the first non-zero of A to E positive.
  for (int i = 0; i < 5; ++i) {
    if (CasIsZero(out->c[i])) continue;
    // Multiplying all six by −1 keeps the curve: −x² + y² + 1 becomes x² − y² − 1. A leading
    // coefficient of undecided sign is left as it is.
    if (CasCompareWithZero(out->c[i]) == kCasSignNegative)
      for (int j = 0; j < 6; ++j) {
        CasNode* value = out->c[j];
        // The product takes over the old tree, so the slot is emptied before Set would free it.
        out->c[j] = nullptr;
        out->Set(j, CasMultiplyExpand(CasNewMinusOne(), value));
      }
    break;
  }
  return nullptr;
}

// Δ = 8ACF − 2AE² − 2CD² − 2B²F + 2BDE, the determinant of the symmetric matrix with the rows (2A,
// B, D), (B, 2C, E), (D, E, 2F). It is zero for degenerate conics. For x² + y² − 1 it is −8.
CasNode* ConicDeterminant(const Coefficients& k) {
  auto cp = [](const CasNode* t) { return CasCopyTree(t); };
  // Takes over the factors, hence the copies in each call.
  auto times = [](std::initializer_list<CasNode*> fs) {
    CasNode* p = CasNewOne();
    for (CasNode* f : fs) p = CasMakeProduct(p, f);
    return p;
  };
  CasNode* sq = nullptr;
  CasNode* d = times({CasNewIntegerFromByte(8), cp(k.A()), cp(k.C()), cp(k.F())});
  sq = CasMakePower(cp(k.E()), CasNewTwo());
  d = CasMakeDifference(d, times({CasNewTwo(), cp(k.A()), sq}));
  sq = CasMakePower(cp(k.D()), CasNewTwo());
  d = CasMakeDifference(d, times({CasNewTwo(), cp(k.C()), sq}));
  sq = CasMakePower(cp(k.B()), CasNewTwo());
  d = CasMakeDifference(d, times({CasNewTwo(), sq, cp(k.F())}));
  d = CasMakeSum(d, times({CasNewTwo(), cp(k.B()), cp(k.D()), cp(k.E())}));
  return CasExpand(d);
}

// The sign of B² − 4AC picks the family, and Δ separates the proper curve from its degenerate
// form. If either sign can't be decided, neither can the class.
int ConicClassOf(const Coefficients& k) {
  CasNode* disc = CasExpand(CasMakeDifference(CasMakePower(CasCopyTree(k.B()), CasNewTwo()),
                                              CasMakeProduct(CasMakeProduct(CasNewIntegerFromByte(4), CasCopyTree(k.A())),
                                                             CasCopyTree(k.C()))));
  CasNode* delta = ConicDeterminant(k);
  const int s = CasCompareWithZero(disc);
  const int t = CasCompareWithZero(delta);
  CasFreeTree(disc);
  int result = kUndecided;
  if (s == kCasSignUnknown || t == kCasSignUnknown) {
    result = kUndecided;
  } else if (s == kCasSignPositive) {
    // x² − y² − 1 has the discriminant 4 and Δ = 8, a hyperbola; x² − y² has Δ = 0 and is a pair
    // of crossing lines.
    result = t != kCasSignZero ? kHyperbola : kCrossingLines;
  } else if (s == kCasSignZero) {
    // With no second-degree term the discriminant is zero as well, so the plain line must be
    // picked out before the parabola.
    if (CasIsZero(k.A()) && CasIsZero(k.B()) && CasIsZero(k.C()))
      result = kLine;
    else
      result = t != kCasSignZero ? kParabola : kParallelLines;
  } else {
    // A circle has no x·y term and equal coefficients on both squares.
    const bool round = CasIsZero(k.B()) && CasCompareValues(k.A(), k.C()) == kCasSignZero;
    if (t != kCasSignZero) {
      // Here 4AC exceeds B², so A and C share their sign, and the sign of A·Δ tells whether real
      // points exist. For x² + y² − 1 it is −8, a circle; for x² + y² + 1 it is 8, an empty one.
      const CasNode* lead = CasIsZero(k.A()) ? k.C() : k.A();
      CasNode* product = CasMakeProduct(CasCopyTree(lead), CasCopyTree(delta));
      const int sign = CasCompareWithZero(product);
      CasFreeTree(product);
      if (sign == kCasSignPositive)
        result = round ? kCircleEmpty : kEllipseEmpty;
      else if (sign == kCasSignNegative)
        result = round ? kCircle : kEllipse;
      else
        result = kUndecided;
    } else {
      // With Δ = 0 the ellipse has shrunk to its centre, as in x² + y² = 0.
      result = round ? kCirclePoint : kEllipsePoint;
    }
  }
  CasFreeTree(delta);
  return result;
}

}  // namespace cas::conics
