// Third-order linear methods: Euler equations and constant coefficients,
// both through the characteristic cubic, its basis of solutions and a
// particular solution by variation of parameters.

#include <vector>

#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/calculus/dsolve/cas_cubic_roots.h"
#include "backup/algebra/calculus/dsolve/cas_dsolve.h"
#include "backup/algebra/calculus/dsolve/cas_dsolve_util.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/operators/cas_operators.h"
#include "backup/algebra/simplify/elementary/cas_arg.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"

using namespace dsolve;

namespace {

CasNode* CopyOf(const CasNode* t) { return CasCopyTree(t); }

CasNode* ExpRx(const CasNode* r, const CasNode* x) { return ExpOf(Mul(CopyOf(r), CopyOf(x))); }

CasNode* CubicOnTheSpot(const CasNode* x, const CasNode* y) {
  CasNode* sq = Pow(CopyOf(x), IntNode(2));
  return Sub(CopyOf(y), Add(Add(Mul(Constant(0), sq), Mul(Constant(1), CopyOf(x))), Constant(2)));
}

bool RealRoot(const CasNode* root) {
  CasNode* im = CasImaginaryPart(CopyOf(root));
  const bool real = IsZeroInteger(im) || (im->opcode == kOpReal && CasRealIsTiny6(im->u.real));
  CasFreeTree(im);
  return real;
}

// With a real root r and the pair α ± β·i the operator factors into D − r
// and the real quadratic (D − α)² + β². The forcing −R is integrated once
// against e^(r·x), and the quadratic's real basis takes the rest by
// variation of parameters: the sum of root terms would integrate complex
// exponentials whose imaginary parts cancel only on paper, leaving
// non-real or ever-growing answers. Null without such a pair; otherwise
// the negated particular solution.
CasNode* PairedParticular(const CasNode* r, const CasNode* const roots[3], const CasNode* x) {
  static constexpr int kOrders[3][3] = {{1, 2, 0}, {0, 2, 1}, {1, 0, 2}};
  for (const auto& o : kOrders) {
    if (!RealRoot(roots[o[2]])) continue;
    CasNode* pair = ListOf({CopyOf(roots[o[0]]), CopyOf(roots[o[1]])});
    if (!CasDSolveConjugatePair(&pair)) {
      CasFreeTree(pair);
      continue;
    }
    CasNode* c = nullptr;
    CasNode* s = nullptr;
    CasDSolveOscillatingPair(pair, x, &c, &s);
    CasNode* real = CasRealPart(CopyOf(roots[o[2]]));
    CasNode* integrand = CasChooseSimplestForm(Mul(ExpOf(Neg(Mul(CopyOf(real), CopyOf(x)))), Neg(CopyOf(r))));
    CasNode* first = CasChooseSimplestForm(Mul(ExpRx(real, x), Integrate(integrand, x)));
    CasNode* particular = CasDSolveVaryParameters2(c, s, first, x);
    for (CasNode* t : {c, s, real, first}) CasFreeTree(t);
    return particular == nullptr ? nullptr : Neg(particular);
  }
  return nullptr;
}

// The tree (taken) with its numbers approximated and e kept a symbol, as
// the basis shows it: e stands aside as a fresh name meanwhile. Simplified
// after, unless it holds integrals, whose complex exponentials the
// simplification expands without end.
CasNode* ApproximatedKeepingE(CasNode* tree) {
  FreshName e(tree);
  if (!e.ok()) return CasApproximate(tree);
  const bool simplify = !HoldsIntegral(tree);
  CasNode* symbol = CasNewE();
  tree = CasApproximate(Replaced(tree, symbol, e.get()));
  tree = Replaced(tree, e.get(), symbol);
  if (simplify) tree = CasSimplify(tree);
  CasFreeTree(symbol);
  return tree;
}

const CasNode* At(const std::vector<const CasNode*>& v, std::size_t i) { return i < v.size() ? v[i] : nullptr; }

// Decimal roots would run the particular solution's integrals and
// simplification on rounded numbers, which neither cancel nor stay small.
// The work takes the roots at their exact rational values instead, and the
// particular solution is approximated again after: it is no more exact than
// its roots. A forcing with no elementary antiderivative against those
// roots (ln x, √x) leaves integrals of complex exponentials that the
// simplification expands without end: such a particular solution is only
// rounded, its integrals left standing. Where even that outgrows the pool
// it is not found (*found false), and the equation stays unsolved.
CasNode* ParticularOfRounded(const CasNode* r, const std::vector<const CasNode*>& values, const CasNode* x,
                             bool* found) {
  std::vector<CasNode*> exact;
  for (const CasNode* v : values) exact.push_back(CasRealsToRationals(CasApproximate(CopyOf(v))));
  const std::vector<const CasNode*> read(exact.begin(), exact.end());
  CasNode* s = nullptr;
  {
    cas::PoolMark mark;
    const CasErrorCode code = cas::RunGuarded([&] {
      s = CasDSolveParticular3(r, At(read, 0), At(read, 1), At(read, 2), x);
      if (s != nullptr) s = ApproximatedKeepingE(s);
    });
    if (code != kCasOk) {
      if (code != kCasErrMemory) CasRaiseError(code);
      mark.ReleaseNewBlocks();
      s = nullptr;
      *found = false;
    }
  }
  for (CasNode* v : exact) CasFreeTree(v);
  return s;
}

// Exact radical roots (the real cube root of an irreducible cubic and its
// companions) can make the exact particular solution too large for the
// pool (a sine forcing against an irrational frequency): then it is found
// from the roots' decimal values as above, rather than giving up.
CasNode* Particular(const CasNode* r, const std::vector<const CasNode*>& values, const CasNode* x, bool* found) {
  if (r == nullptr) return nullptr;
  bool rounded = false;
  bool radical = false;
  for (const CasNode* v : values) {
    rounded = rounded || CasTreeHasOpcode(v, kOpReal) != 0;
    radical = radical || CasTreeHasOpcode(v, kOpPower) != 0;
  }
  if (rounded) return ParticularOfRounded(r, values, x, found);
  if (!radical) return CasDSolveParticular3(r, At(values, 0), At(values, 1), At(values, 2), x);
  CasNode* s = nullptr;
  {
    cas::PoolMark mark;
    const CasErrorCode code =
        cas::RunGuarded([&] { s = CasDSolveParticular3(r, At(values, 0), At(values, 1), At(values, 2), x); });
    if (code == kCasOk) return s;
    if (code != kCasErrMemory) CasRaiseError(code);
    mark.ReleaseNewBlocks();
  }
  return ParticularOfRounded(r, values, x, found);
}

}  // namespace

CasNode* CasDSolveRootTerm(const CasNode* r, const CasNode* root, const CasNode* s, const CasNode* t,
                           const CasNode* x) {
  CasNode* integrand = CasChooseSimplestForm(
      Div(Mul(ExpOf(Neg(Mul(CopyOf(root), CopyOf(x)))), CopyOf(r)), Mul(Sub(CopyOf(root), CopyOf(s)), Sub(CopyOf(root), CopyOf(t)))));
  return CasChooseSimplestForm(Mul(ExpRx(root, x), Integrate(integrand, x)));
}

CasNode* CasDSolveParticular3(const CasNode* r, const CasNode* r1, const CasNode* r2, const CasNode* r3,
                              const CasNode* x) {
  if (r == nullptr) return nullptr;
  if (r2 != nullptr && r3 != nullptr) {
    const CasNode* roots[3] = {r1, r2, r3};
    for (int i = 0; i < 3; ++i) {
      CasNode* test = CasSimplify(Add(CopyOf(r), ExpRx(roots[i], x)));
      const bool match = IsZeroInteger(test);
      CasFreeTree(test);
      if (match) return CasSimplify(CasDSolveRootTerm(r, roots[i], roots[(i + 1) % 3], roots[(i + 2) % 3], x));
    }
    if (CasNode* paired = PairedParticular(r, roots, x)) return paired;
    CasNode* s = Add(Add(CasDSolveRootTerm(r, r1, r2, r3, x), CasDSolveRootTerm(r, r2, r3, r1, x)),
                     CasDSolveRootTerm(r, r3, r1, r2, x));
    return CasSimplify(s);
  }
  if (r2 != nullptr) {
    CasNode* diff2 = Pow(Sub(CopyOf(r1), CopyOf(r2)), IntNode(2));
    CasNode* e1 = ExpOf(Neg(Mul(CopyOf(r1), CopyOf(x))));
    CasNode* e2 = ExpOf(Neg(Mul(CopyOf(r2), CopyOf(x))));
    CasNode* t1 = Mul(ExpRx(r1, x), Integrate(Div(Mul(CopyOf(r), e1), CopyOf(diff2)), x));
    CasNode* t2 = Mul(ExpRx(r2, x),
                      Integrate(Div(Mul(Mul(Sub(Mul(Sub(CopyOf(r1), CopyOf(r2)), CopyOf(x)), IntNode(1)), CopyOf(r)), CopyOf(e2)), diff2), x));
    CasNode* t3 = Mul(Mul(CopyOf(x), ExpRx(r2, x)), Integrate(Div(Neg(Mul(CopyOf(r), e2)), Sub(CopyOf(r1), CopyOf(r2))), x));
    return CasChooseSimplestForm(Add(Add(t1, t2), t3));
  }
  CasNode* e = ExpOf(Neg(Mul(CopyOf(r1), CopyOf(x))));
  CasNode* t1 = Mul(ExpRx(r1, x), Integrate(Mul(Mul(Div(Pow(CopyOf(x), IntNode(2)), IntNode(2)), CopyOf(r)), CopyOf(e)), x));
  CasNode* t2 = Mul(Mul(CopyOf(x), ExpRx(r1, x)), Integrate(Neg(Mul(Mul(CopyOf(x), CopyOf(r)), CopyOf(e))), x));
  CasNode* t3 = Mul(Mul(Pow(CopyOf(x), IntNode(2)), ExpRx(r1, x)), Integrate(Div(Mul(CopyOf(r), e), IntNode(2)), x));
  return CasChooseSimplestForm(Add(Add(t1, t2), t3));
}

void CasDSolveBasis3(const CasNode* r1, const CasNode* r2, const CasNode* r3, const CasNode* x, CasNode** y1,
                     CasNode** y2, CasNode** y3) {
  const CasNode* pairs[3][3] = {{r2, r3, r1}, {r1, r3, r2}, {r2, r1, r3}};
  for (const auto& p : pairs) {
    CasNode* pair = ListOf({CopyOf(p[0]), CopyOf(p[1])});
    if (CasDSolveConjugatePair(&pair)) {
      CasNode* re = CasRealPart(CopyOf(p[2]));
      *y1 = ExpRx(re, x);
      CasFreeTree(re);
      CasDSolveOscillatingPair(pair, x, y2, y3);
      return;
    }
    CasFreeTree(pair);
  }
  CasNode** outs[3] = {y1, y2, y3};
  const CasNode* roots[3] = {r1, r2, r3};
  for (int i = 0; i < 3; ++i) {
    CasNode* re = CasRealPart(CopyOf(roots[i]));
    *outs[i] = ExpRx(re, x);
    CasFreeTree(re);
  }
}

CasNode* CasDSolveCharPoly3(const CasNode* p, CasNode* r, const CasNode* x, const CasNode* y) {
  CasNode* answer = SolveFor(CopyOf(p), x);
  if (answer->opcode == kOpError) {
    CasFreeTree(answer);
    CasFreeTree(r);
    return nullptr;
  }
  CasNode* roots = CasCubicRoots(answer, CopyOf(p), x);
  std::vector<const CasNode*> values;
  if (roots != nullptr && IsList(roots)) {
    for (const CasNode* e : cas::OperandsOf(roots)) {
      if (!IsEquation(e) || !CasTreesEqual(LeftSide(e), x) || Holds(RightSide(e), x)) {
        values.clear();
        break;
      }
      values.push_back(RightSide(e));
    }
  }
  if (values.empty() || values.size() > 3) {
    CasFreeTree(roots);
    CasFreeTree(r);
    return nullptr;
  }
  // The forcing is −r; its sine, cosine and exponential-polynomial terms
  // take undetermined coefficients, from the cubic's exact coefficients
  // whatever its roots; any other terms variation of parameters.
  CasNode* wave = nullptr;
  if (r != nullptr) {
    CasNode* forcing = Neg(CopyOf(r));
    wave = CasDSolveUndeterminedParticular(p, &forcing, x);
    if (wave != nullptr) {
      CasFreeTree(r);
      r = forcing == nullptr ? nullptr : Neg(forcing);
    } else {
      CasFreeTree(forcing);
    }
  }
  CasNode* y1 = nullptr;
  CasNode* y2 = nullptr;
  CasNode* y3 = nullptr;
  CasNode* s = nullptr;
  bool found = true;
  if (values.size() == 3) {
    s = Particular(r, values, x, &found);
    CasDSolveBasis3(values[0], values[1], values[2], x, &y1, &y2, &y3);
  } else if (values.size() == 2) {
    s = Particular(r, values, x, &found);
    y1 = ExpRx(values[0], x);
    y2 = ExpRx(values[1], x);
    y3 = Mul(CopyOf(x), ExpRx(values[1], x));
  } else {
    s = Particular(r, values, x, &found);
    y1 = ExpRx(values[0], x);
    y2 = Mul(CopyOf(x), ExpRx(values[0], x));
    y3 = Mul(Pow(CopyOf(x), IntNode(2)), ExpRx(values[0], x));
  }
  CasFreeTree(roots);
  CasFreeTree(r);
  if (!found) {
    for (CasNode* t : {y1, y2, y3, wave}) CasFreeTree(t);
    return nullptr;
  }
  CasNode* sum = Add(Add(Mul(Constant(0), y1), Mul(Constant(1), y2)), Mul(Constant(2), y3));
  if (s != nullptr) sum = Sub(sum, s);
  if (wave != nullptr) sum = Add(sum, wave);
  return ListOf({Equation(CopyOf(y), sum)});
}

CasNode* CasDSolveEuler3(CasNode* d, const CasNode* x, const CasNode* y, std::uint8_t* solved) {
  *solved = 0;
  CasNode* a = nullptr;
  CasNode* b = nullptr;
  CasNode* c = nullptr;
  CasNode* r = nullptr;
  if (!CasDSolveEulerCoefficients(&d, x, y, solved, &a, &b, &c, &r, 3)) return d;
  // x = e^t, with the name x standing for t.
  CasNode* squareTerm = Mul(Sub(CopyOf(a), IntNode(3)), Pow(CopyOf(x), IntNode(2)));
  CasNode* linearTerm = Mul(Add(Sub(b, a), IntNode(2)), CopyOf(x));
  CasNode* cubic = Add(Add(Add(Pow(CopyOf(x), IntNode(3)), squareTerm), linearTerm), c);
  // ln(x) forcing becomes a polynomial in t, which undetermined
  // coefficients take exactly from the cubic whatever its roots.
  if (r != nullptr) r = InLogTime(r, x);
  CasNode* answer = CasDSolveCharPoly3(cubic, r, x, y);
  CasFreeTree(cubic);
  if (answer == nullptr) return d;
  if (HoldsIntegral(answer)) {
    // An integral in t cannot be taken back to x by putting ln(x) for its
    // variable; the constant-coefficient method integrates in x instead.
    CasFreeTree(answer);
    return d;
  }
  CasNode* lnx = LnOf(CopyOf(x));
  answer = Replaced(answer, x, lnx);
  CasFreeTree(lnx);
  CasFreeTree(d);
  *solved = 1;
  return answer;
}

void CasDSolveConstCoeff3Coefficients(CasNode** slot, CasNode** a2, CasNode** a1, CasNode** a0, CasNode** r,
                                      const CasNode* x, const CasNode* y, std::uint8_t* flag) {
  *flag = 0;
  *a2 = *a1 = *a0 = *r = nullptr;
  CasNode* top = nullptr;
  CasNode* rest = nullptr;
  const int form3 = LinearIn(*slot, y, 3, &top, &rest);
  if (form3 == 0) return;
  if (form3 == 2) {
    CasFreeTree(top);
    CasFreeTree(*slot);
    *slot = CubicOnTheSpot(x, y);
    *flag = 2;
    return;
  }
  const auto constant = [&](const CasNode* t) { return !Holds(t, x) && !Holds(t, y); };
  CasNode* scaled = Div(rest, top);
  CasNode* c2 = nullptr;
  CasNode* rest2 = nullptr;
  const int form2 = LinearIn(scaled, y, 2, &c2, &rest2);
  CasFreeTree(scaled);
  CasNode* c1 = nullptr;
  CasNode* rest1 = nullptr;
  CasNode* c0 = nullptr;
  CasNode* rest0 = nullptr;
  bool ok = form2 != 0 && constant(c2);
  if (ok && form2 == 1) {
    const int form1 = LinearIn(rest2, y, 1, &c1, &rest1);
    ok = form1 != 0 && constant(c1);
    if (ok && form1 == 1) {
      const int form0 = LinearIn(rest1, y, 0, &c0, &rest0);
      ok = form0 != 0 && constant(c0) && (rest0 == nullptr || !Holds(rest0, y));
    }
  }
  CasFreeTree(rest2);
  CasFreeTree(rest1);
  if (!ok) {
    for (CasNode* t : {c2, c1, c0, rest0}) CasFreeTree(t);
    return;
  }
  *a2 = c2;
  *a1 = c1 != nullptr ? c1 : IntNode(0);
  *a0 = c0 != nullptr ? c0 : IntNode(0);
  if (rest0 != nullptr && IsZeroInteger(rest0)) {
    CasFreeTree(rest0);
    rest0 = nullptr;
  }
  *r = rest0;
  *flag = 1;
}

CasNode* CasDSolveConstCoeff3(CasNode* d, const CasNode* x, const CasNode* y, std::uint8_t* solved) {
  *solved = 0;
  CasNode* a2 = nullptr;
  CasNode* a1 = nullptr;
  CasNode* a0 = nullptr;
  CasNode* r = nullptr;
  std::uint8_t flag = 0;
  CasNode* slot = CopyOf(d);
  CasDSolveConstCoeff3Coefficients(&slot, &a2, &a1, &a0, &r, x, y, &flag);
  if (flag == 0) {
    CasFreeTree(slot);
    return d;
  }
  if (flag == 2) {
    CasFreeTree(d);
    *solved = 1;
    return slot;
  }
  CasFreeTree(slot);
  CasNode* cubic = Add(Add(Add(Pow(CopyOf(x), IntNode(3)), Mul(a2, Pow(CopyOf(x), IntNode(2)))), Mul(a1, CopyOf(x))), a0);
  CasNode* answer = CasDSolveCharPoly3(cubic, r, x, y);
  CasFreeTree(cubic);
  if (answer == nullptr) return d;
  CasFreeTree(d);
  *solved = 1;
  return answer;
}
