/*
 * Turns the solver's answer to a cubic equation into a list of roots, choosing the route by how
 * many elements the answer has and whether they are explicit. Usable answers go back directly,
 * with a double root moved to the end. A single element that is no explicit root leads to
 * Cardano's formula on the monic cubic, with a separate path for the case where the formula would
 * divide by zero. The computed roots then pass through a cleaning step that tests each tidied
 * value against the cubic, so the polynomial has to stay alive until then.
 */
#include "backup/algebra/calculus/dsolve/cas_cubic_roots.h"

#include <vector>

#include "backup/algebra/calculus/dsolve/cas_dsolve_util.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"

using namespace dsolve;

namespace {

// An explicit root is x = r with r free of x; an equation such as x = x^2 + 1 does not count.
bool IsRootEquation(const CasNode* e, const CasNode* x) {
  return IsEquation(e) && CasTreesEqual(LeftSide(e), x) && !Holds(RightSide(e), x);
}

CasNode* RootEquation(const CasNode* x, CasNode* value) { return Equation(CasCopyTree(x), CasApproximate(value)); }

bool TinyReal(const CasNode* t) { return t->opcode == kOpReal && CasRealIsTiny10(t->u.real); }

// A complex value vanishes when both of its parts do; an exact integer 0 and a tiny real are
// accepted alike.
bool Vanishes(const CasNode* value) {
  if (IsZeroInteger(value) || TinyReal(value)) return true;
  if (value->opcode == kOpComplex && value->count == 2) {
    const CasNode* re = value->u.links.first;
    const CasNode* im = CasSecondOperand(value);
    return (IsZeroInteger(re) || TinyReal(re)) && (IsZeroInteger(im) || TinyReal(im));
  }
  return false;
}

}  // namespace

// Handles b = a^2/3, where with p = -a/3 the cubic is (x - p)^3 + p^3 + c; b is therefore not
// needed. Solving 8*d^3 = p^3 + c gives the roots p - 2d and p + d ∓ i·√3·d. For x^3 + 8, p = 0
// and d = 1 lead to -2 and 1 ∓ i·√3. Another cube root as d yields the same three values in a
// different order.
CasNode* CasCubicRootsDegenerate(const CasNode* a, const CasNode* c, const CasNode* x) {
  CasNode* p = Div(Neg(CasCopyTree(a)), IntNode(3));
  CasNode* equation = Sub(Sub(Mul(IntNode(8), Pow(CasCopyTree(x), IntNode(3))), Pow(CasCopyTree(p), IntNode(3))), CasCopyTree(c));
  CasNode* answer = SolveFor(equation, x);
  // Without an explicit first root the solver's answer goes back as it is, and the caller checks
  // its form.
  if (!IsList(answer) || answer->count == 0 || !IsRootEquation(answer->u.links.first, x)) {
    CasFreeTree(p);
    return answer;
  }
  CasNode* d = CasCopyTree(RightSide(answer->u.links.first));
  CasFreeTree(answer);
  CasNode* di = Mul(Mul(CasCopyTree(d), CasNewImagUnit()), Pow(IntNode(3), CasNewHalf()));
  CasNode* r1 = Sub(CasCopyTree(p), Mul(IntNode(2), CasCopyTree(d)));
  CasNode* r2 = Sub(Add(CasCopyTree(p), CasCopyTree(d)), CasCopyTree(di));
  // The last uses take p, d and di themselves; the earlier ones had to work on copies.
  CasNode* r3 = Add(Add(p, d), di);
  return ListOf({RootEquation(x, r1), RootEquation(x, r2), RootEquation(x, r3)});
}

// Replaces tiny real or imaginary parts by 0, but keeps the tidied root just where p still
// vanishes at it. A root 2 + 10^-12·i becomes 2 if p(2) is zero or tiny, and otherwise stays as it
// was. Elements that are not explicit roots pass through unchanged. Takes roots and p.
CasNode* CasCleanCubicRoots(CasNode* roots, CasNode* p, const CasNode* x) {
  std::vector<CasNode*> out;
  for (CasNode* e : TakeElements(roots)) {
    if (!IsRootEquation(e, x)) {
      out.push_back(e);
      continue;
    }
    const CasNode* r = RightSide(e);
    CasNode* cleaned = nullptr;
    if (r->opcode == kOpComplex && r->count == 2) {
      CasNode* re = CasCopyTree(r->u.links.first);
      CasNode* im = CasCopyTree(CasSecondOperand(r));
      bool changed = false;
      if (TinyReal(re)) CasFreeTree(re), re = CasNewRealLeaf(CasRealZero()), changed = true;
      if (TinyReal(im)) CasFreeTree(im), im = CasNewRealLeaf(CasRealZero()), changed = true;
      if (changed)
        cleaned = Add(re, Mul(im, CasNewImagUnit()));
      else
        CasFreeTree(re), CasFreeTree(im);
    } else if (TinyReal(r)) {
      cleaned = CasNewRealLeaf(CasRealZero());
    }
    if (cleaned != nullptr) {
      CasNode* at = CasApproximate(Replaced(CasCopyTree(p), x, cleaned));
      if (Vanishes(at)) {
        out.push_back(Equation(CasCopyTree(x), cleaned));
        CasFreeTree(e);
        // The new equation owns the value now, so the pointer is cleared to keep the free below
        // away from it.
        cleaned = nullptr;
      } else {
        out.push_back(e);
      }
      CasFreeTree(at);
      CasFreeTree(cleaned);
    } else {
      out.push_back(e);
    }
  }
  CasFreeTree(p);
  return ListOf(out);
}

CasNode* CasCubicRoots(CasNode* s, CasNode* p, const CasNode* x) {
  if (!IsList(s) || s->count == 0) {
    CasFreeTree(s);
    CasFreeTree(p);
    return nullptr;
  }
  // A single explicit root stands for a triple one and is not repeated.
  if (s->count == 3 || (s->count == 1 && IsRootEquation(s->u.links.first, x))) {
    CasFreeTree(p);
    return s;
  }
  if (s->count == 2) {
    // The double root is where the derivative vanishes too; it goes last.
    if (IsRootEquation(s->u.links.first, x)) {
      // For x^3 - 4x^2 + 5x - 2 with roots 1 and 2, the slope 3x^2 - 8x + 5 is 0 at 1, so the list
      // becomes 2, 1.
      CasNode* slope = CasApproximate(Replaced(Derive(CasCopyTree(p), x), x, RightSide(s->u.links.first)));
      const bool doubleFirst = Vanishes(slope);
      CasFreeTree(slope);
      if (doubleFirst) {
        std::vector<CasNode*> two = TakeElements(s);
        s = ListOf({two[1], two[0]});
      }
    }
    CasFreeTree(p);
    return s;
  }
  if (s->count != 1) {
    CasFreeTree(p);
    return s;
  }
  CasFreeTree(s);
  // Cardano's formula on the monic cubic x^3 + a·x^2 + b·x + c.
  CasNode* list = CasToCoefficientList(CasCopyTree(p), x);
  CasNode* lead = CasLeadingCoefficient(list);
  CasNode* a = Div(CasCoefficientOfDegree(list, 2), CasCopyTree(lead));
  CasNode* b = Div(CasCoefficientOfDegree(list, 1), CasCopyTree(lead));
  // The last division takes the leading coefficient itself, so it must come after the two that
  // copy it.
  CasNode* c = Div(CasCoefficientOfDegree(list, 0), lead);
  CasFreeTree(list);
  const auto cp = [](const CasNode* t) { return CasCopyTree(t); };
  CasNode* radicand = Add(Add(Add(Mul(IntNode(12), Pow(cp(b), IntNode(3))),
                                  Mul(IntNode(-3), Mul(Pow(cp(a), IntNode(2)), Pow(cp(b), IntNode(2))))),
                              Add(Mul(IntNode(-54), Mul(Mul(cp(a), cp(b)), cp(c))), Mul(IntNode(81), Pow(cp(c), IntNode(2))))),
                          Mul(IntNode(12), Mul(Pow(cp(a), IntNode(3)), cp(c))));
  // For x^3 + 6x - 7 the radicand is 2592 + 3969 = 6561 with root 81, and k is the cube root of
  // 756 + 972 = 1728, which is 12.
  CasNode* k = Pow(Add(Add(Sub(Mul(IntNode(36), Mul(cp(a), cp(b))), Mul(IntNode(108), cp(c))),
                           Mul(IntNode(-8), Pow(cp(a), IntNode(3)))),
                       Mul(IntNode(12), Pow(radicand, CasNewHalf()))),
                   CasNewFraction(1, 3));
  k = CasApproximate(k);
  CasNode* result = nullptr;
  // The general formulas divide by k, so a vanishing one must be caught first. It can occur with a
  // nonzero radicand: x^3 + 8 has 5184, and -864 + 12·72 is 0.
  if (CasIsZero(k) || TinyReal(k)) {
    result = CasCubicRootsDegenerate(a, c, x);
    CasFreeTree(k);
    if (!IsList(result) || result->count != 3) {
      CasFreeTree(a), CasFreeTree(b), CasFreeTree(c), CasFreeTree(p);
      return result;
    }
  } else {
    CasNode* s0 = Sub(Div(cp(b), IntNode(3)), Div(Pow(cp(a), IntNode(2)), IntNode(9)));
    CasNode* aThird = Div(cp(a), IntNode(3));
    // Continuing with k = 12, s0 is 2 and x1 = 2 - 1 - 0 = 1. Then u = -1 + 0.5 = -0.5 and spread
    // = 3, so the other two roots are -0.5 ∓ 1.5·√3·i.
    CasNode* x1 = Sub(Sub(Div(cp(k), IntNode(6)), Div(Mul(IntNode(6), cp(s0)), cp(k))), cp(aThird));
    CasNode* u = Sub(Add(Div(cp(k), IntNode(-12)), Div(Mul(IntNode(3), cp(s0)), cp(k))), aThird);
    CasNode* spread = Add(Div(cp(k), IntNode(6)), Div(Mul(IntNode(6), cp(s0)), cp(k)));
    CasFreeTree(s0);
    CasFreeTree(k);
    CasNode* v = Mul(Mul(Mul(CasNewHalf(), CasNewImagUnit()), Pow(IntNode(3), CasNewHalf())), spread);
    CasNode* x2 = Sub(cp(u), cp(v));
    CasNode* x3 = Add(u, v);
    result = ListOf({RootEquation(x, x1), RootEquation(x, x2), RootEquation(x, x3)});
  }
  CasFreeTree(a), CasFreeTree(b), CasFreeTree(c);
  return CasCleanCubicRoots(result, p, x);
}
