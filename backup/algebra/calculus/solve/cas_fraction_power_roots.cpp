#include "backup/algebra/calculus/solve/cas_fraction_power_roots.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <utility>
#include <vector>

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/calculus/solve/cas_fraction_powers.h"
#include "backup/algebra/calculus/solve/cas_solve_numeric.h"
#include "backup/algebra/calculus/solve/cas_solve_util.h"
#include "backup/algebra/calculus/solve/cas_sparse_terms.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/calculus/solve/sparse_complex_roots.h"
#include "backup/algebra/calculus/solve/sparse_real_roots.h"
#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_arith.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_degree.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"
#include "backup/algebra/simplify/sets/cas_operand_sets.h"

namespace {

// Past this degree in t the root search costs more than a person waits.
constexpr int kMostDegree = 600;
// A root holds when the typed equation's terms cancel to this fraction of
// their sizes (the root carries 13 digits; its powers lose a few).
constexpr double kRelativeResidual = 1e-9;

// The value of a real or complex number node; false for anything else.
bool ComplexValue(const CasNode* tree, double* re, double* im) {
  *im = 0;
  if (CasRealNumberValue(tree, re)) return true;
  CasNode* a = CasApproximate(CasCopyTree(tree));
  bool ok = a->opcode == kOpComplex && a->count == 2;
  if (ok) ok = CasRealNumberValue(a->u.links.first, re) && CasRealNumberValue(CasSecondOperand(a), im);
  CasFreeTree(a);
  return ok;
}

// The value of a tree at x = value beside a size against which rounding is
// judged: sums add sizes, products and integer powers multiply them, so a
// factor that cancels to rounding makes the whole small against its size.
// False where a part is not a number (a real one in Real mode).
bool ValueAndSize(const CasNode* tree, const CasNode* x, const CasNode* value, bool complex,
                  std::complex<double>* out, double* size) {
  if (tree->opcode == kOpSum || tree->opcode == kOpProduct) {
    const bool sum = tree->opcode == kOpSum;
    *out = sum ? 0.0 : 1.0;
    *size = sum ? 0.0 : 1.0;
    for (const CasNode* p : cas::OperandsOf(tree)) {
      std::complex<double> v;
      double s = 0;
      if (!ValueAndSize(p, x, value, complex, &v, &s)) return false;
      if (sum) {
        *out += v;
        *size += s;
      } else {
        *out *= v;
        *size *= s;
      }
    }
    return std::isfinite(*size);
  }
  if (tree->opcode == kOpNegate && tree->count == 1) {
    if (!ValueAndSize(tree->u.links.first, x, value, complex, out, size)) return false;
    *out = -*out;
    return true;
  }
  double re = 0;
  double im = 0;
  CasNode* at = CasSubstituteFreeAndEval(CasCopyTree(tree), x, value);
  const bool number = complex ? ComplexValue(at, &re, &im) : CasRealNumberValue(at, &re);
  CasFreeTree(at);
  if (!number) return false;
  *out = {re, im};
  *size = std::abs(*out);
  // ⅇ^u and b^u (b > 0) are never zero: a zero is an underflow, and a
  // product through it would look like a root wherever it happens.
  const bool neverZero = (tree->opcode == kOpExp && tree->count == 1) ||
                         (tree->opcode == kOpPower && tree->count == 2 && !CasTreeContains(x, tree->u.links.first) &&
                          CasIsPositiveConstant(tree->u.links.first) != 0);
  if (neverZero && *size == 0 && CasTreeContains(x, tree)) return false;
  // A positive power of a base that vanishes at the root: the base's size.
  double e = 0;
  if (tree->opcode == kOpPower && tree->count == 2 && !CasTreeContains(x, CasSecondOperand(tree)) &&
      CasRealNumberValue(CasSecondOperand(tree), &e) && e > 0) {
    std::complex<double> b;
    double s = 0;
    if (ValueAndSize(tree->u.links.first, x, value, complex, &b, &s)) *size = std::max(*size, std::pow(s, e));
  }
  return std::isfinite(*size);
}


bool Holds(const CasNode* typed, const CasNode* x, const CasNode* value, bool complex) {
  return CasRootHoldsInTyped(typed, x, value, complex) != 0;
}

CasNode* KeptComplexRoots(std::vector<CasNode*>& candidates, const CasNode* x, const CasNode* typed);

// A decimal node for re + im·ⅈ; null when a part does not fit.
CasNode* ComplexNode(double re, double im) {
  BcdReal r{};
  BcdReal i{};
  BcdFromDouble(re, r);
  BcdFromDouble(im, i);
  CasErrorCode code = kCasOk;
  CasNode* reNode = CasNodeFromBcd(r, &code);
  if (code != kCasOk) {
    CasFreeTree(reNode);
    return nullptr;
  }
  if (im == 0) return reNode;
  CasNode* imNode = CasNodeFromBcd(i, &code);
  if (code != kCasOk) {
    CasFreeTree(reNode);
    CasFreeTree(imNode);
    return nullptr;
  }
  return CasEvaluate(CasNewBinary(kOpComplex, reNode, imNode));
}

// Complex mode with real coefficients in t: every root t of the square-free
// numerator of g in long double, x = t^L as decimal candidates (0 when t
// divides it); false when a coefficient is not real or the degree is out
// of reach.
bool LongDoubleCandidates(const CasNode* g, const CasNode* t, int power, std::vector<CasNode*>* candidates) {
  std::vector<solve::SparseTerm> terms;
  if (!CasSquareFreeTerms(g, t, kMostDegree, &terms)) return false;
  int low = terms.front().exponent;
  for (const solve::SparseTerm& term : terms) low = std::min(low, term.exponent);
  if (low > 0) candidates->push_back(CasNewZero());
  for (const std::complex<long double>& root : solve::SparseComplexRoots(terms)) {
    const std::complex<long double> value = std::pow(root, power);
    CasNode* node = ComplexNode(static_cast<double>(value.real()), static_cast<double>(value.imag()));
    if (node != nullptr) candidates->push_back(node);
  }
  return true;
}

// Complex mode: every root t of the numerator of g, each x = t^L kept once
// where the typed equation holds with its principal powers. Real
// coefficients go through the long-double root search; others through the
// numeric root finder (degree up to 30).
CasNode* ComplexRoots(const CasNode* g, const CasNode* t, const CasNode* lcm, const CasNode* x, const CasNode* typed) {
  constexpr int kMostComplexDegree = 30;
  std::vector<CasNode*> candidates;
  double l = 0;
  if (CasRealNumberValue(lcm, &l) && LongDoubleCandidates(g, t, static_cast<int>(l), &candidates))
    return KeptComplexRoots(candidates, x, typed);
  for (CasNode* c : candidates) CasFreeTree(c);
  candidates.clear();
  CasNode* n = nullptr;
  CasNode* d = nullptr;
  CasSplitNumDen(CasNormalForm(CasCopyTree(g)), &n, &d);
  CasFreeTree(d);
  n = CasSquareFreePart(n, t);
  // t^low divides n: its root t = 0 is x = 0, and the rest keeps the degree
  // within the root finder's reach.
  CasNode* list = CasToCoefficientList(CasCopyTree(n), t);
  int degree = 0;
  int low = 0;
  if (list->opcode == kOpList && list->count > 0) {
    degree = CasCoefficientListDegree(list);
    CasNode* c = nullptr;
    CasNode* e = nullptr;
    for (CasOperandCell* next = CasFirstTerm(list, &c, &e); next != nullptr; next = CasNextTerm(next, &c, &e)) {
    }
    double value = 0;
    low = e != nullptr && e->opcode == kOpInteger && CasRealNumberValue(e, &value) ? static_cast<int>(value) : 0;
  }
  CasFreeTree(list);
  if (degree - low < 0 || degree - low > kMostComplexDegree) {
    CasFreeTree(n);
    return nullptr;
  }
  if (low > 0) candidates.push_back(CasNewZero());
  if (degree - low >= 1) {
    CasNode* power = CasMakePower(CasCopyTree(t), CasNewIntegerFromShort(static_cast<std::int16_t>(low)));
    CasNode* reduced = CasExpand(CasMakeQuotient(n, power));
    CasNode* roots = CasNumericPolyRoots(reduced, t, degree - low, 0);
    if (roots->opcode != kOpList) {
      CasFreeTree(roots);
      for (CasNode* c : candidates) CasFreeTree(c);
      return nullptr;
    }
    for (const CasNode* entry : cas::OperandsOf(roots))
      candidates.push_back(CasApproximate(CasMakePower(CasCopyTree(CasSecondOperand(entry)), CasCopyTree(lcm))));
    CasFreeTree(roots);
  } else {
    CasFreeTree(n);
  }
  return KeptComplexRoots(candidates, x, typed);
}

// Each candidate (taken over) kept once where the typed equation holds.
CasNode* KeptComplexRoots(std::vector<CasNode*>& candidates, const CasNode* x, const CasNode* typed) {
  CasNode* answer = solve::NewList();
  std::vector<std::pair<double, double>> seen;
  for (CasNode* value : candidates) {
    double re = 0;
    double im = 0;
    bool keep = ComplexValue(value, &re, &im);
    // An imaginary part left by rounding alone: the root is real.
    if (keep && im != 0 && std::fabs(im) <= 1e-11 * std::fabs(re)) {
      BcdReal r{};
      BcdFromDouble(re, r);
      CasErrorCode code = kCasOk;
      CasFreeTree(value);
      value = CasNodeFromBcd(r, &code);
      im = 0;
      keep = code == kCasOk;
    }
    keep = keep && Holds(typed, x, value, true);
    for (const auto& [sRe, sIm] : seen)
      keep = keep && std::hypot(re - sRe, im - sIm) > 1e-9 * std::max(std::hypot(re, im), std::hypot(sRe, sIm));
    if (!keep) {
      CasFreeTree(value);
      continue;
    }
    seen.push_back({re, im});
    CasAppendOperand(answer, solve::NewEquation(CasCopyTree(x), value));
  }
  return answer;
}

}  // namespace

int CasRootHoldsInTyped(const CasNode* typed, const CasNode* x, const CasNode* value, bool complex) {
  std::complex<double> v;
  double size = 0;
  if (!ValueAndSize(typed, x, value, complex, &v, &size)) return 0;
  return std::abs(v) <= kRelativeResidual * size ? 1 : 0;
}

CasNode* CasFractionPowerRoots(const CasNode* d, const CasNode* x, const CasNode* typed) {
  CasNode* atoms = CasSharedVariables(d, x);
  if (!CasFractionPowersOnly(atoms, x)) {
    CasFreeTree(atoms);
    return nullptr;
  }
  CasNode* lcm = CasFractionPowerLcm(atoms, x);
  double l = 0;
  if (!CasRealNumberValue(lcm, &l) || l > kMostDegree) {
    CasFreeTree(lcm);
    CasFreeTree(atoms);
    return nullptr;
  }
  const int power = static_cast<int>(l);
  CasNode* t = CasNewIndexedTempName(102);
  CasNode* g = CasFractionPowerSubstitute(d, atoms, x, t, lcm);
  CasFreeTree(atoms);
  if (CasGetComplexMode() == 2) {
    CasNode* answer = ComplexRoots(g, t, lcm, x, typed);
    CasFreeTree(g);
    CasFreeTree(t);
    CasFreeTree(lcm);
    return answer;
  }
  CasFreeTree(lcm);
  std::vector<solve::SparseTerm> terms;
  const bool polynomial = CasSquareFreeTerms(g, t, kMostDegree, &terms);
  CasFreeTree(g);
  CasFreeTree(t);
  if (!polynomial) return nullptr;
  CasNode* answer = solve::NewList();
  std::vector<double> seen;
  for (long double root : solve::SparseRealRoots(terms)) {
    // An even L: x = t^L and x^(1/L) = |t|, so only t >= 0 stands for x.
    if (power % 2 == 0 && root < 0) continue;
    const long double xValue = std::pow(root, static_cast<long double>(power));
    BcdReal r{};
    BcdFromDouble(static_cast<double>(xValue), r);
    CasErrorCode code = kCasOk;
    CasNode* value = CasNodeFromBcd(r, &code);
    // Rounding can split one root in two: each x is listed once.
    const double shown = static_cast<double>(xValue);
    bool repeated = false;
    for (double s : seen) repeated = repeated || std::fabs(shown - s) <= 1e-9 * std::max(std::fabs(shown), std::fabs(s));
    if (code != kCasOk || repeated || !Holds(typed, x, value, false)) {
      CasFreeTree(value);
      continue;
    }
    seen.push_back(shown);
    CasAppendOperand(answer, solve::NewEquation(CasCopyTree(x), value));
  }
  return answer;
}
