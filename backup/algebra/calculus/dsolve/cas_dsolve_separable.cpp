// First-order methods that integrate directly: separation of variables,
// linear and Bernoulli equations, exact equations.

#include <cmath>
#include <vector>

#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/calculus/dsolve/cas_dsolve.h"
#include "backup/algebra/calculus/dsolve/cas_dsolve_util.h"
#include "backup/algebra/functions/trig/cas_trig_rewrite.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_square_free.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

using namespace dsolve;

namespace {

// Base classes of a power: free of both, of y, of x, of both, the constant e.
enum PowerClass { kFree = 0, kOfY = 1, kOfX = 2, kOfBoth = 3, kE = 4, kEOfY = 5, kEOfX = 6, kEOfBoth = 7 };

int ClassOf(const CasNode* tree, const CasNode* x, const CasNode* y) {
  if (tree->opcode == kOpE) return kE;
  const bool hasX = Holds(tree, x);
  const bool hasY = Holds(tree, y);
  if (hasX && hasY) return kOfBoth;
  if (hasY) return kOfY;
  if (hasX) return kOfX;
  return kFree;
}

// -1: the split fails; 1: a factor of y; 0: a factor of x.
int PowerSide(const CasNode* power, const CasNode* x, const CasNode* y) {
  if (power->count != 2) return -1;
  int c = ClassOf(power->u.links.first, x, y);
  const CasNode* exponent = CasSecondOperand(power);
  if (Holds(exponent, y)) {
    if (c == kFree || c == kOfY)
      c = kOfY;
    else if (c == kE)
      c = kEOfY;
    else
      return -1;
  }
  if (Holds(exponent, x)) {
    if (c == kFree || c == kOfX)
      c = kOfX;
    else if (c == kE)
      c = kEOfX;
    else if (c == kEOfY)
      c = kEOfBoth;
    else
      return -1;
  }
  if (c == kOfBoth || c == kEOfBoth) return -1;
  return c == kOfY || c == kEOfY ? 1 : 0;
}

// The equation's F = b/a of d = a·y' + b; null when d is not linear in y'.
// onTheSpot is set when d = a·y' alone.
CasNode* RightSideF(const CasNode* d, const CasNode* y, bool* onTheSpot) {
  CasNode* a = nullptr;
  CasNode* b = nullptr;
  const int form = LinearIn(d, y, 1, &a, &b);
  *onTheSpot = form == 2;
  if (form != 1) {
    CasFreeTree(a);
    return nullptr;
  }
  return Div(b, a);
}

}  // namespace

int CasSplitSeparable(CasNode* f, CasNode** g, CasNode** h, const CasNode* x, const CasNode* y) {
  *g = nullptr;
  *h = nullptr;
  const bool hasX = Holds(f, x);
  const bool hasY = Holds(f, y);
  int side = -1;
  if (f->opcode == kOpName) {
    side = CasTreesEqual(f, y) ? 1 : 0;
  } else if (f->opcode == kOpProduct) {
    CasNode* gAcc = IntNode(1);
    CasNode* hAcc = IntNode(-1);
    bool ok = true;
    for (const CasNode* factor : cas::OperandsOf(f)) {
      const bool fx = Holds(factor, x);
      const bool fy = Holds(factor, y);
      if (fx && fy) {
        ok = false;
        break;
      }
      if (fy)
        gAcc = Div(gAcc, CasCopyTree(factor));
      else
        hAcc = Mul(hAcc, CasCopyTree(factor));
    }
    CasFreeTree(f);
    if (!ok) {
      CasFreeTree(gAcc);
      CasFreeTree(hAcc);
      return 0;
    }
    *g = gAcc;
    *h = hAcc;
    return 1;
  } else if (f->opcode == kOpPower) {
    side = PowerSide(f, x, y);
  } else if (!(hasX && hasY)) {
    side = hasY ? 1 : 0;
  }
  if (side < 0) {
    CasFreeTree(f);
    return 0;
  }
  if (side == 1) {
    *g = Div(IntNode(1), f);
    *h = IntNode(-1);
  } else {
    *g = IntNode(1);
    *h = Neg(f);
  }
  return 1;
}

CasNode* CasDSolveSeparable(CasNode* d, const CasNode* x, const CasNode* y, std::uint8_t* solved) {
  *solved = 0;
  bool onTheSpot = false;
  CasNode* f = RightSideF(d, y, &onTheSpot);
  if (onTheSpot) {
    *solved = 1;
    CasFreeTree(d);
    return Sub(CasCopyTree(y), Constant(0));
  }
  if (f == nullptr) return d;
  f = CasSplitExpSums(CasTrigExpand(f));
  {
    // e^(x + y) = e^x·e^y must split into a factor of x and one of y.
    FreshName ex(f);
    FreshName ey(ex.get());
    if (ex.ok() && ey.ok()) {
      CasNode* expX = ExpOf(CasCopyTree(x));
      CasNode* expY = ExpOf(CasCopyTree(y));
      CasReplaceSubtree(&f, expX, ex.get());
      CasReplaceSubtree(&f, expY, ey.get());
      f = CasFactorRationalSquareFree(Evaluated(f));
      CasReplaceSubtree(&f, ex.get(), expX);
      CasReplaceSubtree(&f, ey.get(), expY);
      f = CasSplitExpSums(Evaluated(f));
      CasFreeTree(expX);
      CasFreeTree(expY);
    }
  }
  CasNode* g = nullptr;
  CasNode* h = nullptr;
  if (CasSplitSeparable(f, &g, &h, x, y) == 0) return d;
  CasFreeTree(d);
  *solved = 1;
  return Sub(Integrate(g, y), Add(Constant(0), Integrate(h, x)));
}

namespace {

// An integer, or a decimal of small whole value (Decimal mode writes -1 as
// -1.0).
bool IsWholeNumber(const CasNode* k) {
  if (k->opcode == kOpInteger) return true;
  if (k->opcode != kOpReal) return false;
  const double value = BcdToDouble(k->u.real);
  return std::fabs(value) < 1e9 && value == std::nearbyint(value);
}

// A whole number as an integer node, so that e^(k·ln(u)) is the power u^k
// and not u^k.0.
CasNode* AsInteger(const CasNode* k) {
  if (k->opcode == kOpInteger) return CasCopyTree(k);
  return IntNode(static_cast<int>(std::nearbyint(BcdToDouble(k->u.real))));
}

// k·ln(abs(u)) with an integer k (1 when there is no factor): u, and k
// through out.
const CasNode* IntegerTimesLnAbs(const CasNode* term, const CasNode** k) {
  *k = nullptr;
  const CasNode* ln = term;
  if (term->opcode == kOpProduct && term->count == 2 && IsWholeNumber(term->u.links.first)) {
    *k = term->u.links.first;
    ln = CasSecondOperand(term);
  }
  if (ln->opcode != kOpLn || ln->count != 1) return nullptr;
  const CasNode* abs = ln->u.links.first;
  return abs->opcode == kOpAbs && abs->count == 1 ? abs->u.links.first : nullptr;
}

// The exponent of the integrating factor (taken) with each term k·ln(abs(u))
// of an integer k written k·ln(u). e^(k·ln(abs(u))) = abs(u)^k is ±u^k, a
// sign that is constant wherever u keeps its sign: the factor E and the
// constant c1·E of the answer carry it together, so it goes into c1, as
// it does when ln(abs(y)) is exponentiated. With a non-integer k the sign
// would not stay real and the abs is kept.
CasNode* SignFreeLogs(CasNode* exponent) {
  std::vector<const CasNode*> terms;
  if (exponent->opcode == kOpSum) terms = cas::OperandsOf(exponent);
  else terms.push_back(exponent);
  CasNode* rebuilt = IntNode(0);
  bool changed = false;
  for (const CasNode* term : terms) {
    const CasNode* k = nullptr;
    const CasNode* u = IntegerTimesLnAbs(term, &k);
    if (u == nullptr) {
      rebuilt = Add(rebuilt, CasCopyTree(term));
      continue;
    }
    changed = true;
    CasNode* ln = LnOf(CasCopyTree(u));
    rebuilt = Add(rebuilt, k != nullptr ? Mul(AsInteger(k), ln) : ln);
  }
  if (!changed) {
    CasFreeTree(rebuilt);
    return exponent;
  }
  CasFreeTree(exponent);
  return rebuilt;
}

}  // namespace

CasNode* CasDSolveBernoulli(CasNode* d, const CasNode* x, const CasNode* y, std::uint8_t* solved) {
  *solved = 0;
  bool onTheSpot = false;
  CasNode* f = RightSideF(d, y, &onTheSpot);
  if (f == nullptr) return d;
  f = CasSimplify(f);
  CasNode* list = CasDSolveCoefficientsIn(f, y, 0);
  CasFreeTree(f);
  CasNode* p = nullptr;
  CasNode* q = nullptr;
  CasNode* n = nullptr;
  if (IsList(list) && list->count == 2) {
    CasNode* c1 = nullptr;
    CasNode* e1 = nullptr;
    CasNode* c2 = nullptr;
    CasNode* e2 = nullptr;
    CasNextTerm(CasFirstTerm(list, &c1, &e1), &c2, &e2);
    const bool free = !Holds(c1, y) && !Holds(c2, y);
    if (free && e1->opcode == kOpInteger && CasIsOne(e1)) {
      p = CasCopyTree(c1), n = CasCopyTree(e2), q = CasCopyTree(c2);
    } else if (free && e2->opcode == kOpInteger && CasIsOne(e2)) {
      p = CasCopyTree(c2), n = CasCopyTree(e1), q = CasCopyTree(c1);
    }
  }
  CasFreeTree(list);
  if (p == nullptr) return d;
  CasFreeTree(d);
  *solved = 1;
  // y' + P·y + Q·y^n = 0 with E = e^((n - 1)·∫P dx).
  CasNode* e = ExpOf(SignFreeLogs(CasExpand(Mul(Sub(CasCopyTree(n), IntNode(1)), Integrate(p, x)))));
  CasNode* oneMinusN = Sub(IntNode(1), n);
  CasNode* inner = Integrate(Div(Neg(q), CasCopyTree(e)), x);
  CasNode* particular = Mul(Mul(CasCopyTree(oneMinusN), CasCopyTree(e)), inner);
  CasNode* bracket = Add(particular, Mul(Constant(0), e));
  return Sub(Pow(CasCopyTree(y), oneMinusN), bracket);
}

CasNode* CasDSolveRetryHomogeneous(CasNode* answer, const CasNode* d, const CasNode* x, const CasNode* y) {
  const bool awkward = HoldsIntegral(answer) || CasTreeHasOpcodeTriple(answer, kOpSin, kOpCos, kOpTan);
  if (!awkward) return answer;
  std::uint8_t solved = 0;
  CasNode* retry = CasDSolveHomogeneous(CasCopyTree(d), x, y, &solved);
  if (solved == 0) {
    CasFreeTree(retry);
    return answer;
  }
  CasFreeTree(answer);
  return retry;
}

CasNode* CasDSolveExact(CasNode* d, const CasNode* x, const CasNode* y, std::uint8_t* solved) {
  *solved = 0;
  CasNode* yp = Mark(1, y);
  CasNode* minusG = CasSimplify(Sub(CasCopyTree(d), CasCopyTree(yp)));
  CasFreeTree(yp);
  if (HoldsAnyMark(minusG)) {
    CasFreeTree(minusG);
    return d;
  }
  CasNode* m = nullptr;
  CasNode* n = nullptr;
  CasSplitNumDen(CasToCommonDenominator(minusG), &m, &n);
  CasNode* test = CasSimplify(Sub(Derive(CasCopyTree(m), y), Derive(CasCopyTree(n), x)));
  const bool exact = IsZeroInteger(test);
  CasFreeTree(test);
  if (!exact) {
    CasFreeTree(m);
    CasFreeTree(n);
    return d;
  }
  CasFreeTree(d);
  *solved = 1;
  CasNode* mx = Integrate(m, x);
  CasNode* rest = Integrate(Sub(n, Derive(CasCopyTree(mx), y)), y);
  return Equation(Add(rest, mx), Constant(0));
}
