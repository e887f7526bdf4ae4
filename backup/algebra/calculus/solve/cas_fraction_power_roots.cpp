#include "backup/algebra/calculus/solve/cas_fraction_power_roots.h"

#include <cmath>
#include <vector>

#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/calculus/solve/cas_fraction_powers.h"
#include "backup/algebra/calculus/solve/cas_solve_util.h"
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
#include "backup/algebra/simplify/polynomial/cas_coeff_arith.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"
#include "backup/algebra/simplify/sets/cas_operand_sets.h"

namespace {

// Past this degree in t the root search costs more than a person waits.
constexpr int kMostDegree = 600;
// A root holds when the typed equation's terms cancel to this fraction of
// their sizes (the root carries 13 digits; its powers lose a few).
constexpr double kRelativeResidual = 1e-9;

// The value of a real-number node as a double; false for anything else.
bool RealValue(const CasNode* tree, double* out) {
  CasNode* a = CasApproximate(CasCopyTree(tree));
  const bool ok = a->opcode == kOpReal || a->opcode == kOpInteger;
  if (ok) {
    BcdReal r{};
    CasNodeToBcdReal(a, &r);
    *out = BcdToDouble(r);
  }
  CasFreeTree(a);
  return ok && std::isfinite(*out);
}

// The terms of the numerator of g (a polynomial in t); false when a
// coefficient is not a real number or the degree is out of reach.
bool Terms(const CasNode* g, const CasNode* t, std::vector<solve::SparseTerm>* terms) {
  CasNode* n = nullptr;
  CasNode* d = nullptr;
  CasSplitNumDen(CasNormalForm(CasCopyTree(g)), &n, &d);
  CasFreeTree(d);
  CasNode* list = CasToCoefficientList(n, t);
  bool ok = list->opcode == kOpList;
  CasNode* coefficient = nullptr;
  CasNode* exponent = nullptr;
  CasOperandCell* next = ok ? CasFirstTerm(list, &coefficient, &exponent) : nullptr;
  while (ok && coefficient != nullptr) {
    double c = 0;
    double e = 0;
    ok = exponent->opcode == kOpInteger && RealValue(exponent, &e) && e >= 0 && e <= kMostDegree &&
         !CasTreeContains(t, coefficient) && RealValue(coefficient, &c);
    if (ok) terms->push_back({static_cast<long double>(c), static_cast<int>(e)});
    if (next == nullptr) break;
    next = CasNextTerm(next, &coefficient, &exponent);
  }
  CasFreeTree(list);
  return ok && !terms->empty();
}

// The typed difference at x = value: its terms, each approximated, must
// be real and cancel within kRelativeResidual of their sizes.
bool Holds(const CasNode* typed, const CasNode* x, const CasNode* value) {
  std::vector<const CasNode*> parts;
  if (typed->opcode == kOpSum)
    for (const CasNode* p : cas::OperandsOf(typed)) parts.push_back(p);
  else
    parts.push_back(typed);
  double sum = 0;
  double size = 0;
  for (const CasNode* p : parts) {
    CasNode* at = CasSubstituteFreeAndEval(CasCopyTree(p), x, value);
    double v = 0;
    const bool real = RealValue(at, &v);
    CasFreeTree(at);
    if (!real) return false;
    sum += v;
    size += std::fabs(v);
  }
  return std::fabs(sum) <= kRelativeResidual * size;
}

}  // namespace

CasNode* CasFractionPowerRealRoots(const CasNode* d, const CasNode* x, const CasNode* typed) {
  CasNode* atoms = CasSharedVariables(d, x);
  if (!CasFractionPowersOnly(atoms, x)) {
    CasFreeTree(atoms);
    return nullptr;
  }
  CasNode* lcm = CasFractionPowerLcm(atoms, x);
  double l = 0;
  if (!RealValue(lcm, &l) || l > kMostDegree) {
    CasFreeTree(lcm);
    CasFreeTree(atoms);
    return nullptr;
  }
  const int power = static_cast<int>(l);
  CasNode* t = CasNewIndexedTempName(102);
  CasNode* g = CasFractionPowerSubstitute(d, atoms, x, t, lcm);
  CasFreeTree(atoms);
  CasFreeTree(lcm);
  std::vector<solve::SparseTerm> terms;
  const bool polynomial = Terms(g, t, &terms);
  CasFreeTree(g);
  CasFreeTree(t);
  if (!polynomial) return nullptr;
  CasNode* answer = solve::NewList();
  for (long double root : solve::SparseRealRoots(terms)) {
    // An even L: x = t^L and x^(1/L) = |t|, so only t >= 0 stands for x.
    if (power % 2 == 0 && root < 0) continue;
    const long double xValue = std::pow(root, static_cast<long double>(power));
    BcdReal r{};
    BcdFromDouble(static_cast<double>(xValue), r);
    CasErrorCode code = kCasOk;
    CasNode* value = CasNodeFromBcd(r, &code);
    if (code != kCasOk || !Holds(typed, x, value)) {
      CasFreeTree(value);
      continue;
    }
    CasAppendOperand(answer, solve::NewEquation(CasCopyTree(x), value));
  }
  return answer;
}
