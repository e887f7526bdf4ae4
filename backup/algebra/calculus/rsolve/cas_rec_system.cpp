#include "backup/algebra/calculus/rsolve/cas_rec_system.h"

#include <vector>

#include "backup/algebra/calculus/rsolve/cas_rec_first_order.h"
#include "backup/algebra/calculus/rsolve/cas_rec_names.h"
#include "backup/algebra/calculus/rsolve/cas_rec_second_order.h"
#include "backup/algebra/calculus/rsolve/cas_rec_support.h"
#include "backup/algebra/calculus/solve/cas_linear_system.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

using namespace cas::rec;

namespace {

CasNode* TermA() { return CasRecNewName(kRecSequenceA, kRecTermN); }
CasNode* TermB() { return CasRecNewName(kRecSequenceB, kRecTermN); }

CasNode* Simplified(CasNode* t) { return CasChooseSimplestForm(CasSimplifyLight(t)); }

bool IsGiven(const CasNode* value) { return !CasRecTreeHasClass(value, 0); }

void FreeAll(std::initializer_list<CasNode*> trees) {
  for (CasNode* t : trees) CasFreeTree(t);
}

// The right side of the equation of the answer whose left side is the
// name; null when there is none.
const CasNode* RightSideOf(const CasNode* answer, const CasNode* name) {
  for (const CasNode* e : cas::OperandsOf(answer))
    if (e->opcode == kOpEqual && CasTreesEqual(e->u.links.first, name)) return CasSecondOperand(e);
  return nullptr;
}

// numerator/denominator with the numerator expanded.
CasNode* ExpandNumerator(CasNode* t) {
  CasNode* num = nullptr;
  CasNode* den = nullptr;
  CasSplitNumDen(t, &num, &den);
  return Div(CasExpand(num), den);
}

CasNode* Geometric(CasNode* ratio, CasNode* value, int flag) {
  CasNode* answer = CasRecSolveAffine(ratio, Int(0), value, flag);
  CasNode* right = Copy(CasSecondOperand(answer->u.links.first));
  CasFreeTree(answer);
  return right;
}

}  // namespace

int CasRecClassifySystemRow(CasNode* e, CasNode** p, CasNode** q, CasNode** s) {
  CasNode* an = TermA();
  CasNode* bn = TermB();
  int code = 0;
  CasNode* pp = nullptr;
  CasNode* qq = nullptr;
  CasNode* ss = nullptr;
  if (HasIndex(e)) {
    code = 0;
  } else if (CasTreesEqual(e, an)) {
    pp = Int(1), qq = Int(0), ss = Int(0);
  } else if (CasTreesEqual(e, bn)) {
    pp = Int(0), qq = Int(1), ss = Int(0);
  } else if (e->opcode == kOpSum) {
    pp = Int(0), qq = Int(0), ss = Int(0);
    for (const CasNode* t : cas::OperandsOf(e)) {
      const bool withA = Contains(t, an);
      const bool withB = Contains(t, bn);
      if (withA && withB) {
        FreeAll({pp, qq, ss});
        pp = qq = ss = nullptr;
        break;
      }
      if (withA || withB) {
        CasNode* quotient = Div(Copy(t), Copy(withA ? an : bn));
        if (Contains(quotient, withA ? an : bn)) {
          CasFreeTree(quotient);
          FreeAll({pp, qq, ss});
          pp = qq = ss = nullptr;
          break;
        }
        CasNode*& into = withA ? pp : qq;
        into = Add(into, quotient);
      } else {
        ss = Add(ss, Copy(t));
      }
    }
  } else if (e->opcode == kOpProduct) {
    CasNode* overA = Div(Copy(e), Copy(an));
    if (!CasRecTreeHasClass(overA, 0)) {
      pp = overA, qq = Int(0), ss = Int(0);
    } else {
      CasFreeTree(overA);
      CasNode* overB = Div(Copy(e), Copy(bn));
      if (!CasRecTreeHasClass(overB, 0)) {
        pp = Int(0), qq = overB, ss = Int(0);
      } else {
        CasFreeTree(overB);
      }
    }
  }
  if (pp != nullptr) {
    code = CasIsZero(ss) ? kRecRowHomogeneous : kRecRowAffine;
    *p = pp;
    *q = qq;
    *s = ss;
  }
  FreeAll({an, bn, e});
  return code;
}

CasNode* CasRecSolveSystem(CasNode* alpha, CasNode* beta, CasNode* gamma, CasNode* delta, CasNode* v, CasNode* w,
                           int flag) {
  if (CasIsZero(beta) || CasIsZero(gamma)) CasRaiseError(kCasErrInternal);
  CasNode* trace = Simplified(Add(Copy(alpha), Copy(delta)));
  CasNode* disc = Simplified(
      Add(Pow(Sub(Copy(alpha), Copy(delta)), Int(2)), Mul(Int(4), Mul(Copy(beta), Copy(gamma)))));
  CasNode* singular = Sub(Mul(Copy(beta), Copy(gamma)), Mul(Copy(alpha), Copy(delta)));
  const bool isSingular = IsZeroValue(singular);
  CasFreeTree(singular);
  CasNode* answer = nullptr;
  if (isSingular) {
    // Eigenvalues 0 and the trace: only an initial vector along the
    // trace's eigenvector gives a geometric pair. A value that was not
    // given would be pinned at its index, so both must be given.
    if (!IsGiven(v) || !IsGiven(w)) {
      answer = EmptyList();
    } else {
      CasNode* check = Sub(Mul(Copy(gamma), Copy(v)), Mul(Copy(alpha), Copy(w)));
      const bool along = IsZeroValue(check);
      CasFreeTree(check);
      if (!along) {
        answer = EmptyList();
      } else {
        CasNode* lambda = Simplified(Div(Add(Pow(Copy(alpha), Int(2)), Mul(Copy(beta), Copy(gamma))), Copy(alpha)));
        CasNode* b = Mul(Copy(w), Pow(Copy(lambda), IndexM(flag)));
        CasNode* a = Mul(Div(Mul(Copy(alpha), Copy(w)), Copy(gamma)), Pow(lambda, IndexM(flag)));
        answer = AnswerAB(a, b);
      }
    }
  } else if (IsZeroValue(disc)) {
    CasNode* det = Simplified(Sub(Mul(Copy(alpha), Copy(delta)), Mul(Copy(beta), Copy(gamma))));
    if (CasIsZero(det)) {
      if (CasIsZero(trace)) {
        const bool zeros = IsGiven(v) && IsGiven(w) && CasIsZero(v) && CasIsZero(w);
        answer = zeros ? AnswerAB(Int(0), Int(0)) : EmptyList();
      } else {
        CasNode* c1 = Sub(Add(Mul(Copy(alpha), Copy(v)), Mul(Copy(beta), Copy(w))), Mul(Copy(trace), Copy(v)));
        CasNode* c2 = Sub(Add(Mul(Copy(gamma), Copy(v)), Mul(Copy(delta), Copy(w))), Mul(Copy(trace), Copy(w)));
        const bool eigen = IsZeroValue(c1) && IsZeroValue(c2);
        FreeAll({c1, c2});
        answer = eigen ? AnswerAB(Geometric(Copy(trace), Copy(v), flag), Geometric(Copy(trace), Copy(w), flag))
                       : EmptyList();
      }
      CasFreeTree(det);
    } else {
      CasNode* a = CasRecSolveLinear2(Sub(Int(0), Copy(trace)), Copy(det), Int(0), Copy(v),
                                      Add(Mul(Copy(alpha), Copy(v)), Mul(Copy(beta), Copy(w))), flag);
      CasNode* b = CasRecSolveLinear2(Sub(Int(0), Copy(trace)), det, Int(0), Copy(w),
                                      Add(Mul(Copy(gamma), Copy(v)), Mul(Copy(delta), Copy(w))), flag);
      if (IsEmptyList(a) || IsEmptyList(b) || a->opcode != kOpList || b->opcode != kOpList) {
        answer = EmptyList();
      } else {
        answer = AnswerAB(Copy(CasSecondOperand(a->u.links.first)), Copy(CasSecondOperand(b->u.links.first)));
      }
      FreeAll({a, b});
    }
  } else if (CasTreesEqual(alpha, delta) && CasTreesEqual(beta, gamma)) {
    CasNode* plus = Pow(Add(Copy(alpha), Copy(beta)), IndexM(flag));
    CasNode* minus = Pow(Sub(Copy(alpha), Copy(beta)), IndexM(flag));
    CasNode* first = Mul(Add(Copy(v), Copy(w)), plus);
    CasNode* second = Mul(Sub(Copy(v), Copy(w)), minus);
    CasNode* a = Div(Add(Copy(first), Copy(second)), Int(2));
    CasNode* b = Div(Sub(first, second), Int(2));
    answer = AnswerAB(a, b);
  } else {
    CasNode* d = FixPower(Pow(Copy(disc), CasNewHalf()));
    CasNode* l1 = Div(Sub(Copy(trace), Copy(d)), Int(2));
    CasNode* l2 = Div(Add(Copy(trace), Copy(d)), Int(2));
    CasNode* dma = Sub(Copy(delta), Copy(alpha));
    CasNode* e1 = Div(Sub(Copy(dma), Copy(d)), Mul(Int(2), Copy(gamma)));
    CasNode* e2 = Div(Add(dma, Copy(d)), Mul(Int(2), Copy(gamma)));
    CasNode* p1 = Pow(l1, IndexM(flag));
    CasNode* p2 = Pow(l2, IndexM(flag));
    CasNode* u1 = Add(Copy(v), Mul(Copy(e1), Copy(w)));
    CasNode* u2 = Add(Copy(v), Mul(Copy(e2), Copy(w)));
    CasNode* a = Div(Mul(Copy(gamma), Sub(Mul(Mul(Copy(e2), Copy(u1)), Copy(p1)), Mul(Mul(e1, Copy(u2)), Copy(p2)))),
                     Copy(d));
    CasNode* b = Div(Mul(Copy(gamma), Sub(Mul(u2, p2), Mul(u1, p1))), d);
    CasFreeTree(e2);
    answer = AnswerAB(ExpandNumerator(a), ExpandNumerator(b));
  }
  FreeAll({alpha, beta, gamma, delta, v, w, trace, disc});
  return answer;
}

CasNode* CasRecSolveSystemAffine(CasNode* alpha, CasNode* beta, CasNode* gamma, CasNode* delta, CasNode* s1,
                                 CasNode* s2, CasNode* v, CasNode* w, int flag) {
  CasNode* one = Sub(Mul(Sub(Copy(alpha), Int(1)), Sub(Copy(delta), Int(1))), Mul(Copy(beta), Copy(gamma)));
  const bool eigenOne = IsZeroValue(one);
  CasFreeTree(one);
  if (eigenOne) {
    CasNode* kappa = Div(Mul(Copy(beta), Copy(gamma)), Sub(Copy(alpha), Int(1)));
    CasNode* p = Sub(Int(0), Add(Add(Copy(alpha), Int(1)), Copy(kappa)));
    CasNode* q = Add(Copy(alpha), Copy(kappa));
    CasNode* s = Sub(Mul(kappa, Copy(s1)), Mul(Copy(beta), Copy(s2)));
    CasNode* second = Add(Add(Mul(Copy(alpha), Copy(v)), Mul(Copy(beta), Copy(w))), Copy(s1));
    CasNode* solved = CasRecSolveLinear2(p, q, s, Copy(v), second, flag);
    CasNode* answer = EmptyList();
    if (!IsEmptyList(solved) && solved->opcode == kOpList) {
      CasNode* a = CasExpand(Copy(CasSecondOperand(solved->u.links.first)));
      CasNode* shift = Add(CasRecNewIndexName(), Int(1));
      CasNode* next = ReplaceIndex(Copy(a), shift);
      CasFreeTree(shift);
      CasNode* b = CasExpand(Div(Sub(Sub(next, Mul(Copy(alpha), Copy(a))), Copy(s1)), Copy(beta)));
      CasFreeTree(answer);
      answer = AnswerAB(a, b);
    }
    FreeAll({solved, alpha, beta, gamma, delta, s1, s2, v, w});
    return answer;
  }
  CasNode* x = CasRecNewName(kRecSequenceB, kRecTermN);
  CasNode* y = CasRecNewName(kRecSequenceC, kRecTermN);
  CasNode* first = Add(Add(Mul(Sub(Copy(alpha), Int(1)), Copy(x)), Mul(Copy(beta), Copy(y))), Copy(s1));
  CasNode* second = Add(Add(Mul(Copy(gamma), Copy(x)), Mul(Sub(Copy(delta), Int(1)), Copy(y))), Copy(s2));
  int code = 0;
  CasNode* point =
      CasSolveLinearSystem(CasNewBinary(kOpList, first, second), CasNewBinary(kOpList, Copy(x), Copy(y)), &code);
  const CasNode* fx = RightSideOf(point, x);
  const CasNode* fy = RightSideOf(point, y);
  CasNode* answer = nullptr;
  if (code != 0 || point->opcode != kOpList || point->count != 2 || fx == nullptr || fy == nullptr) {
    answer = EmptyList();
    FreeAll({alpha, beta, gamma, delta, v, w});
  } else {
    CasNode* fixedX = Copy(fx);
    CasNode* fixedY = Copy(fy);
    CasNode* homogeneous =
        CasRecSolveSystem(alpha, beta, gamma, delta, Sub(v, Copy(fixedX)), Sub(w, Copy(fixedY)), flag);
    CasNode* an = TermA();
    CasNode* bn = TermB();
    const CasNode* ha = RightSideOf(homogeneous, an);
    const CasNode* hb = RightSideOf(homogeneous, bn);
    if (homogeneous->opcode != kOpList || homogeneous->count != 2 || ha == nullptr || hb == nullptr) {
      answer = EmptyList();
      FreeAll({fixedX, fixedY});
    } else {
      answer = AnswerAB(CasExpand(Add(Copy(ha), fixedX)), CasExpand(Add(Copy(hb), fixedY)));
    }
    FreeAll({homogeneous, an, bn});
  }
  FreeAll({point, x, y, s1, s2});
  return answer;
}
