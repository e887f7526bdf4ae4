// Particular solutions for forcing P(x)·e^(g) (P a polynomial, g linear in
// x with slope k) by undetermined coefficients: p(D)·(e^g·u) = e^g·q(D)·u
// with q(s) = p(s + k) = s^m·r(s), r(0) ≠ 0, so u is the m-fold
// antiderivative of r(D)^(-1)·P, the inverse taken as a power series that
// the polynomial cuts off. Everything stays in the coefficients of p and
// P: exact whenever they are, even when the roots of p are only known as
// decimals or radicals.

#include <vector>

#include "backup/algebra/calculus/dsolve/cas_dsolve.h"
#include "backup/algebra/calculus/dsolve/cas_dsolve_util.h"
#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/functions/trig/cas_trig_rewrite.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_degree.h"

using namespace dsolve;

namespace {

// Polynomial parts gathered for one exponent g (null: no exponential).
struct Group {
  CasNode* exponent;
  CasNode* polynomial;
};

// The exponent g of the term's factor e^g (null when it has none); false
// when the term is not P(x)·e^g with g linear in x.
bool Split(const CasNode* t, const CasNode* x, const CasNode** exponent) {
  const CasNode* factor = nullptr;
  if (IsExpOfX(t, x)) {
    factor = t;
  } else if (t->opcode == kOpProduct) {
    for (const CasNode* f : cas::OperandsOf(t)) {
      if (!IsExpOfX(f, x)) continue;
      if (factor != nullptr) return false;
      factor = f;
    }
  }
  *exponent = factor == nullptr ? nullptr : CasSecondOperand(factor);
  if (factor == nullptr) return CasIsPolynomialIn(t, x) != 0;
  CasNode* slope = SlopeIn(*exponent, x);
  const bool linear = slope != nullptr;
  CasFreeTree(slope);
  return linear;
}

// The coefficients q0, q1, … of p(s + k) in s (the name x standing for s).
std::vector<CasNode*> Shifted(const CasNode* p, const CasNode* k, const CasNode* x) {
  CasNode* moved = Add(CasCopyTree(x), CasCopyTree(k));
  CasNode* list = CasToCoefficientList(Replaced(CasCopyTree(p), x, moved), x);
  CasFreeTree(moved);
  std::vector<CasNode*> q;
  const int degree = CasCoefficientListDegree(list);
  for (int n = 0; n <= degree; ++n) q.push_back(CasSimplify(CasCoefficientOfDegree(list, static_cast<std::int16_t>(n))));
  CasFreeTree(list);
  return q;
}

// u with p(D)·(e^g·u) = e^g·P, or null when p(D + k) is 0.
CasNode* Respond(const CasNode* p, const CasNode* k, const CasNode* poly, const CasNode* x) {
  std::vector<CasNode*> q = Shifted(p, k, x);
  std::size_t m = 0;
  while (m < q.size() && IsZeroInteger(q[m])) ++m;
  CasNode* u = nullptr;
  if (m < q.size()) {
    const int degree = CasDegree(poly, x);
    // b = 1/r as a series in s up to the degree of P: b0 = 1/r0,
    // bi = −(r1·b(i−1) + … + ri·b0)/r0.
    std::vector<CasNode*> b;
    const CasNode* r0 = q[m];
    for (int i = 0; i <= degree; ++i) {
      CasNode* bi = nullptr;
      if (i == 0) {
        bi = Div(IntNode(1), CasCopyTree(r0));
      } else {
        CasNode* sum = IntNode(0);
        for (int j = 1; j <= i && m + static_cast<std::size_t>(j) < q.size(); ++j)
          sum = Add(sum, Mul(CasCopyTree(q[m + static_cast<std::size_t>(j)]), CasCopyTree(b[static_cast<std::size_t>(i - j)])));
        bi = CasSimplify(Neg(Div(sum, CasCopyTree(r0))));
      }
      b.push_back(bi);
    }
    u = IntNode(0);
    CasNode* derivative = CasCopyTree(poly);
    for (int i = 0; i <= degree; ++i) {
      u = Add(u, Mul(CasCopyTree(b[static_cast<std::size_t>(i)]), CasCopyTree(derivative)));
      derivative = Derive(derivative, x);
    }
    CasFreeTree(derivative);
    for (CasNode* t : b) CasFreeTree(t);
    for (std::size_t i = 0; i < m; ++i) u = Integrate(u, x);
    u = CasSimplify(u);
  }
  for (CasNode* t : q) CasFreeTree(t);
  return u;
}

}  // namespace

CasNode* CasDSolveExpPolyParticular(const CasNode* p, CasNode** forcing, const CasNode* x) {
  if (*forcing == nullptr) return nullptr;
  const std::vector<const CasNode*> terms = TermsOf(*forcing);
  std::vector<Group> groups;
  CasNode* rest = nullptr;
  for (const CasNode* t : terms) {
    const CasNode* exponent = nullptr;
    if (!Split(t, x, &exponent)) {
      rest = rest == nullptr ? CasCopyTree(t) : Add(rest, CasCopyTree(t));
      continue;
    }
    CasNode* part = exponent == nullptr ? CasCopyTree(t) : CasSimplify(Div(CasCopyTree(t), ExpOf(CasCopyTree(exponent))));
    Group* group = nullptr;
    for (Group& g : groups)
      if ((g.exponent == nullptr) == (exponent == nullptr) && (exponent == nullptr || CasTreesEqual(g.exponent, exponent)))
        group = &g;
    if (group == nullptr) {
      groups.push_back({exponent == nullptr ? nullptr : CasCopyTree(exponent), IntNode(0)});
      group = &groups.back();
    }
    group->polynomial = Add(group->polynomial, part);
  }
  CasNode* particular = nullptr;
  for (Group& g : groups) {
    CasNode* k = g.exponent == nullptr ? IntNode(0) : Derive(CasCopyTree(g.exponent), x);
    CasNode* u = CasIsPolynomialIn(g.polynomial, x) != 0 ? Respond(p, k, g.polynomial, x) : nullptr;
    CasFreeTree(k);
    CasNode* growth = g.exponent == nullptr ? IntNode(1) : ExpOf(CasCopyTree(g.exponent));
    if (u != nullptr) {
      CasNode* response = Mul(CasCopyTree(growth), u);
      particular = particular == nullptr ? response : Add(particular, response);
    } else {
      CasNode* kept = Mul(CasCopyTree(growth), CasCopyTree(g.polynomial));
      rest = rest == nullptr ? kept : Add(rest, kept);
    }
    for (CasNode* t : {growth, g.exponent, g.polynomial}) CasFreeTree(t);
  }
  if (particular == nullptr) {
    CasFreeTree(rest);
    return nullptr;
  }
  CasFreeTree(*forcing);
  *forcing = rest;
  return particular;
}

namespace {

CasNode* WavesThenOthers(const CasNode* p, CasNode** forcing, const CasNode* x) {
  CasNode* waves = CasDSolveWaveParticular(p, forcing, x);
  CasNode* others = CasDSolveExpPolyParticular(p, forcing, x);
  if (waves == nullptr) return others;
  return others == nullptr ? waves : Add(waves, others);
}

bool HoldsSineOrCosine(const CasNode* t) { return CasTreeHasOpcodePair(t, kOpSin, kOpCos) != 0; }

}  // namespace

CasNode* CasDSolveUndeterminedParticular(const CasNode* p, CasNode** forcing, const CasNode* x) {
  CasNode* particular = WavesThenOthers(p, forcing, x);
  // Products and powers of sines and cosines (cos(x)^2, sin(x)·cos(x))
  // become sums of single waves once collected; the collected rest is kept
  // only when it gave something.
  if (*forcing == nullptr || !HoldsSineOrCosine(*forcing)) return particular;
  // A collect that outgrows the pool leaves the forcing as it was.
  CasNode* collected = nullptr;
  {
    cas::PoolMark mark;
    const CasErrorCode code = cas::RunGuarded([&] { collected = CasExpand(CasTrigCollect(CasCopyTree(*forcing))); });
    if (code == kCasErrMemory) {
      mark.ReleaseNewBlocks();
      return particular;
    }
    if (code != kCasOk) CasRaiseError(code);
  }
  CasNode* more = WavesThenOthers(p, &collected, x);
  if (more == nullptr) {
    CasFreeTree(collected);
    return particular;
  }
  CasFreeTree(*forcing);
  *forcing = collected;
  return particular == nullptr ? more : Add(particular, more);
}
