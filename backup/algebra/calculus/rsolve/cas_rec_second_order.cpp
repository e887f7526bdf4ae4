/*
 * Reads the right side of a_{n+2} = e as a linear form or as a product of powers, then builds the
 * closed form from the coefficients found. The linear solver branches on the roots of x² + P·x +
 * Q; each branch supplies two basis solutions and a particular one, and a common fitting step
 * finds the two constants from the starting values. The multiplicative solver takes logarithms,
 * calls the linear solver and exponentiates its answer. The order of the branches matters, because
 * later ones divide by quantities that earlier ones have tested for zero.
 */
#include "backup/algebra/calculus/rsolve/cas_rec_second_order.h"

#include <vector>

#include "backup/algebra/calculus/rsolve/cas_rec_names.h"
#include "backup/algebra/calculus/rsolve/cas_rec_support.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/factor/cas_factor_expression.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

using namespace cas::rec;

namespace {

CasNode* SecondOrderTermA() { return CasRecNewName(kRecSequenceA, kRecTermN); }
CasNode* NextA() { return CasRecNewName(kRecSequenceA, kRecTermNext); }

bool IsName(const CasNode* t, int role) {
  return t->opcode == kOpName && CasRecSequenceNameId(t) == kRecSequenceA * 6 + role;
}

// The linear solver's branch tests look for a literal 0 or -1, so delta and sigma have to be
// reduced here first.
CasNode* Simplified(CasNode* t) { return CasChooseSimplestForm(CasSimplifyLight(t)); }

// The reading as a product of powers of the two terms: (B, C, K).
int ReadMultiplicative(const CasNode* f, CasNode** out1, CasNode** out2, CasNode** out3) {
  if (f->opcode == kOpPower && f->count == 2) {
    const CasNode* u = f->u.links.first;
    const CasNode* t = CasSecondOperand(f);
    if (HasTerm(t) || HasNext(t) || HasNext(u)) return 0;
    CasNode* base = CasFactorTree(Copy(u));
    int form = 0;
    if (IsName(base, kRecTermN)) {
      *out1 = IntLeaf(0);
      *out2 = Copy(t);
      *out3 = IntLeaf(1);
      form = kRecFormMultiplicative2;
    } else if (base->opcode == kOpProduct) {
      CasNode* c = IntLeaf(1);
      int names = 0;
      bool ok = true;
      for (const CasNode* factor : cas::OperandsOf(base)) {
        if (IsName(factor, kRecTermN))
          ++names;
        else if (HasTerm(factor))
          ok = false;
        else
          c = MulNode(c, Copy(factor));
      }
      // (c·a_n)^t = c^t·a_n^t can fail for a negative c with a fractional t, so c must be known to
      // be positive. (4·a_n)^(1/2) gives C = 1/2 and K = 4^(1/2).
      if (ok && names == 1 && CasCompareWithZero(c) == kCasSignPositive) {
        *out1 = IntLeaf(0);
        *out2 = Copy(t);
        *out3 = PowNode(c, Copy(t));
        form = kRecFormMultiplicative2;
      } else {
        CasFreeTree(c);
      }
    }
    CasFreeTree(base);
    return form;
  }
  if (f->opcode != kOpProduct) return 0;
  // Exponents of the same term add up and the remaining factors multiply into K: 3·a_n·a_{n+1}^2
  // ends with B = 2, C = 1, K = 3. One factor that fits neither pattern, such as a_n + 1, rejects
  // the whole product.
  CasNode* b = IntLeaf(0);
  CasNode* c = IntLeaf(0);
  CasNode* k = IntLeaf(1);
  for (const CasNode* factor : cas::OperandsOf(f)) {
    if (IsName(factor, kRecTermN)) {
      c = AddNode(c, IntLeaf(1));
    } else if (IsName(factor, kRecTermNext)) {
      b = AddNode(b, IntLeaf(1));
    } else if (factor->opcode == kOpPower && factor->count == 2 && !HasTerm(CasSecondOperand(factor)) &&
               !HasNext(CasSecondOperand(factor)) &&
               (IsName(factor->u.links.first, kRecTermN) || IsName(factor->u.links.first, kRecTermNext))) {
      CasNode*& into = IsName(factor->u.links.first, kRecTermN) ? c : b;
      into = AddNode(into, Copy(CasSecondOperand(factor)));
    } else if (!HasTerm(factor) && !HasNext(factor)) {
      k = MulNode(k, Copy(factor));
    } else {
      for (CasNode* t : {b, c, k}) CasFreeTree(t);
      return 0;
    }
  }
  *out1 = b;
  *out2 = c;
  *out3 = k;
  return kRecFormMultiplicative2;
}

// The two basis solutions of the homogeneous part and a particular
// solution, as shown (powers in fixed inert forms).
struct Basis {
  CasNode* phi1;
  CasNode* phi2;
  CasNode* particular;
};

// The basis function's value at an index, from its plain form.
CasNode* ValueAt(const CasNode* phi, int index) { return AtIndex(CasUnwrapInertForms(Copy(phi)), index); }

// c1·phi1 + c2·phi2 + particular with c1 and c2 chosen so that the formula
// gives v and w at the two indices of the flag.
CasNode* Fit(Basis basis, CasNode* v, CasNode* w, int flag) {
  const int i0 = flag ? 0 : 1;
  const int i1 = i0 + 1;
  CasNode* y0 = SubNode(v, ValueAt(basis.particular, i0));
  CasNode* y1 = SubNode(w, ValueAt(basis.particular, i1));
  CasNode* a = ValueAt(basis.phi1, i0);
  CasNode* b = ValueAt(basis.phi2, i0);
  CasNode* c = ValueAt(basis.phi1, i1);
  CasNode* d = ValueAt(basis.phi2, i1);
  // Cramer's rule on c1·a + c2·b = y0 and c1·c + c2·d = y1. For a_{n+2} = a_{n+1} + a_n with
  // values 0 and 1 at indices 0 and 1, det is r2 - r1 = √5, so c1 = -1/√5 and c2 = 1/√5.
  CasNode* det = Simplified(SubNode(MulNode(Copy(a), Copy(d)), MulNode(Copy(b), Copy(c))));
  // c1 has to be built before c2: it uses up b and d but copies y0, y1 and det, which the next
  // line uses up together with a and c.
  CasNode* c1 = Simplified(DivNode(SubNode(MulNode(Copy(y0), d), MulNode(b, Copy(y1))), Copy(det)));
  CasNode* c2 = Simplified(DivNode(SubNode(MulNode(a, y1), MulNode(y0, c)), det));
  CasNode* value = AddNode(AddNode(MulNode(c1, basis.phi1), MulNode(c2, basis.phi2)), basis.particular);
  return CasToCommonDenominator(value);
}

CasNode* PowN(CasNode* base) { return PowNode(base, CasRecNewIndexName()); }

bool IsGivenZero(const CasNode* value) { return CasIsZero(value) != 0; }

bool IsGiven(const CasNode* value) {
  int sequence = 0;
  int index = 0;
  return !CasRecInitialTerm(value, 1, &sequence, &index);
}

}  // namespace

// The multiplicative reading is tried only where the linear one does not settle the matter. e is
// freed on every path, and the outputs are written only when the result is not 0. An e that
// contains n itself is refused, since the solvers need constant coefficients.
int CasRecClassifySecondOrder(CasNode* e, CasNode** out1, CasNode** out2, CasNode** out3) {
  if (!HasTerm(e) || HasIndex(e)) {
    CasFreeTree(e);
    return 0;
  }
  CasNode* an = SecondOrderTermA();
  CasNode* next = NextA();
  int form = 0;
  bool linearTried = false;
  if (IsName(e, kRecTermN)) {
    *out1 = IntLeaf(0);
    *out2 = IntLeaf(-1);
    *out3 = IntLeaf(0);
    form = kRecFormLinear2;
    linearTried = true;
  } else if (e->opcode == kOpProduct && !HasNext(e)) {
    // Dividing by a_n leaves the coefficient of a linear product: 3·a_n gives Q = -3. For 5·a_n^2
    // the quotient still holds a_n, so the product goes on to the multiplicative reading, with C =
    // 2 and K = 5.
    CasNode* q = DivNode(Copy(e), Copy(an));
    if (!HasTerm(q)) {
      *out1 = IntLeaf(0);
      *out2 = SubNode(IntLeaf(0), q);
      *out3 = IntLeaf(0);
      form = kRecFormLinear2;
      linearTried = true;
    } else {
      CasFreeTree(q);
    }
  } else if (e->opcode == kOpSum) {
    // Coefficients are summed per term and negated at the end, because the form keeps everything
    // on the left: 3·a_{n+1} - 2·a_n + 1 collects 3, -2 and 1 and returns P = -3, Q = 2, S = -1.
    CasNode* p = IntLeaf(0);
    CasNode* q = IntLeaf(0);
    CasNode* s = IntLeaf(0);
    bool linear = true;
    bool stop = false;
    for (const CasNode* t : cas::OperandsOf(e)) {
      const bool withA = HasTerm(t);
      const bool withNext = HasNext(t);
      if (withA && withNext) {
        // A mixed term rules out the linear form only: x·a_n·a_{n+1} + y·a_n·a_{n+1} can still
        // factor into (x + y)·a_n·a_{n+1}.
        linear = false;
        break;
      }
      if (withNext) {
        CasNode* quotient = DivNode(Copy(t), Copy(next));
        if (HasNext(quotient)) {
          CasFreeTree(quotient);
          stop = true;
          break;
        }
        p = AddNode(p, quotient);
      } else if (withA) {
        CasNode* quotient = DivNode(Copy(t), Copy(an));
        if (HasTerm(quotient)) {
          CasFreeTree(quotient);
          linear = false;
          break;
        }
        q = AddNode(q, quotient);
      } else {
        s = AddNode(s, Copy(t));
      }
    }
    if (linear && !stop) {
      *out1 = SubNode(IntLeaf(0), p);
      *out2 = SubNode(IntLeaf(0), q);
      *out3 = SubNode(IntLeaf(0), s);
      form = kRecFormLinear2;
    } else {
      for (CasNode* t : {p, q, s}) CasFreeTree(t);
    }
    linearTried = linear || stop;
  }
  if (form == 0 && !linearTried) {
    CasNode* factored = CasFactorTree(Copy(e));
    form = ReadMultiplicative(factored, out1, out2, out3);
    CasFreeTree(factored);
  }
  CasFreeTree(an);
  CasFreeTree(next);
  CasFreeTree(e);
  return form;
}

CasNode* CasRecSolveLinear2(CasNode* p, CasNode* q, CasNode* s, CasNode* v, CasNode* w, int flag) {
  // Q = 0 gives the root 0, whose basis 0^n fits no two starting values
  // (its determinant is 0): the closed form holds only from the second
  // index on, so the recurrence stays unsolved.
  if (IsZeroValue(q)) {
    for (CasNode* t : {p, q, s, v, w}) CasFreeTree(t);
    return EmptyList();
  }
  // delta = P²/4 - Q is zero for a double root. sigma = -1 means 1 + P + Q = 0: then 1 is a root,
  // and no constant particular solution can balance a non-zero S.
  CasNode* delta = Simplified(SubNode(DivNode(PowNode(Copy(p), IntLeaf(2)), IntLeaf(4)), Copy(q)));
  CasNode* sigma = Simplified(AddNode(Copy(p), Copy(q)));
  Basis basis{};
  if (CasIsZero(p) && CasIsMinusOne(q)) {
    // Roots 1 and -1. Putting k·n into the recurrence leaves 2·k + S = 0, hence -S·n/2.
    basis.phi1 = IntLeaf(1);
    basis.phi2 = CasNewUnary(kOpInertFixed, PowN(IntLeaf(-1)));
    basis.particular = DivNode(MulNode(SubNode(IntLeaf(0), Copy(s)), CasRecNewIndexName()), IntLeaf(2));
  } else if (CasIsZero(p)) {
    // Roots ±√(-Q). The branch above has taken Q = -1, so Q + 1 can be a divisor.
    CasNode* c = FixPower(PowNode(SubNode(IntLeaf(0), Copy(q)), CasNewHalf()));
    basis.phi1 = PowN(Copy(c));
    basis.phi2 = PowN(SubNode(IntLeaf(0), c));
    basis.particular = CasIsZero(s) ? IntLeaf(0) : DivNode(SubNode(IntLeaf(0), Copy(s)), AddNode(Copy(q), IntLeaf(1)));
  } else if (CasIsZero(delta)) {
    CasNode* twoPlusP = AddNode(Copy(p), IntLeaf(2));
    if (CasIsZero(twoPlusP)) {
      // Double root 1, that is P = -2 and Q = 1. Constants and multiples of n already solve the
      // homogeneous part, so the particular solution needs n²; k·n² leaves 2·k + S = 0, hence k =
      // -S/2.
      basis.phi1 = IntLeaf(1);
      basis.phi2 = CasRecNewIndexName();
      basis.particular = DivNode(MulNode(SubNode(IntLeaf(0), Copy(s)), PowNode(CasRecNewIndexName(), IntLeaf(2))), IntLeaf(2));
      CasFreeTree(twoPlusP);
    } else {
      CasNode* r = DivNode(SubNode(IntLeaf(0), Copy(p)), IntLeaf(2));
      if (r->opcode == kOpPower && CasIsHalf(CasSecondOperand(r))) r = FixPower(r);
      basis.phi1 = PowN(Copy(r));
      basis.phi2 = MulNode(CasRecNewIndexName(), PowN(r));
      // With Q = P²/4 the sum 1 + P + Q is (P + 2)²/4, which turns -S/(1 + P + Q) into this
      // quotient. It takes over twoPlusP; for S = 0 it is not built and the tree is freed below.
      basis.particular = CasIsZero(s) ? IntLeaf(0) : DivNode(MulNode(IntLeaf(-4), Copy(s)), PowNode(twoPlusP, IntLeaf(2)));
      if (CasIsZero(s)) CasFreeTree(twoPlusP);
    }
  } else if (CasIsMinusOne(sigma)) {
    // The roots multiply to Q, so the one beside 1 is Q = -(P + 1). P = -2 would make 1 a double
    // root, which the delta branch has taken, so P + 2 can be a divisor. P = -3, Q = 2, S = -1
    // gives 1, 2^n and the particular solution -n.
    basis.phi1 = IntLeaf(1);
    basis.phi2 = PowN(SubNode(IntLeaf(0), AddNode(Copy(p), IntLeaf(1))));
    basis.particular =
        CasIsZero(s) ? IntLeaf(0) : DivNode(MulNode(SubNode(IntLeaf(0), Copy(s)), CasRecNewIndexName()), AddNode(Copy(p), IntLeaf(2)));
  } else {
    // The roots are (-P - d)/2 and (-P + d)/2 with d = √(P² - 4·Q); P = Q = -1 gives (1 - √5)/2
    // and (1 + √5)/2. d stays inert in the answer, and ValueAt unwraps it for the fit.
    CasNode* bigD = Simplified(SubNode(PowNode(Copy(p), IntLeaf(2)), MulNode(IntLeaf(4), Copy(q))));
    CasNode* d = FixPower(PowNode(bigD, CasNewHalf()));
    CasNode* r1 = DivNode(SubNode(IntLeaf(0), AddNode(Copy(p), Copy(d))), IntLeaf(2));
    CasNode* r2 = DivNode(SubNode(IntLeaf(0), SubNode(Copy(p), d)), IntLeaf(2));
    basis.phi1 = PowN(r1);
    basis.phi2 = PowN(r2);
    // The constant particular solution c satisfies c·(1 + P + Q) + S = 0.
    basis.particular = CasIsZero(s) ? IntLeaf(0) : DivNode(SubNode(IntLeaf(0), Copy(s)), AddNode(AddNode(IntLeaf(1), Copy(p)), Copy(q)));
  }
  for (CasNode* t : {p, q, s, delta, sigma}) CasFreeTree(t);
  return AnswerA(Fit(basis, v, w, flag));
}

CasNode* CasRecSolveMultiplicative2(CasNode* b, CasNode* c, CasNode* k, CasNode* v, CasNode* w, int flag) {
  // Zero has no logarithm, so zero starting values are settled before the logarithms are taken.
  if (IsGivenZero(v) || IsGivenZero(w)) {
    const CasNode* other = IsGivenZero(v) ? w : v;
    // Both zero: the zero sequence. A zero beside a value that was not
    // given would pin that value to 0 at its index, so no answer then.
    const bool zero = IsGivenZero(other) && IsGiven(other);
    for (CasNode* t : {b, c, k, v, w}) CasFreeTree(t);
    if (zero) return AnswerA(IntLeaf(0));
    return EmptyList();
  }
  cas::ModeScope scope;
  // Complex mode admits logarithms of negative values, such as ln(-2) = ln 2 + i·π.
  scope.ComplexAllowed(1);
  CasNode* lnK = CasMakeUnary(kOpLn, k);
  CasNode* lnV = CasMakeUnary(kOpLn, v);
  CasNode* lnW = CasMakeUnary(kOpLn, w);
  // With L_n = ln a_n the recurrence reads L_{n+2} = B·L_{n+1} + C·L_n + ln K, and moving
  // everything to the left flips the three signs. C = 0 comes back as the empty list, because the
  // linear solver refuses Q = 0.
  CasNode* answer = CasRecSolveLinear2(SubNode(IntLeaf(0), b), SubNode(IntLeaf(0), c), SubNode(IntLeaf(0), lnK), lnV, lnW, flag);
  if (IsEmptyList(answer)) return answer;
  CasNode* an = SecondOrderTermA();
  const CasNode* right = FirstRightSide(answer, an);
  CasFreeTree(an);
  if (right == nullptr) {
    CasFreeTree(answer);
    return EmptyList();
  }
  // right points into answer, so it is copied before answer is freed.
  CasNode* l = CasExpand(Copy(right));
  CasFreeTree(answer);
  return AnswerA(PowNode(CasNewE(), l));
}
