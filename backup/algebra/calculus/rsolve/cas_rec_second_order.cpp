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

CasNode* TermA() { return CasRecNewName(kRecSequenceA, kRecTermN); }
CasNode* NextA() { return CasRecNewName(kRecSequenceA, kRecTermNext); }

bool IsName(const CasNode* t, int role) {
  return t->opcode == kOpName && CasRecSequenceNameId(t) == kRecSequenceA * 6 + role;
}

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
      *out1 = Int(0);
      *out2 = Copy(t);
      *out3 = Int(1);
      form = kRecFormMultiplicative2;
    } else if (base->opcode == kOpProduct) {
      CasNode* c = Int(1);
      int names = 0;
      bool ok = true;
      for (const CasNode* factor : cas::OperandsOf(base)) {
        if (IsName(factor, kRecTermN))
          ++names;
        else if (HasTerm(factor))
          ok = false;
        else
          c = Mul(c, Copy(factor));
      }
      if (ok && names == 1 && CasCompareWithZero(c) == kCasSignPositive) {
        *out1 = Int(0);
        *out2 = Copy(t);
        *out3 = Pow(c, Copy(t));
        form = kRecFormMultiplicative2;
      } else {
        CasFreeTree(c);
      }
    }
    CasFreeTree(base);
    return form;
  }
  if (f->opcode != kOpProduct) return 0;
  CasNode* b = Int(0);
  CasNode* c = Int(0);
  CasNode* k = Int(1);
  for (const CasNode* factor : cas::OperandsOf(f)) {
    if (IsName(factor, kRecTermN)) {
      c = Add(c, Int(1));
    } else if (IsName(factor, kRecTermNext)) {
      b = Add(b, Int(1));
    } else if (factor->opcode == kOpPower && factor->count == 2 && !HasTerm(CasSecondOperand(factor)) &&
               !HasNext(CasSecondOperand(factor)) &&
               (IsName(factor->u.links.first, kRecTermN) || IsName(factor->u.links.first, kRecTermNext))) {
      CasNode*& into = IsName(factor->u.links.first, kRecTermN) ? c : b;
      into = Add(into, Copy(CasSecondOperand(factor)));
    } else if (!HasTerm(factor) && !HasNext(factor)) {
      k = Mul(k, Copy(factor));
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
  CasNode* y0 = Sub(v, ValueAt(basis.particular, i0));
  CasNode* y1 = Sub(w, ValueAt(basis.particular, i1));
  CasNode* a = ValueAt(basis.phi1, i0);
  CasNode* b = ValueAt(basis.phi2, i0);
  CasNode* c = ValueAt(basis.phi1, i1);
  CasNode* d = ValueAt(basis.phi2, i1);
  CasNode* det = Simplified(Sub(Mul(Copy(a), Copy(d)), Mul(Copy(b), Copy(c))));
  CasNode* c1 = Simplified(Div(Sub(Mul(Copy(y0), d), Mul(b, Copy(y1))), Copy(det)));
  CasNode* c2 = Simplified(Div(Sub(Mul(a, y1), Mul(y0, c)), det));
  CasNode* value = Add(Add(Mul(c1, basis.phi1), Mul(c2, basis.phi2)), basis.particular);
  return CasToCommonDenominator(value);
}

CasNode* PowN(CasNode* base) { return Pow(base, CasRecNewIndexName()); }

bool IsGivenZero(const CasNode* value) { return CasIsZero(value) != 0; }

bool IsGiven(const CasNode* value) {
  int sequence = 0;
  int index = 0;
  return !CasRecInitialTerm(value, 1, &sequence, &index);
}

}  // namespace

int CasRecClassifySecondOrder(CasNode* e, CasNode** out1, CasNode** out2, CasNode** out3) {
  if (!HasTerm(e) || HasIndex(e)) {
    CasFreeTree(e);
    return 0;
  }
  CasNode* an = TermA();
  CasNode* next = NextA();
  int form = 0;
  bool linearTried = false;
  if (IsName(e, kRecTermN)) {
    *out1 = Int(0);
    *out2 = Int(-1);
    *out3 = Int(0);
    form = kRecFormLinear2;
    linearTried = true;
  } else if (e->opcode == kOpProduct && !HasNext(e)) {
    CasNode* q = Div(Copy(e), Copy(an));
    if (!HasTerm(q)) {
      *out1 = Int(0);
      *out2 = Sub(Int(0), q);
      *out3 = Int(0);
      form = kRecFormLinear2;
      linearTried = true;
    } else {
      CasFreeTree(q);
    }
  } else if (e->opcode == kOpSum) {
    CasNode* p = Int(0);
    CasNode* q = Int(0);
    CasNode* s = Int(0);
    bool linear = true;
    bool stop = false;
    for (const CasNode* t : cas::OperandsOf(e)) {
      const bool withA = HasTerm(t);
      const bool withNext = HasNext(t);
      if (withA && withNext) {
        linear = false;
        break;
      }
      if (withNext) {
        CasNode* quotient = Div(Copy(t), Copy(next));
        if (HasNext(quotient)) {
          CasFreeTree(quotient);
          stop = true;
          break;
        }
        p = Add(p, quotient);
      } else if (withA) {
        CasNode* quotient = Div(Copy(t), Copy(an));
        if (HasTerm(quotient)) {
          CasFreeTree(quotient);
          linear = false;
          break;
        }
        q = Add(q, quotient);
      } else {
        s = Add(s, Copy(t));
      }
    }
    if (linear && !stop) {
      *out1 = Sub(Int(0), p);
      *out2 = Sub(Int(0), q);
      *out3 = Sub(Int(0), s);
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
  CasNode* delta = Simplified(Sub(Div(Pow(Copy(p), Int(2)), Int(4)), Copy(q)));
  CasNode* sigma = Simplified(Add(Copy(p), Copy(q)));
  Basis basis{};
  if (CasIsZero(p) && CasIsMinusOne(q)) {
    basis.phi1 = Int(1);
    basis.phi2 = CasNewUnary(kOpInertFixed, PowN(Int(-1)));
    basis.particular = Div(Mul(Sub(Int(0), Copy(s)), CasRecNewIndexName()), Int(2));
  } else if (CasIsZero(p)) {
    CasNode* c = FixPower(Pow(Sub(Int(0), Copy(q)), CasNewHalf()));
    basis.phi1 = PowN(Copy(c));
    basis.phi2 = PowN(Sub(Int(0), c));
    basis.particular = CasIsZero(s) ? Int(0) : Div(Sub(Int(0), Copy(s)), Add(Copy(q), Int(1)));
  } else if (CasIsZero(delta)) {
    CasNode* twoPlusP = Add(Copy(p), Int(2));
    if (CasIsZero(twoPlusP)) {
      basis.phi1 = Int(1);
      basis.phi2 = CasRecNewIndexName();
      basis.particular = Div(Mul(Sub(Int(0), Copy(s)), Pow(CasRecNewIndexName(), Int(2))), Int(2));
      CasFreeTree(twoPlusP);
    } else {
      CasNode* r = Div(Sub(Int(0), Copy(p)), Int(2));
      if (r->opcode == kOpPower && CasIsHalf(CasSecondOperand(r))) r = FixPower(r);
      basis.phi1 = PowN(Copy(r));
      basis.phi2 = Mul(CasRecNewIndexName(), PowN(r));
      basis.particular = CasIsZero(s) ? Int(0) : Div(Mul(Int(-4), Copy(s)), Pow(twoPlusP, Int(2)));
      if (CasIsZero(s)) CasFreeTree(twoPlusP);
    }
  } else if (CasIsMinusOne(sigma)) {
    basis.phi1 = Int(1);
    basis.phi2 = PowN(Sub(Int(0), Add(Copy(p), Int(1))));
    basis.particular =
        CasIsZero(s) ? Int(0) : Div(Mul(Sub(Int(0), Copy(s)), CasRecNewIndexName()), Add(Copy(p), Int(2)));
  } else {
    CasNode* bigD = Simplified(Sub(Pow(Copy(p), Int(2)), Mul(Int(4), Copy(q))));
    CasNode* d = FixPower(Pow(bigD, CasNewHalf()));
    CasNode* r1 = Div(Sub(Int(0), Add(Copy(p), Copy(d))), Int(2));
    CasNode* r2 = Div(Sub(Int(0), Sub(Copy(p), d)), Int(2));
    basis.phi1 = PowN(r1);
    basis.phi2 = PowN(r2);
    // The constant particular solution c satisfies c·(1 + P + Q) + S = 0.
    basis.particular = CasIsZero(s) ? Int(0) : Div(Sub(Int(0), Copy(s)), Add(Add(Int(1), Copy(p)), Copy(q)));
  }
  for (CasNode* t : {p, q, s, delta, sigma}) CasFreeTree(t);
  return AnswerA(Fit(basis, v, w, flag));
}

CasNode* CasRecSolveMultiplicative2(CasNode* b, CasNode* c, CasNode* k, CasNode* v, CasNode* w, int flag) {
  if (IsGivenZero(v) || IsGivenZero(w)) {
    const CasNode* other = IsGivenZero(v) ? w : v;
    // Both zero: the zero sequence. A zero beside a value that was not
    // given would pin that value to 0 at its index, so no answer then.
    const bool zero = IsGivenZero(other) && IsGiven(other);
    for (CasNode* t : {b, c, k, v, w}) CasFreeTree(t);
    if (zero) return AnswerA(Int(0));
    return EmptyList();
  }
  cas::ModeScope scope;
  scope.ComplexAllowed(1);
  CasNode* lnK = CasMakeUnary(kOpLn, k);
  CasNode* lnV = CasMakeUnary(kOpLn, v);
  CasNode* lnW = CasMakeUnary(kOpLn, w);
  CasNode* answer = CasRecSolveLinear2(Sub(Int(0), b), Sub(Int(0), c), Sub(Int(0), lnK), lnV, lnW, flag);
  if (IsEmptyList(answer)) return answer;
  CasNode* an = TermA();
  const CasNode* right = FirstRightSide(answer, an);
  CasFreeTree(an);
  if (right == nullptr) {
    CasFreeTree(answer);
    return EmptyList();
  }
  CasNode* l = CasExpand(Copy(right));
  CasFreeTree(answer);
  return AnswerA(Pow(CasNewE(), l));
}
