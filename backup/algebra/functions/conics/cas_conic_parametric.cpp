// The drawable equations of a recognised conic: explicit functions, pairs
// of lines or parametric equations in t, all in decimals. Conics with an
// x·y term are rotated by a decimal angle and the answer rotated back.

#include <vector>

#include "backup/algebra/functions/conics/cas_conic_shared.h"
#include "backup/algebra/functions/conics/cas_conics_form.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/numbers/cas_power.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_degree.h"

namespace {

using cas::conics::Coefficients;

// The tree builders below take over their operands, so a tree that is borrowed or needed again
// goes through this copy first.
CasNode* Cp(const CasNode* t) { return CasCopyTree(t); }
CasNode* Int(std::uint8_t n) { return CasNewIntegerFromByte(n); }

// CasApproxFlush: approximated, reals that test as zero made exact 0.
CasNode* ApproxFlush(CasNode* t) { return CasFlushRealZeros(CasApproximate(t)); }
// Takes over t and reduces it to a decimal. The flush comes before the evaluation, so a
// coefficient that is only rounding noise drops out as an exact 0 instead of staying as a tiny
// term.
CasNode* Settle(CasNode* t) { return CasEvaluate(ApproxFlush(CasExpand(t))); }

// The sign may also be kCasSignUnknown. Zero, Positive and Negative are then all false, so a guard
// written as !Positive(q) also turns away a value whose sign can't be decided.
int Sign(const CasNode* t) { return CasCompareWithZero(t); }
bool Zero(const CasNode* t) { return Sign(t) == kCasSignZero; }
bool Positive(const CasNode* t) { return Sign(t) == kCasSignPositive; }
bool Negative(const CasNode* t) { return Sign(t) == kCasSignNegative; }

CasNode* Div(CasNode* a, CasNode* b) { return CasMakeQuotient(a, b); }
CasNode* ParametricMul(CasNode* a, CasNode* b) { return CasMakeProduct(a, b); }
CasNode* ParametricAdd(CasNode* a, CasNode* b) { return CasMakeSum(a, b); }
CasNode* Sub(CasNode* a, CasNode* b) { return CasMakeDifference(a, b); }
CasNode* ParametricNeg(CasNode* a) { return CasMultiplyExpand(CasNewMinusOne(), a); }
CasNode* Sq(CasNode* a) { return CasMakePower(a, CasNewTwo()); }
CasNode* Root(CasNode* a) { return CasMakePower(a, CasNewHalf()); }

// A raw equation v = rhs.
CasNode* Eq(const CasNode* v, CasNode* rhs) { return CasNewBinaryRaw(kOpEqual, Cp(v), rhs); }

// Takes over the items, which become the operands of the new list in the given order.
// RotatedCentral relies on that order when it reads x before y.
CasNode* ListOf(std::vector<CasNode*> items) {
  CasNode* list = CasNewNode(kOpList, 0);
  for (CasNode* item : items) CasAppendOperand(list, item);
  return list;
}

// The working state of one call: the approximated coefficients and the
// names of the answer.
struct Work {
  // Owns its six trees; they are freed when the Work goes out of scope.
  Coefficients k;
  // Borrowed from the caller, like y. Eq and the formulas copy the names, so the answer doesn't
  // depend on these trees afterwards.
  const CasNode* x = nullptr;
  const CasNode* y = nullptr;
};

// The parameter: t, or t·π/180 in degree mode, times the factor.
CasNode* Parameter(std::uint8_t divisor) {
  CasNode* t = CasNewNameLeaf("t");
  // Mode 0 is the degree case: t = 90 then puts π/2 inside the sine or cosine.
  if (CasGetAngleMode() == 0) t = ParametricMul(t, Div(CasNewPi(), CasNewIntegerFromByte(180)));
  // The argument divides the parameter: a divisor of 2 gives t/2, which RotatedParabola needs for
  // its half angle.
  if (divisor != 1) t = Div(t, Int(divisor));
  return t;
}

CasNode* SinT(std::uint8_t divisor = 1) { return CasNewUnary(kOpSin, Parameter(divisor)); }
CasNode* CosT(std::uint8_t divisor = 1) { return CasNewUnary(kOpCos, Parameter(divisor)); }

CasNode* DomainError() { return CasNewErrorNode(kCasErrDomain); }

// −p/q.
CasNode* MinusRatio(const CasNode* p, const CasNode* q) { return ParametricNeg(Div(Cp(p), Cp(q))); }
// −p/(2q).
CasNode* MinusHalfRatio(const CasNode* p, const CasNode* q) { return ParametricNeg(Div(Cp(p), ParametricMul(CasNewTwo(), Cp(q)))); }

// CasSqrtOfSquare: the square root of a perfect square q (kept) in v; a
// positive constant is its own square root's square. Null when none.
CasNode* SqrtOfSquare(const CasNode* q, const CasNode* v) {
  // Without v in it, q has a constant root, provided its value is positive. Zero, negative and
  // undecided constants give null.
  if (!CasTreeContains(v, q)) return Positive(q) ? Root(Cp(q)) : nullptr;
  if (CasDegree(q, v) != 2) return nullptr;
  CasNode* list = CasToCoefficientList(Cp(q), v);
  CasNode* a = CasCoefficientOfDegree(list, 2);
  CasNode* b = CasCoefficientOfDegree(list, 1);
  CasNode* c = CasCoefficientOfDegree(list, 0);
  CasFreeTree(list);
  CasNode* result = nullptr;
  // A square (m·v + n)² has the leading coefficient m², so a coefficient that isn't positive can't
  // have a real root of this form.
  if (Positive(a)) {
    if (CasIsZero(b) && CasIsZero(c)) {
      result = ParametricMul(Root(Cp(a)), Cp(v));
    } else {
      // q = a·v² + b·v + c is a perfect square when 4ac − b² is zero. For 4v² − 12v + 9 that is
      // 144 − 144 = 0. The flush lets decimals that miss zero by rounding still pass.
      CasNode* gap = ApproxFlush(Sub(ParametricMul(ParametricMul(Int(4), Cp(a)), Cp(c)), Sq(Cp(b))));
      if (CasIsZero(gap)) {
        CasNode* front = ParametricMul(Root(Cp(a)), Cp(v));
        // The gap test sees only b², so the sign of b must choose the sign of the constant: 4v² −
        // 12v + 9 gives 2v − 3, and with +12v it gives 2v + 3.
        result = Positive(b) ? ParametricAdd(front, Root(Cp(c))) : Sub(front, Root(Cp(c)));
      }
      CasFreeTree(gap);
    }
  }
  CasFreeTree(a);
  CasFreeTree(b);
  CasFreeTree(c);
  return result;
}

// Solves for the name that occurs only to the first power. Forms 2 and 3 give x as a function of
// y, forms 4 and 5 give y as a function of x. The checks keep the divisor, D or E, away from zero.
CasNode* ExplicitParabola(Work& w, int j) {
  const Coefficients& k = w.k;
  if (j <= 3) {
    if (!Zero(k.A()) || !Zero(k.B()) || Zero(k.C()) || Zero(k.D())) return DomainError();
    // x = −(C/D)·y² − (E/D)·y − F/D. For y² − 2x + 4y + 6 = 0 this is x = 0.5y² + 2y + 3.
    CasNode* rhs = ParametricAdd(ParametricAdd(ParametricMul(MinusRatio(k.C(), k.D()), CasNewPowerNode(Cp(w.y), CasNewTwo())),
                           ParametricMul(MinusRatio(k.E(), k.D()), Cp(w.y))),
                       MinusRatio(k.F(), k.D()));
    return ListOf({Eq(w.x, rhs)});
  }
  if (!Zero(k.B()) || !Zero(k.C()) || Zero(k.A()) || Zero(k.E())) return DomainError();
  CasNode* rhs = ParametricAdd(ParametricAdd(ParametricMul(MinusRatio(k.A(), k.E()), CasNewPowerNode(Cp(w.x), CasNewTwo())),
                         ParametricMul(MinusRatio(k.D(), k.E()), Cp(w.x))),
                     MinusRatio(k.F(), k.E()));
  return ListOf({Eq(w.y, rhs)});
}

// Completes both squares and answers x = a·cos t + x0, y = b·sin t + y0. A and C must be non-zero
// and of the same sign, and the x·y term must be gone, which is why the rotated case comes here
// only after Rotate.
CasNode* Ellipse(Work& w, int j) {
  const Coefficients& k = w.k;
  if (!Zero(k.B()) || Sign(k.A()) != Sign(k.C()) || Zero(k.A())) return DomainError();
  const bool equal = CasCompareValues(k.A(), k.C()) == kCasSignZero;
  // Form 9 demands A and C of different value, forms 7 and 8 demand equal ones. A form that
  // doesn't match the coefficients is a domain error.
  if ((j == 9) == equal) return DomainError();
  // n = C·D² + A·E² − 4ACF; with both squares completed, the right side is n/(4AC). For x² + 4y² −
  // 4 = 0, n is 64.
  CasNode* n = Settle(Sub(ParametricAdd(ParametricMul(Cp(k.C()), Sq(Cp(k.D()))), ParametricMul(Cp(k.A()), Sq(Cp(k.E())))),
                          ParametricMul(ParametricMul(ParametricMul(Int(4), Cp(k.A())), Cp(k.C())), Cp(k.F()))));
  CasNode* cn = ParametricMul(Cp(k.C()), Cp(n));
  // C·n must be positive for a curve with real points; zero would leave a single point. As A and C
  // share their sign, A·n is then positive too, and both roots below are real.
  if (!Positive(cn)) {
    CasFreeTree(cn);
    CasFreeTree(n);
    return DomainError();
  }
  CasNode* twoAC = ParametricMul(ParametricMul(CasNewTwo(), Cp(k.A())), Cp(k.C()));
  // The half axes are √(C·n)/(2AC) and √(A·n)/(2AC). For x² + 4y² − 4 = 0 they are 16/8 = 2 and
  // 8/8 = 1. The first quotient copies twoAC and the second consumes it together with n, so this
  // order matters.
  CasNode* a = Settle(Div(Root(cn), Cp(twoAC)));
  CasNode* b = Settle(Div(Root(ParametricMul(Cp(k.A()), n)), twoAC));
  // The centre is (−D/(2A), −E/(2C)), the shift taken out when the squares were completed.
  CasNode* xs = ParametricAdd(ParametricMul(a, CosT()), Settle(MinusHalfRatio(k.D(), k.A())));
  CasNode* ys = ParametricAdd(ParametricMul(b, SinT()), Settle(MinusHalfRatio(k.E(), k.C())));
  return ListOf({Eq(w.x, xs), Eq(w.y, ys)});
}

// Form 11 is the hyperbola that opens along x, form 12 the one that opens along y. It needs
// squares of opposite sign and no x·y term.
CasNode* Hyperbola(Work& w, int j) {
  const Coefficients& k = w.k;
  if (!Zero(k.B()) || Zero(k.A()) || Zero(k.C()) || Sign(k.A()) == Sign(k.C())) return DomainError();
  // g is the right side once the squares are completed: A·X² + C·Y² = g, with X and Y measured
  // from the centre. For x² − 4y² − 4 = 0, g is 4.
  CasNode* g = Settle(Sub(Div(ParametricAdd(Div(Sq(Cp(k.D())), Cp(k.A())), Div(Sq(Cp(k.E())), Cp(k.C()))), Int(4)), Cp(k.F())));
  // With g = 0 the curve falls apart into two lines. Otherwise the square whose coefficient shares
  // the sign of g belongs to the axis that meets the curve, and this must be the axis of the
  // requested form.
  if (Zero(g) || Sign(g) != Sign(j == 11 ? k.A() : k.C())) {
    CasFreeTree(g);
    return DomainError();
  }
  // Dividing by g leaves p·X² + q·Y² = 1, where the earlier sign test makes one of p and q
  // positive and the other negative. g is copied here because the next line consumes it.
  CasNode* p = Settle(Div(Cp(k.A()), Cp(g)));
  CasNode* q = Settle(Div(Cp(k.C()), g));
  CasNode* tanT = CasMakeQuotient(SinT(), CosT());
  CasNode* xs = nullptr;
  CasNode* ys = nullptr;
  if (j == 11) {
    // Rests on 1/sin² t − 1/tan² t = 1. With p = 0.25 and q = −1 from x² − 4y² − 4 = 0, x is 2/sin
    // t and y is 1/tan t. The other branch swaps the two roles.
    xs = Div(CasNewOne(), ParametricMul(Settle(Root(p)), SinT()));
    ys = Div(CasNewOne(), ParametricMul(Settle(Root(ParametricNeg(q))), tanT));
  } else {
    xs = Div(CasNewOne(), ParametricMul(Settle(Root(ParametricNeg(p))), tanT));
    ys = Div(CasNewOne(), ParametricMul(Settle(Root(q)), SinT()));
  }
  xs = ParametricAdd(xs, Settle(MinusHalfRatio(k.D(), k.A())));
  ys = ParametricAdd(ys, Settle(MinusHalfRatio(k.E(), k.C())));
  return ListOf({Eq(w.x, xs), Eq(w.y, ys)});
}

// CasConicRotate: the coefficients of the conic turned by θ so that its
// x·y term vanishes, with s = sin θ and c = cos θ. False when the conic is
// degenerate or has no x·y term.
bool Rotate(const Coefficients& k, Coefficients* r, CasNode** s, CasNode** c) {
  // The early returns leave *s and *c untouched, so the caller has nothing to free after false.
  // After true it owns both trees.
  if (Zero(k.B())) return false;
  CasNode* delta = ApproxFlush(cas::conics::ConicDeterminant(k));
  const bool degenerate = Zero(delta);
  CasFreeTree(delta);
  if (degenerate) return false;
  CasNode* difference = ApproxFlush(Sub(Cp(k.C()), Cp(k.A())));
  const bool equal = Zero(difference);
  // The x·y term vanishes when tan 2θ = B/(C − A). With A = C that quotient has no value, and the
  // angle is π/4.
  CasNode* theta = equal ? CasApproximate(Div(CasNewPi(), Int(4)))
                         : ParametricMul(CasNewHalf(), CasMakeUnary(kOpAtan, Div(Cp(k.B()), Cp(difference))));
  CasFreeTree(difference);
  *s = ApproxFlush(CasMakeUnary(kOpSin, Cp(theta)));
  *c = ApproxFlush(CasMakeUnary(kOpCos, theta));
  const CasNode* S = *s;
  const CasNode* C = *c;
  if (equal) {
    // At π/4 both sine and cosine are √2/2, so the general formulas shorten to A − B/2 and A +
    // B/2. For x·y − 1 = 0 the new squares get −0.5 and 0.5.
    CasNode* half = CasApproximate(Div(Root(CasNewTwo()), CasNewTwo()));
    r->Set(0, Settle(Sub(Cp(k.A()), Div(Cp(k.B()), CasNewTwo()))));
    r->Set(2, Settle(ParametricAdd(Cp(k.A()), Div(Cp(k.B()), CasNewTwo()))));
    r->Set(3, Settle(ParametricMul(Sub(Cp(k.D()), Cp(k.E())), Cp(half))));
    r->Set(4, Settle(ParametricMul(ParametricAdd(Cp(k.D()), Cp(k.E())), half)));
  } else {
    // This and the next three lines are what x = X·c + Y·s, y = −X·s + Y·c gives when put into the
    // equation. The signs must stay in step with RotateBack, which uses the same substitution.
    r->Set(0, Settle(Sub(ParametricAdd(ParametricMul(Cp(k.A()), Sq(Cp(C))), ParametricMul(Cp(k.C()), Sq(Cp(S)))), ParametricMul(ParametricMul(Cp(k.B()), Cp(S)), Cp(C)))));
    r->Set(2, Settle(ParametricAdd(ParametricAdd(ParametricMul(Cp(k.A()), Sq(Cp(S))), ParametricMul(Cp(k.C()), Sq(Cp(C)))), ParametricMul(ParametricMul(Cp(k.B()), Cp(S)), Cp(C)))));
    r->Set(3, Settle(Sub(ParametricMul(Cp(k.D()), Cp(C)), ParametricMul(Cp(k.E()), Cp(S)))));
    r->Set(4, Settle(ParametricAdd(ParametricMul(Cp(k.D()), Cp(S)), ParametricMul(Cp(k.E()), Cp(C)))));
  }
  // An exact zero instead of the decimal remainder, so that the checks for a missing x·y term pass
  // on the turned conic.
  r->Set(1, CasNewZero());
  // The turn is about the origin and leaves the constant term as it is.
  r->Set(5, Cp(k.F()));
  return true;
}

// x = X·c + Y·s, y = −X·s + Y·c.
CasNode* RotateBack(const Work& w, CasNode* xr, CasNode* yr, const CasNode* s, const CasNode* c) {
  // Copies xr and yr, since the next line consumes them. s and c stay with the caller.
  CasNode* xs = Settle(ParametricAdd(ParametricMul(Cp(xr), Cp(c)), ParametricMul(Cp(yr), Cp(s))));
  CasNode* ys = Settle(ParametricAdd(ParametricNeg(ParametricMul(xr, Cp(s))), ParametricMul(yr, Cp(c))));
  return ListOf({Eq(w.x, xs), Eq(w.y, ys)});
}

CasNode* RotatedParabola(Work& w, const Coefficients& r, const CasNode* s, const CasNode* c) {
  const bool aZero = Zero(r.A());
  const bool cZero = Zero(r.C());
  // After the turn exactly one square may remain, and the other name must still occur to the first
  // power, because its coefficient becomes a divisor below.
  if (aZero == cZero || (aZero && Zero(r.D())) || (cZero && Zero(r.E()))) return DomainError();
  // CasRotatedParabolaParametric, with u = cot(t/2).
  CasNode* u = CasMakeQuotient(CosT(2), SinT(2));
  CasNode* xr = nullptr;
  CasNode* yr = nullptr;
  // (m² − 4pf)/(4pq): the constant left in the solved name after completing the square in the
  // other one.
  auto offset = [](const CasNode* m, const CasNode* p, const CasNode* f, const CasNode* q) {
    return Div(Sub(Sq(Cp(m)), ParametricMul(ParametricMul(Int(4), Cp(p)), Cp(f))), ParametricMul(ParametricMul(Int(4), Cp(p)), Cp(q)));
  };
  if (cZero) {
    // With X = u − D/(2A) the linear term cancels, leaving Y = −(A/E)·u² + (D² − 4AF)/(4AE). For A
    // = 1, D = 2, E = −1, F = 3 this is X = u − 1, Y = u² + 2. The next line consumes u, so this
    // one takes a copy.
    xr = Sub(Cp(u), Div(Cp(r.D()), ParametricMul(CasNewTwo(), Cp(r.A()))));
    yr = ParametricAdd(ParametricNeg(Div(ParametricMul(Cp(r.A()), Sq(u)), Cp(r.E()))), offset(r.D(), r.A(), r.F(), r.E()));
  } else {
    yr = Sub(Cp(u), Div(Cp(r.E()), ParametricMul(CasNewTwo(), Cp(r.C()))));
    xr = ParametricAdd(ParametricNeg(Div(ParametricMul(Cp(r.C()), Sq(u)), Cp(r.D()))), offset(r.E(), r.C(), r.F(), r.D()));
  }
  return RotateBack(w, xr, yr, s, c);
}

// Declared ahead because RotatedCentral calls back into it. The recursion goes one level deep: the
// turned conic is passed with kind 26, 28 or 29, and those forms don't rotate.
CasNode* Parametric(const Coefficients& k, int kind, const CasNode* x, const CasNode* y);

// Handles the turned ellipse (form 10) and hyperbola (form 13): it finds the matching unrotated
// kind, lets Parametric solve that one, and turns the two right sides back.
CasNode* RotatedCentral(Work& w, const Coefficients& r, int j, const CasNode* s, const CasNode* c) {
  if ((Zero(r.A()) && Zero(r.D())) || (Zero(r.C()) && Zero(r.E()))) return DomainError();
  int kind = 26;
  if (j == 10) {
    if (Sign(r.A()) != Sign(r.C())) return DomainError();
  } else {
    if (Zero(r.A()) || Zero(r.C()) || Sign(r.A()) == Sign(r.C())) return DomainError();
    // h is −4 times the g of Hyperbola, so a negative h stands for a positive g.
    CasNode* h = Settle(Sub(ParametricMul(Int(4), Cp(r.F())), ParametricAdd(Div(Sq(Cp(r.D())), Cp(r.A())), Div(Sq(Cp(r.E())), Cp(r.C())))));
    const int sh = Sign(h);
    CasFreeTree(h);
    if (sh == kCasSignZero) return DomainError();
    // Kind 28 when g has the sign of A, otherwise 29, in agreement with the sign test in
    // Hyperbola. For x·y − 1 = 0 the turned A is −0.5 and h is −4, which gives 29.
    kind = (sh == kCasSignNegative && Positive(r.A())) || (sh == kCasSignPositive && Negative(r.A())) ? 28 : 29;
  }
  CasNode* inner = Parametric(r, kind, w.x, w.y);
  // Success is a list of exactly two equations, x first; an error node from the inner call ends
  // here as a domain error.
  if (inner->opcode != kOpList || inner->count != 2) {
    CasFreeTree(inner);
    return DomainError();
  }
  // The right side is the second operand of each equation. It is copied because inner is freed
  // before the answer is built.
  CasNode* xr = Cp(CasSecondOperand(inner->u.links.first));
  CasNode* yr = Cp(CasSecondOperand(CasSecondOperand(inner)));
  CasFreeTree(inner);
  return RotateBack(w, xr, yr, s, c);
}

// The square test of the line forms: after flushing, zero.
bool FlushesToZero(CasNode* t) {
  // Takes over t. Expanding first lets equal terms cancel before the value is tested.
  CasNode* v = ApproxFlush(CasExpand(t));
  const bool zero = Zero(v);
  CasFreeTree(v);
  return zero;
}

// The forms that consist of straight lines: 14 is a line solved for y, 15 a vertical line, 16 two
// lines that coincide, and 17 two separate lines.
CasNode* Lines(Work& w, int j) {
  const Coefficients& k = w.k;
  const bool a0 = Zero(k.A()), b0 = Zero(k.B()), c0 = Zero(k.C()), d0 = Zero(k.D()), e0 = Zero(k.E());
  if (j == 14) {
    if (!a0 || !b0 || !c0 || e0) return DomainError();
    // D·x + E·y + F = 0 solved for y: 2x + 4y − 8 = 0 gives y = −0.5x + 2.
    return ListOf({Eq(w.y, ParametricAdd(ParametricMul(MinusRatio(k.D(), k.E()), Cp(w.x)), MinusRatio(k.F(), k.E())))});
  }
  if (j == 15) {
    if (!a0 || !b0 || !c0 || !e0 || d0) return DomainError();
    return ListOf({Eq(w.x, MinusRatio(k.F(), k.D()))});
  }
  if (j == 16) {
    if (!a0 && c0) {
      if (!b0 || !e0) return DomainError();
      // A double vertical line needs the discriminant to vanish: for x² − 6x + 9, 4·9 − 6² = 0,
      // and the line is x = 3.
      if (!FlushesToZero(Sub(Div(ParametricMul(Int(4), Cp(k.F())), Cp(k.A())), Sq(Div(Cp(k.D()), Cp(k.A()))))))
        return DomainError();
      return ListOf({Eq(w.x, MinusHalfRatio(k.D(), k.A()))});
    }
    if (!a0 && !c0) {
      if (!FlushesToZero(Sub(ParametricMul(ParametricMul(Int(4), Cp(k.A())), Cp(k.C())), Sq(Cp(k.B())))) ||
          !FlushesToZero(Sub(ParametricMul(ParametricMul(Int(4), Cp(k.A())), Cp(k.F())), Sq(Cp(k.D())))) ||
          !FlushesToZero(Sub(ParametricMul(ParametricMul(Int(4), Cp(k.C())), Cp(k.F())), Sq(Cp(k.E())))))
        return DomainError();
      // The double root in y: with a zero discriminant, y = −(B·x + E)/(2C). For (x + y + 1)² = 0
      // this is y = −x − 1.
      return ListOf({Eq(w.y, ParametricAdd(ParametricMul(MinusHalfRatio(k.B(), k.C()), Cp(w.x)), MinusHalfRatio(k.E(), k.C())))});
    }
    if (a0 && b0 && !c0 && d0) {
      if (!FlushesToZero(Sub(Div(ParametricMul(Int(4), Cp(k.F())), Cp(k.C())), Sq(Div(Cp(k.E()), Cp(k.C()))))))
        return DomainError();
      return ListOf({Eq(w.y, MinusHalfRatio(k.E(), k.C()))});
    }
    return DomainError();
  }
  // Two lines.
  if (a0 && c0 && !b0) {
    // B·x·y + D·x + E·y + F splits into B·(x + E/B)·(y + D/B) just when B·F = D·E. For x·y − 3x +
    // 2y − 6 both products are −6, and the lines are y = 3 and x = −2.
    if (!FlushesToZero(Sub(ParametricMul(Cp(k.B()), Cp(k.F())), ParametricMul(Cp(k.D()), Cp(k.E()))))) return DomainError();
    return ListOf({Eq(w.y, MinusRatio(k.D(), k.B())), Eq(w.x, MinusRatio(k.E(), k.B()))});
  }
  if (!a0 && b0 && c0) {
    if (!e0) return DomainError();
    // The discriminant of A·x² + D·x + F. It must be positive for two different vertical lines: x²
    // − x − 6 gives 25, hence x = −2 and x = 3.
    CasNode* q = Settle(Sub(Sq(Cp(k.D())), ParametricMul(ParametricMul(Int(4), Cp(k.A())), Cp(k.F()))));
    if (!Positive(q)) {
      CasFreeTree(q);
      return DomainError();
    }
    CasNode* r = Settle(Root(q));
    CasNode* twoA = ParametricMul(CasNewTwo(), Cp(k.A()));
    // r and twoA are copied here and consumed by the second solution, so the two statements can't
    // change places.
    CasNode* first = Settle(Div(Sub(ParametricNeg(Cp(k.D())), Cp(r)), Cp(twoA)));
    CasNode* second = Settle(Div(ParametricAdd(ParametricNeg(Cp(k.D())), r), twoA));
    return ListOf({Eq(w.x, first), Eq(w.x, second)});
  }
  if (!a0 && !b0 && c0) {
    // Without a y² term the equation is read as a quadratic in x: A·x² + (B·y + D)·x + (E·y + F) =
    // 0.
    CasNode* linear = ParametricAdd(ParametricMul(Cp(k.B()), Cp(w.y)), Cp(k.D()));
    CasNode* q = Settle(Sub(Sq(Cp(linear)), ParametricMul(ParametricMul(Int(4), Cp(k.A())), ParametricAdd(ParametricMul(Cp(k.E()), Cp(w.y)), Cp(k.F())))));
    // The solutions are lines only if the discriminant is a perfect square in y. For x² + x·y − x
    // − y it is (y + 1)², and the solutions are x = −y and x = 1.
    CasNode* r = CasTreeContains(w.y, q) ? SqrtOfSquare(q, w.y) : nullptr;
    CasFreeTree(q);
    if (r == nullptr) {
      CasFreeTree(linear);
      return DomainError();
    }
    CasNode* twoA = ParametricMul(CasNewTwo(), Cp(k.A()));
    CasNode* s1 = Settle(Div(Sub(ParametricNeg(Cp(linear)), Cp(r)), Cp(twoA)));
    CasNode* s2 = Settle(Div(ParametricAdd(ParametricNeg(linear), r), twoA));
    const bool d1 = CasTreeContains(w.y, s1) != 0;
    const bool d2 = CasTreeContains(w.y, s2) != 0;
    // One solution must be a constant, the vertical line, and the other must contain y. Two of the
    // same sort don't fit this form.
    if (d1 == d2) {
      CasFreeTree(s1);
      CasFreeTree(s2);
      return DomainError();
    }
    CasNode* sloping = d1 ? s1 : s2;
    CasNode* vertical = d1 ? s2 : s1;
    CasNode* result = nullptr;
    if (CasDegree(sloping, w.y) == 1) {
      // The sloping line is x = m·y + n so far and has to be turned round into y = x/m − n/m.
      CasNode* list = CasToCoefficientList(Cp(sloping), w.y);
      CasNode* m = CasCoefficientOfDegree(list, 1);
      CasNode* n = CasCoefficientOfDegree(list, 0);
      CasFreeTree(list);
      // m is copied before the second quotient consumes it: argument order is unspecified.
      CasNode* xOverM = Div(Cp(w.x), Cp(m));
      CasNode* rhs = Settle(Sub(xOverM, Div(n, m)));
      result = ListOf({Eq(w.y, rhs), Eq(w.x, Cp(vertical))});
    }
    CasFreeTree(sloping);
    CasFreeTree(vertical);
    return result != nullptr ? result : DomainError();
  }
  if (!c0) {
    // With a y² term the equation is a quadratic in y: C·y² + (B·x + E)·y + (A·x² + D·x + F) = 0.
    // For y² − x² = 0 the discriminant is 4x², its root 2x, and the lines are y = −x and y = x.
    CasNode* linear = ParametricAdd(ParametricMul(Cp(k.B()), Cp(w.x)), Cp(k.E()));
    CasNode* rest = ParametricAdd(ParametricAdd(ParametricMul(Cp(k.A()), Sq(Cp(w.x))), ParametricMul(Cp(k.D()), Cp(w.x))), Cp(k.F()));
    CasNode* q = Settle(Sub(Sq(Cp(linear)), ParametricMul(ParametricMul(Int(4), Cp(k.C())), rest)));
    // A positive constant q gives two horizontal lines.
    CasNode* r = (Positive(q) || CasTreeContains(w.x, q)) ? SqrtOfSquare(q, w.x) : nullptr;
    CasFreeTree(q);
    if (r == nullptr) {
      CasFreeTree(linear);
      return DomainError();
    }
    CasNode* twoC = ParametricMul(CasNewTwo(), Cp(k.C()));
    CasNode* first = Settle(Div(Sub(ParametricNeg(Cp(linear)), Cp(r)), Cp(twoC)));
    CasNode* second = Settle(Div(ParametricAdd(ParametricNeg(linear), r), twoC));
    return ListOf({Eq(w.y, first), Eq(w.y, second)});
  }
  // Reached when A, B and C are all zero: without a second-degree term there can't be two lines.
  return DomainError();
}

int IsRelationNode(const CasNode* x) { return CasIsRelation(x); }

CasNode* Parametric(const Coefficients& source, int kind, const CasNode* x, const CasNode* y) {
  // Kinds 19 to 34 become forms 2 to 17, the numbers used by the functions above; other kinds are
  // a domain error.
  const int j = kind - 17;
  if (j < 2 || j > 17) return DomainError();
  Work w;
  w.x = x;
  w.y = y;
  // Everything after this works on decimals in which values that test as zero are exact zeros. The
  // source stays untouched.
  for (int i = 0; i < 6; ++i) w.k.Set(i, ApproxFlush(Cp(source.c[i])));
  if (j <= 5) return ExplicitParabola(w, j);
  if (j >= 7 && j <= 9) return Ellipse(w, j);
  if (j == 11 || j == 12) return Hyperbola(w, j);
  if (j >= 14) return Lines(w, j);
  // 6, 10 and 13: the forms with an x·y term.
  Coefficients r;
  CasNode* s = nullptr;
  CasNode* c = nullptr;
  // Without an x·y term, or for a degenerate conic, there is nothing to rotate and the form
  // doesn't apply.
  if (!Rotate(w.k, &r, &s, &c)) return DomainError();
  CasNode* result = j == 6 ? RotatedParabola(w, r, s, c) : RotatedCentral(w, r, j, s, c);
  CasFreeTree(s);
  CasFreeTree(c);
  return result;
}

}  // namespace

// Takes over the node, whose operands are the list of six coefficients A to F, the kind, and the
// two names for the answer.
CasNode* CasConicParametric(CasNode* node) {
  if (CasCheckOperandsStrict(&node)) return node;
  const CasNode* list = node->u.links.first;
  bool fits = list->opcode == kOpList && list->count == 6 && !CasTreeAnyNode(node, IsRelationNode) &&
              !CasTreeHasOpcode(list, kOpInfinity);
  if (fits)
    for (const CasNode* c : cas::OperandsOf(list)) fits = fits && CasCompareWithZero(c) != kCasSignUnknown;
  if (!fits) return CasReplaceByError(node, kCasErrArgumentType);
  Coefficients k;
  int i = 0;
  for (const CasNode* c : cas::OperandsOf(list)) k.Set(i++, Cp(c));
  const CasNode* kindNode = CasSecondOperand(node);
  // A kind that isn't an integer becomes 0, which Parametric rejects as a domain error.
  const int kind = kindNode->opcode == kOpInteger ? BigToShort(kindNode->u.integer) : 0;
  CasNode* result = Parametric(k, kind, CasThirdOperand(node), CasFourthOperand(node));
  // The two names belong to the node, so it may be freed only after the answer has been built.
  CasFreeTree(node);
  return result;
}
