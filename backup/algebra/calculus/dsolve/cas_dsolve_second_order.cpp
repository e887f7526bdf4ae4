// Second-order methods: Euler equations, constant coefficients with
// variation of parameters, and reduction of order.

#include <vector>

#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/calculus/cas_const_counters.h"
#include "backup/algebra/calculus/dsolve/cas_dsolve.h"
#include "backup/algebra/calculus/dsolve/cas_dsolve_util.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/elementary/cas_arg.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"

using namespace dsolve;

namespace {

void FreeAll(std::initializer_list<CasNode*> trees) {
  for (CasNode* t : trees) CasFreeTree(t);
}

// c1·x + c2 as the difference y - (c1·x + c2).
CasNode* LinearOnTheSpot(const CasNode* x, const CasNode* y) {
  return Sub(CasCopyTree(y), Add(Mul(Constant(0), CasCopyTree(x)), Constant(1)));
}

CasNode* QuadraticOnTheSpot(const CasNode* x, const CasNode* y) {
  CasNode* sq = Pow(CasCopyTree(x), IntNode(2));
  return Sub(CasCopyTree(y), Add(Add(Mul(Constant(0), sq), Mul(Constant(1), CasCopyTree(x))), Constant(2)));
}

// The right sides of a solution list whose elements are all x = r with r
// free of x; empty otherwise (the list is only read).
std::vector<const CasNode*> Roots(const CasNode* list, const CasNode* x) {
  std::vector<const CasNode*> roots;
  if (!IsList(list)) return roots;
  for (const CasNode* e : cas::OperandsOf(list)) {
    if (!IsEquation(e) || !CasTreesEqual(LeftSide(e), x) || Holds(RightSide(e), x)) return {};
    roots.push_back(RightSide(e));
  }
  return roots;
}

// Replaces a complex part that is a tiny real by its real part; false when
// the tree is complex in any other way.
bool RealOrTinyImaginary(CasNode** slot) {
  if (!CasTreeHasComplex(*slot)) return true;
  *slot = CasExpand(*slot);
  if (!CasTreeHasComplex(*slot)) return true;
  CasNode* im = CasImaginaryPart(CasCopyTree(*slot));
  // An exact 0 is as real as a tiny decimal: sums of exact conjugates
  // need not cancel before the parts are taken.
  const bool tiny = IsZeroInteger(im) || (im->opcode == kOpReal && CasRealIsTiny6(im->u.real));
  CasFreeTree(im);
  if (!tiny) return false;
  *slot = CasRealPart(*slot);
  return true;
}

}  // namespace

int CasIsFreeOfXY(const CasNode* e, const CasNode* x, const CasNode* y) {
  CasNode* dx = Derive(CasCopyTree(e), x);
  CasNode* dy = Derive(CasCopyTree(e), y);
  const bool free = IsZeroInteger(dx) && IsZeroInteger(dy);
  CasFreeTree(dx);
  CasFreeTree(dy);
  return free ? 1 : 0;
}

int CasTreeHasComplex(const CasNode* tree) { return CasTreeHasOpcode(tree, kOpComplex); }

int CasDSolveConjugatePair(CasNode** slot) {
  const CasNode* list = *slot;
  if (!IsList(list) || list->count != 2) return 0;
  const CasNode* r1 = list->u.links.first;
  const CasNode* r2 = CasSecondOperand(list);
  CasNode* alpha = Div(Add(CasCopyTree(r1), CasCopyTree(r2)), IntNode(2));
  CasNode* beta = Div(Div(Sub(CasCopyTree(r2), CasCopyTree(r1)), IntNode(2)), CasNewImagUnit());
  if (!RealOrTinyImaginary(&alpha) || !RealOrTinyImaginary(&beta)) {
    FreeAll({alpha, beta});
    return 0;
  }
  if (CasCompareWithZero(beta) == kCasSignNegative) beta = Neg(beta);
  CasFreeTree(*slot);
  *slot = ListOf({alpha, beta});
  return 1;
}

bool CasDSolveEulerCoefficients(CasNode** slot, const CasNode* x, const CasNode* y, std::uint8_t* solved,
                                CasNode** a, CasNode** b, CasNode** c, CasNode** r, int order) {
  *a = *b = *c = *r = nullptr;
  CasNode* top = nullptr;
  CasNode* rest = nullptr;
  CasNode* e = nullptr;
  if (order == 3) {
    e = Mul(Pow(CasCopyTree(x), IntNode(3)), CasCopyTree(*slot));
    const int form = LinearIn(e, y, 3, &top, &rest);
    CasFreeTree(e);
    if (form == 0) return false;
    CasNode* a3 = Div(top, Pow(CasCopyTree(x), IntNode(3)));
    if (!CasIsFreeOfXY(a3, x, y)) {
      FreeAll({a3, rest});
      return false;
    }
    if (form == 2) {
      CasFreeTree(a3);
      CasFreeTree(*slot);
      *slot = QuadraticOnTheSpot(x, y);
      *solved = 1;
      return false;
    }
    e = Div(rest, a3);
  } else {
    e = Mul(Pow(CasCopyTree(x), IntNode(2)), CasCopyTree(*slot));
  }
  top = rest = nullptr;
  const int form2 = LinearIn(e, y, 2, &top, &rest);
  CasFreeTree(e);
  if (form2 == 0) return false;
  CasNode* aa = Div(top, Pow(CasCopyTree(x), IntNode(2)));
  if (!CasIsFreeOfXY(aa, x, y)) {
    FreeAll({aa, rest});
    return false;
  }
  if (form2 == 2) {
    if (order == 2) {
      CasFreeTree(aa);
      CasFreeTree(*slot);
      *slot = LinearOnTheSpot(x, y);
      *solved = 1;
      return false;
    }
    *a = aa, *b = IntNode(0), *c = IntNode(0);
    return true;
  }
  CasNode* yp = nullptr;
  CasNode* rest1 = nullptr;
  const int form1 = LinearIn(rest, y, 1, &yp, &rest1);
  CasFreeTree(rest);
  if (form1 == 0) {
    CasFreeTree(aa);
    return false;
  }
  CasNode* bb = Div(yp, CasCopyTree(x));
  if (!CasIsFreeOfXY(bb, x, y)) {
    FreeAll({aa, bb, rest1});
    return false;
  }
  if (form1 == 2) {
    *a = aa, *b = bb, *c = IntNode(0);
    return true;
  }
  CasNode* cy = nullptr;
  CasNode* rr = nullptr;
  const int form0 = LinearIn(rest1, y, 0, &cy, &rr);
  CasFreeTree(rest1);
  if (form0 == 0 || (rr != nullptr && Holds(rr, y)) || !CasIsFreeOfXY(cy, x, y)) {
    FreeAll({aa, bb, cy, rr});
    return false;
  }
  *a = aa, *b = bb, *c = cy, *r = rr;
  if (*r != nullptr && IsZeroInteger(*r)) {
    CasFreeTree(*r);
    *r = nullptr;
  }
  return true;
}

CasNode* CasDSolveEulerParticular(const CasNode* r, const CasNode* r1, const CasNode* r2, const CasNode* x) {
  CasNode* s = nullptr;
  if (r2 != nullptr) {
    CasNode* h = Div(CasCopyTree(r), Mul(Mul(Pow(CasCopyTree(x), IntNode(2)),
                                             Pow(CasCopyTree(x), Sub(Add(CasCopyTree(r1), CasCopyTree(r2)), IntNode(1)))),
                                         Sub(CasCopyTree(r1), CasCopyTree(r2))));
    CasNode* first = Mul(Pow(CasCopyTree(x), CasCopyTree(r1)),
                         Integrate(Mul(CasCopyTree(h), Pow(CasCopyTree(x), CasCopyTree(r2))), x));
    CasNode* second = Mul(Pow(CasCopyTree(x), CasCopyTree(r2)), Integrate(Mul(h, Pow(CasCopyTree(x), CasCopyTree(r1))), x));
    s = Sub(first, second);
  } else {
    CasNode* l = Div(CasCopyTree(r), Pow(CasCopyTree(x), Add(CasCopyTree(r1), IntNode(1))));
    CasNode* xm = Pow(CasCopyTree(x), CasCopyTree(r1));
    CasNode* first = Mul(Mul(CasCopyTree(xm), LnOf(CasCopyTree(x))), Integrate(CasCopyTree(l), x));
    CasNode* second = Mul(xm, Integrate(Mul(l, LnOf(CasCopyTree(x))), x));
    s = Sub(first, second);
  }
  return CasChooseSimplestForm(s);
}

namespace {

// The particular solution of a·x²·y'' + b·x·y' + c·y + r = 0 whose
// indicial roots are the pair α ± β·i (the list (α, β)). With x = e^t the
// equation has constant coefficients, the indicial polynomial as its
// characteristic one and the forcing −r(e^t)/a: solved in t over the real
// basis e^(α·t)·cos(β·t), e^(α·t)·sin(β·t) and taken back with t = ln(x).
// The complex roots' terms would cancel their imaginary parts only on
// paper. Integrals the integrator cannot take in t are left in x instead,
// over the real basis y1, y2 of x.
CasNode* EulerPairParticular(const CasNode* r, const CasNode* a, const CasNode* indicial, const CasNode* pair,
                             const CasNode* y1, const CasNode* y2, const CasNode* x) {
  CasNode* forcing = Neg(Div(InLogTime(CasCopyTree(r), x), CasCopyTree(a)));
  CasNode* inT = CasDSolveUndeterminedParticular(indicial, &forcing, x);
  if (forcing != nullptr) {
    CasNode* u1 = nullptr;
    CasNode* u2 = nullptr;
    CasDSolveOscillatingPair(CasCopyTree(pair), x, &u1, &u2);
    CasNode* varied = CasDSolveVaryParameters2(u1, u2, forcing, x);
    FreeAll({u1, u2, forcing});
    if (varied != nullptr) inT = inT == nullptr ? varied : Add(inT, varied);
  }
  if (inT != nullptr && !HoldsIntegral(inT)) {
    CasNode* lnx = LnOf(CasCopyTree(x));
    // Not through the simplest-form choice: it may write sin(β·ln x) with
    // the complex powers x^(β·i).
    inT = Replaced(inT, x, lnx);
    CasFreeTree(lnx);
    return inT;
  }
  CasFreeTree(inT);
  CasNode* f = Neg(Div(CasCopyTree(r), Mul(CasCopyTree(a), Pow(CasCopyTree(x), IntNode(2)))));
  CasNode* inX = CasDSolveVaryParameters2(y1, y2, f, x);
  CasFreeTree(f);
  return inX;
}

// The part of the particular solution of a·x²·y'' + b·x·y' + c·y + r = 0
// that undetermined coefficients give in t = ln(x) from the indicial
// polynomial, in x; *r (taken) becomes the part of r they leave (null
// when none). Null, and *r unchanged, when they take nothing. Variation of
// parameters in x integrates sin(k·ln x) against the powers of x through
// non-real forms, and ln(x)^k against irrational powers not at all.
CasNode* EulerUndeterminedParticular(CasNode** r, const CasNode* a, const CasNode* indicial, const CasNode* x) {
  CasNode* forcing = Neg(Div(InLogTime(CasCopyTree(*r), x), CasCopyTree(a)));
  CasNode* inT = CasDSolveUndeterminedParticular(indicial, &forcing, x);
  if (inT == nullptr) {
    CasFreeTree(forcing);
    return nullptr;
  }
  CasFreeTree(*r);
  *r = nullptr;
  CasNode* lnx = LnOf(CasCopyTree(x));
  if (forcing != nullptr) *r = Neg(Mul(CasCopyTree(a), Replaced(forcing, x, lnx)));
  inT = Replaced(inT, x, lnx);
  CasFreeTree(lnx);
  return inT;
}

// {y = c1·y1 + c2·y2 + extra} with extra possibly null.
CasNode* Answer2(const CasNode* y, CasNode* y1, CasNode* y2, CasNode* extra) {
  CasNode* sum = Add(Mul(Constant(0), y1), Mul(Constant(1), y2));
  if (extra != nullptr) sum = Add(sum, extra);
  return ListOf({Equation(CasCopyTree(y), sum)});
}

}  // namespace

CasNode* CasDSolveEuler2(CasNode* d, const CasNode* x, const CasNode* y, std::uint8_t* solved) {
  *solved = 0;
  CasNode* a = nullptr;
  CasNode* b = nullptr;
  CasNode* c = nullptr;
  CasNode* r = nullptr;
  if (!CasDSolveEulerCoefficients(&d, x, y, solved, &a, &b, &c, &r, 2)) return d;
  CasNode* linearTerm = Mul(Sub(Div(b, CasCopyTree(a)), IntNode(1)), CasCopyTree(x));
  CasNode* constantTerm = Div(c, CasCopyTree(a));
  CasNode* indicial = Add(Add(Pow(CasCopyTree(x), IntNode(2)), linearTerm), constantTerm);
  CasNode* solutions = SolveFor(CasCopyTree(indicial), x);
  std::vector<const CasNode*> roots = Roots(solutions, x);
  if (roots.empty() || roots.size() > 2) {
    FreeAll({solutions, r, a, indicial});
    return d;
  }
  CasNode* y1 = nullptr;
  CasNode* y2 = nullptr;
  CasNode* s = nullptr;
  CasNode* undetermined = nullptr;
  CasNode* lnx = LnOf(CasCopyTree(x));
  CasNode* pair = nullptr;
  if (roots.size() == 2) pair = ListOf({CasCopyTree(roots[0]), CasCopyTree(roots[1])});
  const bool oscillating = pair != nullptr && CasDSolveConjugatePair(&pair);
  // Real indicial roots: the forcing's polynomials and waves in ln(x) are
  // taken in t, the rest as below.
  if (!oscillating && r != nullptr && CasTreeHasOpcodeTriple(r, kOpSin, kOpCos, kOpLn) != 0)
    undetermined = EulerUndeterminedParticular(&r, a, indicial, x);
  if (roots.size() == 1) {
    y1 = Pow(CasCopyTree(x), CasCopyTree(roots[0]));
    y2 = Mul(CasCopyTree(y1), CasCopyTree(lnx));
    if (r != nullptr) s = CasDSolveEulerParticular(r, roots[0], nullptr, x);
  } else if (oscillating) {
    const CasNode* alpha = pair->u.links.first;
    const CasNode* beta = CasSecondOperand(pair);
    CasNode* xa = Pow(CasCopyTree(x), CasCopyTree(alpha));
    y1 = Mul(CasCopyTree(xa), CosOf(Mul(CasCopyTree(beta), CasCopyTree(lnx))));
    y2 = Mul(xa, SinOf(Mul(CasCopyTree(beta), CasCopyTree(lnx))));
    CasNode* particular = r == nullptr ? nullptr : EulerPairParticular(r, a, indicial, pair, y1, y2, x);
    if (particular != nullptr) s = Neg(particular);
  } else {
    y1 = Pow(CasCopyTree(x), CasCopyTree(roots[0]));
    y2 = Pow(CasCopyTree(x), CasCopyTree(roots[1]));
    if (r != nullptr) s = CasDSolveEulerParticular(r, roots[0], roots[1], x);
  }
  CasFreeTree(pair);
  FreeAll({lnx, solutions, r, d, a, indicial});
  *solved = 1;
  CasNode* extra = s == nullptr ? nullptr : Neg(s);
  if (undetermined != nullptr) extra = extra == nullptr ? undetermined : Add(extra, undetermined);
  return Answer2(y, y1, y2, extra);
}

void CasDSolveConstCoeff2Coefficients(CasNode** slot, CasNode** a, CasNode** b, const CasNode* x, const CasNode* y,
                                      std::uint8_t* flag) {
  *flag = 0;
  *a = *b = nullptr;
  CasNode* top = nullptr;
  CasNode* rest = nullptr;
  const int form2 = LinearIn(*slot, y, 2, &top, &rest);
  if (form2 == 0) return;
  if (form2 == 2) {
    CasFreeTree(top);
    CasFreeTree(*slot);
    *slot = LinearOnTheSpot(x, y);
    *flag = 2;
    return;
  }
  CasNode* scaled = Div(rest, top);
  CasNode* yp = nullptr;
  CasNode* rest1 = nullptr;
  const int form1 = LinearIn(scaled, y, 1, &yp, &rest1);
  CasFreeTree(scaled);
  // The coefficients must be constants: free of x, of y and of its marks.
  const auto constant = [&](const CasNode* t) { return !Holds(t, x) && !Holds(t, y); };
  if (form1 == 0 || !constant(yp)) {
    FreeAll({yp, rest1});
    return;
  }
  if (form1 == 2) {
    *a = yp, *b = IntNode(0);
    CasFreeTree(*slot);
    *slot = IntNode(0);
    *flag = 1;
    return;
  }
  CasNode* cy = nullptr;
  CasNode* free = nullptr;
  const int form0 = LinearIn(rest1, y, 0, &cy, &free);
  CasFreeTree(rest1);
  if (form0 == 0 || !constant(cy) || (free != nullptr && Holds(free, y))) {
    FreeAll({yp, cy, free});
    return;
  }
  *a = yp, *b = cy;
  CasFreeTree(*slot);
  *slot = free == nullptr ? IntNode(0) : Neg(free);
  *flag = 1;
}

CasNode* CasDSolveConstCoeff2(CasNode* d, const CasNode* x, const CasNode* y, std::uint8_t* solved) {
  *solved = 0;
  CasNode* f = CasCopyTree(d);
  CasNode* a = nullptr;
  CasNode* b = nullptr;
  std::uint8_t flag = 0;
  CasDSolveConstCoeff2Coefficients(&f, &a, &b, x, y, &flag);
  if (flag == 0) {
    CasFreeTree(f);
    return d;
  }
  if (flag == 2) {
    CasFreeTree(d);
    *solved = 1;
    return f;
  }
  CasNode* characteristic = Add(Add(Pow(CasCopyTree(x), IntNode(2)), Mul(a, CasCopyTree(x))), b);
  CasNode* solutions = SolveFor(CasCopyTree(characteristic), x);
  std::vector<const CasNode*> roots = Roots(solutions, x);
  if (roots.empty() || roots.size() > 2) {
    FreeAll({solutions, f, characteristic});
    return d;
  }
  CasNode* y1 = nullptr;
  CasNode* y2 = nullptr;
  if (roots.size() == 1) {
    y1 = ExpOf(Mul(CasCopyTree(roots[0]), CasCopyTree(x)));
    y2 = Mul(CasCopyTree(x), CasCopyTree(y1));
  } else {
    CasNode* pair = ListOf({CasCopyTree(roots[0]), CasCopyTree(roots[1])});
    if (CasDSolveConjugatePair(&pair)) {
      CasDSolveOscillatingPair(pair, x, &y1, &y2);
    } else {
      CasFreeTree(pair);
      y1 = ExpOf(Mul(CasCopyTree(roots[0]), CasCopyTree(x)));
      y2 = ExpOf(Mul(CasCopyTree(roots[1]), CasCopyTree(x)));
    }
  }
  CasFreeTree(solutions);
  // Sine, cosine and exponential-polynomial terms of the forcing take
  // undetermined coefficients (variation of parameters against irrational
  // roots can outgrow the pool); the rest, if any, variation of parameters.
  CasNode* undetermined = IsZeroInteger(f) ? nullptr : CasDSolveUndeterminedParticular(characteristic, &f, x);
  CasFreeTree(characteristic);
  if (f == nullptr) f = IntNode(0);
  CasNode* yp = CasDSolveVaryParameters2(y1, y2, f, x);
  CasFreeTree(f);
  if (yp == nullptr) {
    FreeAll({y1, y2, undetermined});
    return d;
  }
  if (undetermined != nullptr) yp = Add(yp, undetermined);
  CasFreeTree(d);
  *solved = 1;
  return Answer2(y, y1, y2, yp);
}

CasNode* CasDSolveVaryParameters2(const CasNode* y1, const CasNode* y2, const CasNode* f, const CasNode* x) {
  CasNode* w = CasChooseSimplestForm(Sub(Mul(CasCopyTree(y1), Derive(CasCopyTree(y2), x)),
                                         Mul(Derive(CasCopyTree(y1), x), CasCopyTree(y2))));
  if (IsZeroInteger(w)) {
    CasFreeTree(w);
    return nullptr;
  }
  CasNode* yp = Add(Mul(CasCopyTree(y1), Integrate(Div(Neg(Mul(CasCopyTree(y2), CasCopyTree(f))), CasCopyTree(w)), x)),
                    Mul(CasCopyTree(y2), Integrate(Div(Mul(CasCopyTree(y1), CasCopyTree(f)), CasCopyTree(w)), x)));
  CasFreeTree(w);
  return CasChooseSimplestForm(yp);
}

void CasDSolveOscillatingPair(CasNode* pair, const CasNode* x, CasNode** f1, CasNode** f2) {
  const CasNode* alpha = pair->u.links.first;
  const CasNode* beta = CasSecondOperand(pair);
  CasNode* growth = ExpOf(Mul(CasCopyTree(alpha), CasCopyTree(x)));
  *f1 = Mul(CasCopyTree(growth), CosOf(Mul(CasCopyTree(beta), CasCopyTree(x))));
  *f2 = Mul(growth, SinOf(Mul(CasCopyTree(beta), CasCopyTree(x))));
  CasFreeTree(pair);
}

CasNode* CasDSolveReduceOrder(CasNode* d, const CasNode* x, const CasNode* y, std::uint8_t* solved) {
  *solved = 0;
  const bool autonomous = !Holds(d, x);
  FreshName v(d);
  if (!v.ok()) return d;
  CasNode* y1 = Mark(1, y);
  CasNode* y2 = Mark(2, y);
  CasNode* v1 = Mark(1, v.get());
  CasNode* copy = CasCopyTree(d);
  if (autonomous) {
    CasNode* vv = Mul(CasCopyTree(v1), CasCopyTree(v.get()));
    copy = Replaced(copy, y2, vv);
    CasFreeTree(vv);
  } else {
    copy = Replaced(copy, y2, v1);
  }
  copy = Replaced(copy, y1, v.get());
  CasNode* result = nullptr;
  if (autonomous || !Holds(copy, y)) {
    std::uint8_t first = 0;
    CasNode* integral = CasDSolveFirstOrder(copy, autonomous ? y : x, v.get(), &first);
    copy = nullptr;
    if (first != 0) {
      // A first integral that still holds an integral in v cannot be
      // solved for y' (the integral's variable would become a mark).
      const bool usable = !HoldsIntegral(integral) && !HoldsErrorOrUndefined(integral);
      integral = Replaced(integral, v.get(), y1);
      if (IsList(integral) && integral->count == 1) integral = CasUnwrap(integral);
      CasNode* slopes = usable ? SolveFor(Difference(integral), y1) : CasNewNode(kOpList, 0);
      if (!usable) CasFreeTree(integral);
      if (IsList(slopes) && HoldsErrorOrUndefined(slopes)) {
        CasFreeTree(slopes);
        slopes = CasNewNode(kOpList, 0);
      }
      if (IsList(slopes) && slopes->count > 0) {
        std::vector<CasNode*> answers;
        bool all = true;
        AdvanceConstCounter(1);
        for (CasNode* s : TakeElements(slopes)) {
          if (!all) {
            CasFreeTree(s);
            continue;
          }
          std::uint8_t ok = 0;
          CasNode* one = CasDSolveFirstOrder(Difference(s), x, y, &ok);
          if (ok == 0) all = false;
          answers.push_back(one);
        }
        AdvanceConstCounter(-1);
        slopes = nullptr;
        if (all) {
          std::vector<CasNode*> flat;
          for (CasNode* one : answers) {
            if (IsList(one)) {
              for (CasNode* e : TakeElements(one)) flat.push_back(e);
            } else {
              flat.push_back(one);
            }
          }
          result = ListOf(flat);
        } else {
          for (CasNode* one : answers) CasFreeTree(one);
        }
      }
      CasFreeTree(slopes);
    } else {
      CasFreeTree(integral);
    }
  }
  FreeAll({copy, y1, y2, v1});
  if (result == nullptr) return d;
  CasFreeTree(d);
  *solved = 1;
  return result;
}
