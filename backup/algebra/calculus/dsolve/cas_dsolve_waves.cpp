// Particular solutions for sine and cosine forcing by undetermined
// coefficients: p(D)·y = u·cos(θ) + v·sin(θ), θ = k·x + φ, has the solution
// A·cos(θ) + B·sin(θ) whenever k·i is no root of p. With p(k·i) = P + Q·i,
// p(D) takes cos(θ) to P·cos(θ) − Q·sin(θ) and sin(θ) to Q·cos(θ) +
// P·sin(θ), so A and B solve a real 2 × 2 system. Variation of parameters
// would integrate the forcing against the basis instead, which against an
// irrational frequency grows past any pool.

#include <vector>

#include "backup/algebra/calculus/dsolve/cas_dsolve.h"
#include "backup/algebra/calculus/dsolve/cas_dsolve_util.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"

using namespace dsolve;

namespace {

// Amplitudes of cos(θ) and sin(θ) gathered for one angle θ.
struct Wave {
  CasNode* angle;
  CasNode* cosine;
  CasNode* sine;
};

bool IsTrig(const CasNode* t) { return t->opcode == kOpSin || t->opcode == kOpCos; }

// The sine or cosine factor of t whose angle is linear in x with a non-zero
// slope, the rest of t being free of x; null for any other term.
const CasNode* WaveFactor(const CasNode* t, const CasNode* x) {
  const CasNode* found = nullptr;
  if (IsTrig(t)) {
    found = t;
  } else if (t->opcode == kOpProduct) {
    for (const CasNode* f : cas::OperandsOf(t)) {
      if (!Holds(f, x)) continue;
      if (found != nullptr || !IsTrig(f)) return nullptr;
      found = f;
    }
  }
  if (found == nullptr) return nullptr;
  CasNode* slope = Derive(CasCopyTree(found->u.links.first), x);
  const bool linear = !Holds(slope, x) && !IsZeroInteger(slope);
  CasFreeTree(slope);
  return linear ? found : nullptr;
}

void Gather(std::vector<Wave>& waves, const CasNode* trig, CasNode* amplitude) {
  const CasNode* angle = trig->u.links.first;
  Wave* wave = nullptr;
  for (Wave& w : waves)
    if (CasTreesEqual(w.angle, angle)) wave = &w;
  if (wave == nullptr) {
    waves.push_back({CasCopyTree(angle), IntNode(0), IntNode(0)});
    wave = &waves.back();
  }
  CasNode** slot = trig->opcode == kOpCos ? &wave->cosine : &wave->sine;
  *slot = Add(*slot, amplitude);
}

// p(k·i) = P + Q·i for the polynomial p in x, read from its coefficients:
// the even powers give P, the odd ones Q, with the signs of i^n.
void AtImaginary(const CasNode* p, const CasNode* k, const CasNode* x, CasNode** re, CasNode** im) {
  CasNode* list = CasToCoefficientList(CasCopyTree(p), x);
  const int degree = CasCoefficientListDegree(list);
  *re = IntNode(0);
  *im = IntNode(0);
  for (int n = 0; n <= degree; ++n) {
    CasNode* term = Mul(CasCoefficientOfDegree(list, static_cast<std::int16_t>(n)), Pow(CasCopyTree(k), IntNode(n)));
    if (n % 4 >= 2) term = Neg(term);
    CasNode** sum = n % 2 == 0 ? re : im;
    *sum = Add(*sum, term);
  }
  CasFreeTree(list);
}

// P² + Q² is 0 (or rounds to 0) when k·i is a root: the forcing resonates.
bool Resonant(const CasNode* det) {
  if (IsZeroInteger(det)) return true;
  CasNode* value = CasApproximate(CasCopyTree(det));
  const bool tiny = value->opcode == kOpReal && CasRealIsTiny10(value->u.real);
  const bool zero = tiny || IsZeroInteger(value);
  CasFreeTree(value);
  return zero;
}

// A·cos(θ) + B·sin(θ) for one wave, or null when it resonates.
CasNode* Respond(const CasNode* p, const Wave& w, const CasNode* x) {
  CasNode* k = Derive(CasCopyTree(w.angle), x);
  CasNode* re = nullptr;
  CasNode* im = nullptr;
  AtImaginary(p, k, x, &re, &im);
  CasFreeTree(k);
  CasNode* det = CasSimplify(Add(Pow(CasCopyTree(re), IntNode(2)), Pow(CasCopyTree(im), IntNode(2))));
  CasNode* response = nullptr;
  if (!Resonant(det)) {
    CasNode* a = Div(Sub(Mul(CasCopyTree(w.cosine), CasCopyTree(re)), Mul(CasCopyTree(w.sine), CasCopyTree(im))),
                     CasCopyTree(det));
    CasNode* b = Div(Add(Mul(CasCopyTree(w.sine), CasCopyTree(re)), Mul(CasCopyTree(w.cosine), CasCopyTree(im))),
                     CasCopyTree(det));
    response = Add(Mul(CasSimplify(a), CosOf(CasCopyTree(w.angle))), Mul(CasSimplify(b), SinOf(CasCopyTree(w.angle))));
  }
  for (CasNode* t : {re, im, det}) CasFreeTree(t);
  return response;
}

}  // namespace

CasNode* CasDSolveWaveParticular(const CasNode* p, CasNode** forcing, const CasNode* x) {
  if (*forcing == nullptr) return nullptr;
  const std::vector<const CasNode*> terms = TermsOf(*forcing);
  std::vector<Wave> waves;
  std::vector<const CasNode*> others;
  for (const CasNode* t : terms) {
    const CasNode* trig = WaveFactor(t, x);
    if (trig == nullptr) {
      others.push_back(t);
      continue;
    }
    Gather(waves, trig, CasSimplify(Div(CasCopyTree(t), CasCopyTree(trig))));
  }
  CasNode* particular = nullptr;
  CasNode* rest = nullptr;
  const auto keep = [&rest](CasNode* t) { rest = rest == nullptr ? t : Add(rest, t); };
  for (const CasNode* t : others) keep(CasCopyTree(t));
  for (Wave& w : waves) {
    if (CasNode* response = Respond(p, w, x)) {
      particular = particular == nullptr ? response : Add(particular, response);
    } else {
      keep(Add(Mul(CasCopyTree(w.cosine), CosOf(CasCopyTree(w.angle))),
               Mul(CasCopyTree(w.sine), SinOf(CasCopyTree(w.angle)))));
    }
    for (CasNode* t : {w.angle, w.cosine, w.sine}) CasFreeTree(t);
  }
  if (particular == nullptr) {
    CasFreeTree(rest);
    return nullptr;
  }
  CasFreeTree(*forcing);
  *forcing = rest;
  return particular;
}
