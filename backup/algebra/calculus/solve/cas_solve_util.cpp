/*
 * Converts polynomial coefficients between list nodes and dense vectors, builds and takes apart
 * the solver's lists and equations, and judges numbers by their decimal approximation. Trees
 * mostly change hands instead of being copied, so a vector or list that has passed its elements on
 * must not free them again. The two numeric checks measure differently: ApproxIsZero uses a fixed
 * bound around zero, while WithoutPartNoise compares the two parts of a complex value with each
 * other.
 */
#include "backup/algebra/calculus/solve/cas_solve_util.h"

#include <cmath>

#include "backup/algebra/functions/editing/cas_editing_nodes.h"
#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"

namespace solve {

void FreeDense(Dense& p) {
  for (CasNode* c : p) CasFreeTree(c);
  p.clear();
}

Dense DenseFromList(const CasNode* list) {
  const int degree = CasCoefficientListDegree(list);
  Dense p;
  // Index i ends up holding the coefficient of power degree - i, so for a quadratic p[0] belongs
  // to x^2 and p[2] is the constant term.
  for (int e = degree; e >= 0; --e) p.push_back(CasCoefficientOfDegree(list, static_cast<std::int16_t>(e)));
  return p;
}

CasNode* ListFromDense(Dense& p) {
  CasNode* list = NewList();
  const int degree = static_cast<int>(p.size()) - 1;
  for (int i = 0; i <= degree; ++i) CasSetCoefficientOfDegree(list, static_cast<std::int16_t>(degree - i), p[static_cast<std::size_t>(i)]);
  // The trees now belong to the list; clearing without freeing keeps the caller from releasing
  // them twice through FreeDense.
  p.clear();
  return list;
}

CasNode* LinearList(CasNode* a1, CasNode* a0) {
  CasNode* list = NewList();
  CasSetCoefficientOfDegree(list, 1, a1);
  CasSetCoefficientOfDegree(list, 0, a0);
  return list;
}

CasNode* NewList() { return CasNewNode(kOpList, 0); }

CasNode* NewEquation(CasNode* left, CasNode* right) { return CasNewBinary(kOpEqual, left, right); }

std::vector<CasNode*> TakeElements(CasNode* list) { return cas::TakeOperandsAndFree(list); }

CasNode* ListOf(const std::vector<CasNode*>& trees) {
  CasNode* list = NewList();
  for (CasNode* t : trees) CasAppendOperand(list, t);
  return list;
}

namespace {
// Below this against the other part, a part is the approximation's noise.
constexpr double kPartNoise = 1e-11;

// |v| of a decimal or integer leaf; -1 for anything else.
double Magnitude(const CasNode* leaf) {
  if (leaf->opcode != kOpInteger && leaf->opcode != kOpReal) return -1;
  BcdReal v{};
  CasNodeToBcdReal(leaf, &v);
  return std::fabs(BcdToDouble(v));
}

// A complex value (kept) without its noise part; null when it has none.
CasNode* WithoutNoise(const CasNode* value) {
  if (value->opcode != kOpComplex || value->count != 2) return nullptr;
  const CasNode* re = value->u.links.first;
  const CasNode* im = CasSecondOperand(value);
  const double a = Magnitude(re);
  const double b = Magnitude(im);
  // This must come before the comparisons: the -1 of a part that is no plain number would pass as
  // tiny and the part would be lost.
  if (a < 0 || b < 0) return nullptr;
  // The bound is relative: beside a real part of 2 an imaginary part up to 2E-11 goes, while 1E-9
  // stays. Two zero parts also end here, giving the real one.
  if (b <= kPartNoise * a) return CasCopyTree(re);
  if (a <= kPartNoise * b) return CasEvaluate(CasNewBinary(kOpComplex, CasNewZero(), CasCopyTree(im)));
  return nullptr;
}

// An integer part must be exactly 0, only a decimal gets the tolerance, and any other kind of node
// counts as not tiny.
int PartIsTiny(const CasNode* part) {
  if (part->opcode == kOpInteger) return CasIsZero(part);
  if (part->opcode == kOpReal) return CasRealIsTiny10(part->u.real);
  return 0;
}
}  // namespace

int ApproxIsZero(const CasNode* tree) {
  if (CasIsZero(tree)) return 1;
  // Works on a copy because the caller keeps tree.
  CasNode* value = CasApproximate(CasCopyTree(tree));
  int zero = 0;
  if (value->opcode == kOpComplex && value->count == 2)
    zero = PartIsTiny(value->u.links.first) && PartIsTiny(CasSecondOperand(value));
  else
    zero = PartIsTiny(value);
  CasFreeTree(value);
  return zero;
}

CasNode* WithoutPartNoise(CasNode* list) {
  // A result that is no list, such as the error node CasVerifySolutions can return, passes through
  // untouched.
  if (list->opcode != kOpList) return list;
  std::vector<CasNode*> entries;
  for (CasNode* e : TakeElements(list)) {
    CasNode* value = nullptr;
    if (e->opcode == kOpEqual && e->count == 2) {
      CasNode* approximated = CasApproximate(CasCopyTree(CasSecondOperand(e)));
      value = WithoutNoise(approximated);
      CasFreeTree(approximated);
    }
    // The decimal value replaces the right side only when a noise part was removed; otherwise the
    // entry keeps its original, possibly exact, form.
    if (value != nullptr) {
      CasNode* tidy = NewEquation(CasCopyTree(e->u.links.first), value);
      CasFreeTree(e);
      e = tidy;
    }
    entries.push_back(e);
  }
  return ListOf(entries);
}

}  // namespace solve
