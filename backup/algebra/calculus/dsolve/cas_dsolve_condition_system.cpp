// Conditions on a solution y = f that is linear in its constants, all fixed
// at once: each pair gives one linear equation f^(n)(a) = b in the
// constants, and the system is solved by elimination. Fixing them one by one
// instead substitutes each constant's value, with every other constant
// still in it, into the next condition; away from x = 0 the values of the
// basis do not simplify, and those nested values outgrow the pool.

#include <memory>
#include <utility>
#include <vector>

#include "backup/algebra/calculus/dsolve/cas_dsolve.h"
#include "backup/algebra/calculus/dsolve/cas_dsolve_util.h"
#include "backup/algebra/calculus/solve/cas_linear_system.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"

using namespace dsolve;

namespace {

// The row f^(primes)(a) − b of the pair, or null when the pair is not an
// x-condition beside a condition on that derivative.
CasNode* Row(const CasNode* f, const CasNode* p, const CasNode* q, int primes, const CasNode* x, const CasNode* y) {
  if (!IsEquation(p) || !IsEquation(q)) return nullptr;
  if (!CasTreesEqual(LeftSide(p), x)) std::swap(p, q);
  if (!CasTreesEqual(LeftSide(p), x)) return nullptr;
  CasNode* mark = primes == 0 ? CasCopyTree(y) : Mark(primes, y);
  const bool fits = CasTreesEqual(LeftSide(q), mark) != 0;
  CasFreeTree(mark);
  if (!fits) return nullptr;
  CasNode* g = CasCopyTree(f);
  for (int i = 0; i < primes; ++i) g = Derive(g, x);
  return Sub(Replaced(g, x, RightSide(p)), CasCopyTree(RightSide(q)));
}

// The solution with the constants replaced by the system's answer; null
// when a row does not fit or the system has no single answer. Rounded: the
// rows approximated first.
CasNode* Solve(const CasNode* s, const CasNode* f, CasNode* const pairs[6], const int primes[3], int n,
               const std::vector<CasNode*>& constants, const CasNode* x, const CasNode* y, bool rounded) {
  std::vector<CasNode*> rows;
  for (int j = 0; j < n; ++j) {
    CasNode* row = Row(f, pairs[2 * j], pairs[2 * j + 1], primes[j], x, y);
    if (row != nullptr && rounded) row = CasApproximate(row);
    if (row == nullptr) {
      for (CasNode* r : rows) CasFreeTree(r);
      return nullptr;
    }
    rows.push_back(row);
  }
  // The solver takes names: each constant stands aside as a fresh one.
  CasNode* system = ListOf(rows);
  std::vector<std::unique_ptr<FreshName>> names;
  std::vector<CasNode*> unknowns;
  for (const CasNode* c : constants) {
    names.push_back(std::make_unique<FreshName>(system));
    if (!names.back()->ok()) {
      CasFreeTree(system);
      for (CasNode* u : unknowns) CasFreeTree(u);
      return nullptr;
    }
    system = Replaced(system, c, names.back()->get());
    unknowns.push_back(CasCopyTree(names.back()->get()));
  }
  int code = 0;
  CasNode* answer = CasSolveLinearSystem(system, ListOf(unknowns), &code);
  CasNode* fixed = nullptr;
  if (code == 0 && IsList(answer) && answer->count == n) {
    fixed = CasCopyTree(s);
    for (const CasNode* e : cas::OperandsOf(answer)) {
      for (std::size_t i = 0; i < constants.size(); ++i)
        if (CasTreesEqual(LeftSide(e), names[i]->get())) fixed = Replaced(fixed, constants[i], RightSide(e));
    }
  }
  CasFreeTree(answer);
  return fixed;
}

}  // namespace

CasNode* CasDSolveConditionSystem(const CasNode* s, CasNode* const pairs[6], const int primes[3], int n,
                                  const CasNode* x, const CasNode* y) {
  if (!IsEquation(s) || !CasTreesEqual(LeftSide(s), y) || Holds(RightSide(s), y)) return nullptr;
  const CasNode* f = RightSide(s);
  std::vector<CasNode*> constants;
  for (int k = 0; k < 3; ++k) {
    CasNode* c = Constant(k);
    if (Holds(f, c))
      constants.push_back(c);
    else
      CasFreeTree(c);
  }
  CasNode* fixed = nullptr;
  if (static_cast<int>(constants.size()) == n) {
    // Out of memory, the pool gets back what the attempt took and the
    // system is solved again with its entries approximated: decimal
    // constants, shown as such, rather than no answer.
    for (const bool rounded : {false, true}) {
      cas::PoolMark mark;
      const CasErrorCode code =
          cas::RunGuarded([&] { fixed = Solve(s, f, pairs, primes, n, constants, x, y, rounded); });
      if (code == kCasOk) break;
      if (code != kCasErrMemory) {
        for (CasNode* c : constants) CasFreeTree(c);
        CasRaiseError(code);
      }
      mark.ReleaseNewBlocks();
      fixed = nullptr;
    }
  }
  for (CasNode* c : constants) CasFreeTree(c);
  return fixed;
}
