// First-order methods that change the dependent variable and hand the
// result back to separation of variables or to the whole chain:
// homogeneous equations, products and shifts, quotients of linear forms,
// and equations in an integral of the dependent variable.

#include <vector>

#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/calculus/dsolve/cas_dsolve.h"
#include "backup/algebra/calculus/dsolve/cas_dsolve_util.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_square_free.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

using namespace dsolve;

namespace {

// F = b/a of d = a·y' + b, or null.
CasNode* RightSideF(const CasNode* d, const CasNode* y) {
  CasNode* a = nullptr;
  CasNode* b = nullptr;
  if (LinearIn(d, y, 1, &a, &b) != 1) {
    CasFreeTree(a);
    return nullptr;
  }
  return Div(b, a);
}

// F with y replaced by the substitute, expanded and factored.
CasNode* Substituted(const CasNode* f, const CasNode* y, CasNode* substitute) {
  CasNode* g = Replaced(CasCopyTree(f), y, substitute);
  CasFreeTree(substitute);
  return CasFactorRationalSquareFree(CasExpand(g));
}

// The separable method on e (taken) in v; on success v is replaced by back
// (taken) in the answer.
CasNode* SeparableIn(CasNode* e, const CasNode* x, const CasNode* v, CasNode* back, std::uint8_t* solved) {
  CasNode* r = CasDSolveSeparable(e, x, v, solved);
  if (*solved == 0) {
    CasFreeTree(r);
    CasFreeTree(back);
    return nullptr;
  }
  r = Replaced(r, v, back);
  CasFreeTree(back);
  return r;
}

// One substitution y = S(v) with y' expressed through v and v': the new
// equation is built by make(F1, v) with F1 the substituted F.
template <class Make, class Back>
CasNode* TrySubstitution(const CasNode* f, const CasNode* x, const CasNode* y, const CasNode* v, CasNode* substitute,
                         Make make, Back back, std::uint8_t* solved) {
  CasNode* f1 = Substituted(f, y, substitute);
  if (Holds(f1, y)) {
    CasFreeTree(f1);
    return nullptr;
  }
  return SeparableIn(make(f1), x, v, back(), solved);
}

// The answer when there is one (d is dropped), else d unsolved.
CasNode* Settled(CasNode* d, CasNode* answer, std::uint8_t* solved) {
  if (answer == nullptr) {
    *solved = 0;
    return d;
  }
  CasFreeTree(d);
  return answer;
}

// Runs attempts(F, v, v') with a fresh name v for d = a·y' + b.
template <class Attempts>
CasNode* WithFreshV(CasNode* d, const CasNode* y, std::uint8_t* solved, Attempts attempts) {
  *solved = 0;
  CasNode* f = RightSideF(d, y);
  if (f == nullptr) return d;
  FreshName v(f);
  CasNode* answer = nullptr;
  if (v.ok()) {
    CasNode* vp = Mark(1, v.get());
    answer = attempts(f, v.get(), vp);
    CasFreeTree(vp);
  }
  CasFreeTree(f);
  return Settled(d, answer, solved);
}

}  // namespace

CasNode* CasDSolveHomogeneous(CasNode* d, const CasNode* x, const CasNode* y, std::uint8_t* solved) {
  return WithFreshV(d, y, solved, [&](const CasNode* f, const CasNode* vn, const CasNode* vp) {
    // y = x·v: y' = v + x·v'.
    CasNode* answer = TrySubstitution(
        f, x, y, vn, Mul(CasCopyTree(x), CasCopyTree(vn)),
        [&](CasNode* f1) { return Add(CasCopyTree(vp), Div(Add(f1, CasCopyTree(vn)), CasCopyTree(x))); },
        [&] { return Div(CasCopyTree(y), CasCopyTree(x)); }, solved);
    // y = v - x: y' = v' - 1.
    if (answer == nullptr)
      answer = TrySubstitution(
          f, x, y, vn, Sub(CasCopyTree(vn), CasCopyTree(x)),
          [&](CasNode* f1) { return Add(CasCopyTree(vp), Sub(f1, IntNode(1))); },
          [&] { return Add(CasCopyTree(y), CasCopyTree(x)); }, solved);
    return answer;
  });
}

CasNode* CasDSolveProductSubstitution(CasNode* d, const CasNode* x, const CasNode* y, std::uint8_t* solved) {
  return WithFreshV(d, y, solved, [&](const CasNode* f, const CasNode* vn, const CasNode* vp) {
    // y = v/x: y' = v'/x - v/x^2.
    CasNode* answer = TrySubstitution(
        f, x, y, vn, Div(CasCopyTree(vn), CasCopyTree(x)),
        [&](CasNode* f1) {
          return Add(Div(Sub(CasCopyTree(vp), Div(CasCopyTree(vn), CasCopyTree(x))), CasCopyTree(x)), f1);
        },
        [&] { return Mul(CasCopyTree(x), CasCopyTree(y)); }, solved);
    // y = v + x: y' = v' + 1.
    if (answer == nullptr)
      answer = TrySubstitution(
          f, x, y, vn, Add(CasCopyTree(vn), CasCopyTree(x)),
          [&](CasNode* f1) { return Add(CasCopyTree(vp), Add(f1, IntNode(1))); },
          [&] { return Sub(CasCopyTree(y), CasCopyTree(x)); }, solved);
    return answer;
  });
}

namespace {

// The coefficient list of e in the variable split as p·var + q: false for
// any other shape; p is 0 when the variable does not occur.
bool SplitOne(const CasNode* e, const CasNode* var, CasNode** p, CasNode** q) {
  *p = nullptr;
  *q = nullptr;
  CasNode* list = CasToCoefficientList(CasCopyTree(e), var);
  bool ok = false;
  if (IsList(list) && list->count == 0) {
    *p = IntNode(0), *q = IntNode(0), ok = true;
  } else if (IsList(list) && list->count <= 2) {
    CasNode* c1 = nullptr;
    CasNode* e1 = nullptr;
    CasOperandCell* next = CasFirstTerm(list, &c1, &e1);
    if (next == nullptr && IsZeroInteger(e1)) {
      *p = IntNode(0), *q = CasCopyTree(c1), ok = true;
    } else if (e1->opcode == kOpInteger && CasIsOne(e1)) {
      if (next == nullptr) {
        *p = CasCopyTree(c1), *q = IntNode(0), ok = true;
      } else {
        CasNode* c0 = nullptr;
        CasNode* e0 = nullptr;
        CasNextTerm(next, &c0, &e0);
        if (IsZeroInteger(e0)) *p = CasCopyTree(c1), *q = CasCopyTree(c0), ok = true;
      }
    }
  }
  CasFreeTree(list);
  return ok;
}

}  // namespace

bool CasSplitLinearXY(const CasNode* e, CasNode** a, CasNode** b, CasNode** c, const CasNode* x, const CasNode* y,
                      std::uint8_t* solved) {
  *a = *b = *c = nullptr;
  CasNode* pa = nullptr;
  CasNode* rest = nullptr;
  if (!SplitOne(e, x, &pa, &rest)) return false;
  CasNode* pb = nullptr;
  CasNode* pc = nullptr;
  const bool ok = SplitOne(rest, y, &pb, &pc);
  CasFreeTree(rest);
  if (ok && !Holds(pa, x) && !Holds(pa, y) && !Holds(pb, x) && !Holds(pb, y) && !Holds(pc, x) && !Holds(pc, y)) {
    *a = pa, *b = pb, *c = pc;
    return true;
  }
  CasFreeTree(pa);
  CasFreeTree(pb);
  CasFreeTree(pc);
  if (solved != nullptr) *solved = 0;
  return false;
}

CasNode* CasDSolveLinearFraction(CasNode* d, const CasNode* x, const CasNode* y, std::uint8_t* solved) {
  *solved = 0;
  CasNode* f = RightSideF(d, y);
  if (f == nullptr) return d;
  CasNode* num = nullptr;
  CasNode* den = nullptr;
  CasSplitNumDen(CasToCommonDenominator(f), &num, &den);
  CasNode* a1 = nullptr;
  CasNode* b1 = nullptr;
  CasNode* c1 = nullptr;
  CasNode* a2 = nullptr;
  CasNode* b2 = nullptr;
  CasNode* c2 = nullptr;
  const bool linear = !CasIsOne(den) && CasSplitLinearXY(num, &a1, &b1, &c1, x, y, solved) &&
                      CasSplitLinearXY(den, &a2, &b2, &c2, x, y, solved);
  CasNode* answer = nullptr;
  if (linear) {
    CasNode* det = Sub(Mul(CasCopyTree(a1), CasCopyTree(b2)), Mul(CasCopyTree(a2), CasCopyTree(b1)));
    if (!IsZeroInteger(det)) {
      // The lines meet at (h, k); moving the origin there leaves a
      // homogeneous equation.
      CasNode* h = Div(Sub(Mul(CasCopyTree(b1), CasCopyTree(c2)), Mul(CasCopyTree(b2), CasCopyTree(c1))),
                       CasCopyTree(det));
      CasNode* k = Div(Sub(Mul(CasCopyTree(a2), CasCopyTree(c1)), Mul(CasCopyTree(a1), CasCopyTree(c2))),
                       CasCopyTree(det));
      CasNode* xs = Add(CasCopyTree(x), CasCopyTree(h));
      CasNode* ys = Add(CasCopyTree(y), CasCopyTree(k));
      CasNode* n2 = CasCopyTree(num);
      CasNode* d2 = CasCopyTree(den);
      // Both at once: a shifted x must not be shifted again through y.
      FreshName t(n2);
      CasReplaceSubtree(&n2, x, t.get());
      CasReplaceSubtree(&d2, x, t.get());
      n2 = Replaced(Replaced(n2, y, ys), t.get(), xs);
      d2 = Replaced(Replaced(d2, y, ys), t.get(), xs);
      CasNode* shifted = Add(Mark(1, y), Div(n2, d2));
      answer = CasDSolveHomogeneous(shifted, x, y, solved);
      if (*solved != 0) {
        CasNode* xb = Sub(CasCopyTree(x), CasCopyTree(h));
        CasNode* yb = Sub(CasCopyTree(y), CasCopyTree(k));
        CasReplaceSubtree(&answer, x, t.get());
        answer = Replaced(Replaced(answer, y, yb), t.get(), xb);
        CasFreeTree(xb);
        CasFreeTree(yb);
      } else {
        CasFreeTree(answer);
        answer = nullptr;
      }
      CasFreeTree(xs);
      CasFreeTree(ys);
      CasFreeTree(h);
      CasFreeTree(k);
    } else if (!IsZeroInteger(a2) || !IsZeroInteger(b2)) {
      // Parallel lines: N = λ·(a2·x + b2·y) + c1 with v = a2·x + b2·y.
      CasNode* lambda = !IsZeroInteger(a2) ? Div(CasCopyTree(a1), CasCopyTree(a2)) : Div(CasCopyTree(b1), CasCopyTree(b2));
      FreshName v(num);
      if (v.ok()) {
        const CasNode* vn = v.get();
        CasNode* rhs = Sub(CasCopyTree(a2), Mul(CasCopyTree(b2), Div(Add(Mul(CasCopyTree(lambda), CasCopyTree(vn)),
                                                                         CasCopyTree(c1)),
                                                                     Add(CasCopyTree(vn), CasCopyTree(c2)))));
        CasNode* e = Sub(Mark(1, vn), rhs);
        CasNode* back = Add(Mul(CasCopyTree(a2), CasCopyTree(x)), Mul(CasCopyTree(b2), CasCopyTree(y)));
        answer = SeparableIn(e, x, vn, back, solved);
      }
      CasFreeTree(lambda);
    }
    CasFreeTree(det);
  }
  for (CasNode* t : {num, den, a1, b1, c1, a2, b2, c2}) CasFreeTree(t);
  return Settled(d, answer, solved);
}

CasNode* CasDSolveSplitByIntegral(CasNode* s, const CasNode* y, const CasNode* i, const CasNode* v) {
  CasNode* withY = IntNode(0);
  CasNode* without = IntNode(0);
  std::vector<CasNode*> terms;
  if (s->opcode == kOpSum) {
    for (const CasNode* t : cas::OperandsOf(s)) terms.push_back(CasCopyTree(t));
    CasFreeTree(s);
  } else {
    terms.push_back(s);
  }
  for (CasNode* t : terms) {
    if (Holds(t, y))
      withY = Add(withY, t);
    else
      without = Add(without, t);
  }
  return Add(Mul(Div(withY, CasCopyTree(i)), CasCopyTree(v)), without);
}

CasNode* CasDSolveIntegralSubstitution(CasNode* d, const CasNode* x, const CasNode* y, std::uint8_t* solved) {
  *solved = 0;
  CasNode* f = RightSideF(d, y);
  if (f == nullptr) return d;
  CasNode* num = nullptr;
  CasNode* den = nullptr;
  CasSplitNumDen(CasToCommonDenominator(f), &num, &den);
  if (CasIsOne(den)) {
    CasFreeTree(num);
    CasFreeTree(den);
    return d;
  }
  CasNode* g = nullptr;
  CasNode* h = nullptr;
  if (CasSplitSeparable(den, &g, &h, x, y) == 0) {
    CasFreeTree(num);
    return d;
  }
  // D = P(y)·Q(x) with G = 1/P and H = -Q: P(y)·y' = N/H.
  CasNode* r = Div(num, h);
  CasNode* integral = Integrate(Div(IntNode(1), g), y);
  CasNode* answer = nullptr;
  if (!HoldsIntegral(integral)) {
    FreshName v(r);
    if (v.ok()) {
      r = CasDSolveSplitByIntegral(CasExpand(r), y, integral, v.get());
      r = Replaced(r, integral, v.get());
      if (!Holds(r, y)) {
        CasNode* e = Sub(Mark(1, v.get()), r);
        r = nullptr;
        answer = CasDSolveFirstOrder(e, x, v.get(), solved);
        if (*solved != 0) {
          answer = Replaced(answer, v.get(), integral);
        } else {
          CasFreeTree(answer);
          answer = nullptr;
        }
      }
    }
  }
  CasFreeTree(r);
  CasFreeTree(integral);
  return Settled(d, answer, solved);
}
