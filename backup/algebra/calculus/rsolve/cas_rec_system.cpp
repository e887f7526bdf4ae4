/*
 * Solves pairs of first-order recurrences a_{n+1} = α·a_n + β·b_n + s1, b_{n+1} = γ·a_n + δ·b_n +
 * s2. Each right side is first split into its coefficients. Without constant terms the solution
 * follows from the eigenvalues of the coefficient matrix, with separate branches for a singular
 * matrix, a double eigenvalue and a symmetric pattern. With constant terms the pair is shifted by
 * its fixed point and solved as a homogeneous one; where 1 is an eigenvalue, b_n is eliminated and
 * the second-order linear solver takes over.
 */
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

CasNode* SystemTermA() { return CasRecNewName(kRecSequenceA, kRecTermN); }
CasNode* TermB() { return CasRecNewName(kRecSequenceB, kRecTermN); }

CasNode* SystemSimplified(CasNode* t) { return CasChooseSimplestForm(CasSimplifyLight(t)); }

// Searches the whole value instead of comparing it with a name, because the affine solver passes
// differences such as v - x, which still contain the initial name when v was not given.
bool SystemIsGiven(const CasNode* value) { return !CasRecTreeHasClass(value, 0); }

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
  return DivNode(CasExpand(num), den);
}

CasNode* Geometric(CasNode* ratio, CasNode* value, int flag) {
  // A constant term of 0 makes the affine recurrence geometric. The right side is copied out
  // because it belongs to the answer freed next.
  CasNode* answer = CasRecSolveAffine(ratio, IntLeaf(0), value, flag);
  CasNode* right = Copy(CasSecondOperand(answer->u.links.first));
  CasFreeTree(answer);
  return right;
}

}  // namespace

// Handles one row of the system: 2·a_n + 3·b_n - 1 gives p = 2, q = 3, s = -1 and the affine code.
// A row that contains n or is not linear gives 0 and leaves the outputs untouched; e is freed
// either way.
int CasRecClassifySystemRow(CasNode* e, CasNode** p, CasNode** q, CasNode** s) {
  CasNode* an = SystemTermA();
  CasNode* bn = TermB();
  int code = 0;
  CasNode* pp = nullptr;
  CasNode* qq = nullptr;
  CasNode* ss = nullptr;
  if (HasIndex(e)) {
    code = 0;
  } else if (CasTreesEqual(e, an)) {
    pp = IntLeaf(1), qq = IntLeaf(0), ss = IntLeaf(0);
  } else if (CasTreesEqual(e, bn)) {
    pp = IntLeaf(0), qq = IntLeaf(1), ss = IntLeaf(0);
  } else if (e->opcode == kOpSum) {
    pp = IntLeaf(0), qq = IntLeaf(0), ss = IntLeaf(0);
    for (const CasNode* t : cas::OperandsOf(e)) {
      const bool withA = Contains(t, an);
      const bool withB = Contains(t, bn);
      // A term with both names, such as a_n·b_n, cannot be linear. The null pointers left here are
      // what makes the result 0 below.
      if (withA && withB) {
        FreeAll({pp, qq, ss});
        pp = qq = ss = nullptr;
        break;
      }
      if (withA || withB) {
        CasNode* quotient = DivNode(Copy(t), Copy(withA ? an : bn));
        if (Contains(quotient, withA ? an : bn)) {
          CasFreeTree(quotient);
          FreeAll({pp, qq, ss});
          pp = qq = ss = nullptr;
          break;
        }
        CasNode*& into = withA ? pp : qq;
        into = AddNode(into, quotient);
      } else {
        ss = AddNode(ss, Copy(t));
      }
    }
  } else if (e->opcode == kOpProduct) {
    // A product can be linear in one name only, so both divisions are tried: 5·b_n over a_n still
    // holds names, while over b_n it leaves q = 5. For a_n·b_n both quotients keep a name and the
    // row is refused.
    CasNode* overA = DivNode(Copy(e), Copy(an));
    if (!CasRecTreeHasClass(overA, 0)) {
      pp = overA, qq = IntLeaf(0), ss = IntLeaf(0);
    } else {
      CasFreeTree(overA);
      CasNode* overB = DivNode(Copy(e), Copy(bn));
      if (!CasRecTreeHasClass(overB, 0)) {
        pp = IntLeaf(0), qq = overB, ss = IntLeaf(0);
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
  // The branches below divide by γ, and the singular one also relies on β·γ being non-zero, so a
  // system in which either row stands alone must not come here.
  if (CasIsZero(beta) || CasIsZero(gamma)) CasRaiseError(kCasErrInternal);
  CasNode* trace = SystemSimplified(AddNode(Copy(alpha), Copy(delta)));
  // (α - δ)² + 4·β·γ equals trace² - 4·det, the discriminant of the characteristic polynomial.
  CasNode* disc = SystemSimplified(
      AddNode(PowNode(SubNode(Copy(alpha), Copy(delta)), IntLeaf(2)), MulNode(IntLeaf(4), MulNode(Copy(beta), Copy(gamma)))));
  CasNode* singular = SubNode(MulNode(Copy(beta), Copy(gamma)), MulNode(Copy(alpha), Copy(delta)));
  const bool isSingular = IsZeroValue(singular);
  CasFreeTree(singular);
  CasNode* answer = nullptr;
  if (isSingular) {
    // Eigenvalues 0 and the trace: only an initial vector along the
    // trace's eigenvector gives a geometric pair. A value that was not
    // given would be pinned at its index, so both must be given.
    if (!SystemIsGiven(v) || !SystemIsGiven(w)) {
      answer = EmptyList();
    } else {
      // The eigenvector for the trace is (α, γ), and γ·v = α·w says that (v, w) is a multiple of
      // it. Any other start has a part that vanishes after the first index, which no geometric
      // pair can reproduce.
      CasNode* check = SubNode(MulNode(Copy(gamma), Copy(v)), MulNode(Copy(alpha), Copy(w)));
      const bool along = IsZeroValue(check);
      CasFreeTree(check);
      if (!along) {
        answer = EmptyList();
      } else {
        // As β·γ = α·δ here, this quotient is α + δ, and α cannot be 0 because β·γ is not. α = 1,
        // β = γ = 2, δ = 4 with v = 1, w = 2 gives lambda = 5, so a = 5^m and b = 2·5^m, m being n
        // or n - 1.
        CasNode* lambda = SystemSimplified(DivNode(AddNode(PowNode(Copy(alpha), IntLeaf(2)), MulNode(Copy(beta), Copy(gamma))), Copy(alpha)));
        CasNode* b = MulNode(Copy(w), PowNode(Copy(lambda), IndexM(flag)));
        CasNode* a = MulNode(DivNode(MulNode(Copy(alpha), Copy(w)), Copy(gamma)), PowNode(lambda, IndexM(flag)));
        answer = AnswerAB(a, b);
      }
    }
  } else if (IsZeroValue(disc)) {
    CasNode* det = SystemSimplified(SubNode(MulNode(Copy(alpha), Copy(delta)), MulNode(Copy(beta), Copy(gamma))));
    if (CasIsZero(det)) {
      if (CasIsZero(trace)) {
        const bool zeros = SystemIsGiven(v) && SystemIsGiven(w) && CasIsZero(v) && CasIsZero(w);
        answer = zeros ? AnswerAB(IntLeaf(0), IntLeaf(0)) : EmptyList();
      } else {
        CasNode* c1 = SubNode(AddNode(MulNode(Copy(alpha), Copy(v)), MulNode(Copy(beta), Copy(w))), MulNode(Copy(trace), Copy(v)));
        CasNode* c2 = SubNode(AddNode(MulNode(Copy(gamma), Copy(v)), MulNode(Copy(delta), Copy(w))), MulNode(Copy(trace), Copy(w)));
        const bool eigen = IsZeroValue(c1) && IsZeroValue(c2);
        FreeAll({c1, c2});
        answer = eigen ? AnswerAB(Geometric(Copy(trace), Copy(v), flag), Geometric(Copy(trace), Copy(w), flag))
                       : EmptyList();
      }
      CasFreeTree(det);
    } else {
      // By the Cayley-Hamilton theorem both sequences satisfy x_{n+2} - trace·x_{n+1} + det·x_n =
      // 0, so each is solved alone, with its second value taken from one step of the system. α =
      // 3, β = 1, γ = -1, δ = 1 gives P = -4, Q = 4 and the double root 2; v = 1, w = 0 makes 3
      // the second value of a, hence a_n = (1 + n/2)·2^n for flag 1.
      CasNode* a = CasRecSolveLinear2(SubNode(IntLeaf(0), Copy(trace)), Copy(det), IntLeaf(0), Copy(v),
                                      AddNode(MulNode(Copy(alpha), Copy(v)), MulNode(Copy(beta), Copy(w))), flag);
      CasNode* b = CasRecSolveLinear2(SubNode(IntLeaf(0), Copy(trace)), det, IntLeaf(0), Copy(w),
                                      AddNode(MulNode(Copy(gamma), Copy(v)), MulNode(Copy(delta), Copy(w))), flag);
      if (IsEmptyList(a) || IsEmptyList(b) || a->opcode != kOpList || b->opcode != kOpList) {
        answer = EmptyList();
      } else {
        // The linear solver names its unknown a_n in both answers, so only the right sides are
        // taken over and paired with the proper names.
        answer = AnswerAB(Copy(CasSecondOperand(a->u.links.first)), Copy(CasSecondOperand(b->u.links.first)));
      }
      FreeAll({a, b});
    }
  } else if (CasTreesEqual(alpha, delta) && CasTreesEqual(beta, gamma)) {
    // Here a_n + b_n is multiplied by α + β at each step and a_n - b_n by α - β, so the two
    // separate without a square root. α = 2, β = 1, v = 1, w = 0 gives a = (3^m + 1)/2 and b =
    // (3^m - 1)/2.
    CasNode* plus = PowNode(AddNode(Copy(alpha), Copy(beta)), IndexM(flag));
    CasNode* minus = PowNode(SubNode(Copy(alpha), Copy(beta)), IndexM(flag));
    CasNode* first = MulNode(AddNode(Copy(v), Copy(w)), plus);
    CasNode* second = MulNode(SubNode(Copy(v), Copy(w)), minus);
    CasNode* a = DivNode(AddNode(Copy(first), Copy(second)), IntLeaf(2));
    CasNode* b = DivNode(SubNode(first, second), IntLeaf(2));
    answer = AnswerAB(a, b);
  } else {
    CasNode* d = FixPower(PowNode(Copy(disc), CasNewHalf()));
    CasNode* l1 = DivNode(SubNode(Copy(trace), Copy(d)), IntLeaf(2));
    CasNode* l2 = DivNode(AddNode(Copy(trace), Copy(d)), IntLeaf(2));
    CasNode* dma = SubNode(Copy(delta), Copy(alpha));
    // e1 and e2 are chosen so that a_n + e1·b_n is multiplied by l1 at each step and a_n + e2·b_n
    // by l2. Their starting values are u1 and u2, and e2 - e1 = d/γ, which is not zero because
    // disc = 0 was handled above.
    CasNode* e1 = DivNode(SubNode(Copy(dma), Copy(d)), MulNode(IntLeaf(2), Copy(gamma)));
    CasNode* e2 = DivNode(AddNode(dma, Copy(d)), MulNode(IntLeaf(2), Copy(gamma)));
    CasNode* p1 = PowNode(l1, IndexM(flag));
    CasNode* p2 = PowNode(l2, IndexM(flag));
    CasNode* u1 = AddNode(Copy(v), MulNode(Copy(e1), Copy(w)));
    CasNode* u2 = AddNode(Copy(v), MulNode(Copy(e2), Copy(w)));
    // Solves the two geometric combinations for a_n. α = 1, β = 2, γ = 1, δ = 0 with v = 1, w = 0
    // has d = 3, l1 = -1, l2 = 2, e1 = -2, e2 = 1 and gives a = ((-1)^m + 2·2^m)/3. This must
    // precede b, which uses up u1, u2, p1, p2 and d.
    CasNode* a = DivNode(MulNode(Copy(gamma), SubNode(MulNode(MulNode(Copy(e2), Copy(u1)), Copy(p1)), MulNode(MulNode(e1, Copy(u2)), Copy(p2)))),
                     Copy(d));
    CasNode* b = DivNode(MulNode(Copy(gamma), SubNode(MulNode(u2, p2), MulNode(u1, p1))), d);
    CasFreeTree(e2);
    answer = AnswerAB(ExpandNumerator(a), ExpandNumerator(b));
  }
  FreeAll({alpha, beta, gamma, delta, v, w, trace, disc});
  return answer;
}

CasNode* CasRecSolveSystemAffine(CasNode* alpha, CasNode* beta, CasNode* gamma, CasNode* delta, CasNode* s1,
                                 CasNode* s2, CasNode* v, CasNode* w, int flag) {
  // The characteristic polynomial at 1. When it is zero the system has no unique fixed point, so
  // the shift further down cannot be used.
  CasNode* one = SubNode(MulNode(SubNode(Copy(alpha), IntLeaf(1)), SubNode(Copy(delta), IntLeaf(1))), MulNode(Copy(beta), Copy(gamma)));
  const bool eigenOne = IsZeroValue(one);
  CasFreeTree(one);
  if (eigenOne) {
    // Since (α - 1)·(δ - 1) = β·γ, kappa equals δ - 1; α - 1 is non-zero as long as β and γ are.
    // Eliminating b_n then gives P = -trace, Q = det = trace - 1 and S = kappa·s1 - β·s2. For α =
    // δ = 2, β = γ = 1, s1 = 1, s2 = 0 that is P = -4, Q = 3, S = 1.
    CasNode* kappa = DivNode(MulNode(Copy(beta), Copy(gamma)), SubNode(Copy(alpha), IntLeaf(1)));
    CasNode* p = SubNode(IntLeaf(0), AddNode(AddNode(Copy(alpha), IntLeaf(1)), Copy(kappa)));
    CasNode* q = AddNode(Copy(alpha), Copy(kappa));
    CasNode* s = SubNode(MulNode(kappa, Copy(s1)), MulNode(Copy(beta), Copy(s2)));
    CasNode* second = AddNode(AddNode(MulNode(Copy(alpha), Copy(v)), MulNode(Copy(beta), Copy(w))), Copy(s1));
    CasNode* solved = CasRecSolveLinear2(p, q, s, Copy(v), second, flag);
    CasNode* answer = EmptyList();
    if (!IsEmptyList(solved) && solved->opcode == kOpList) {
      CasNode* a = CasExpand(Copy(CasSecondOperand(solved->u.links.first)));
      CasNode* shift = AddNode(CasRecNewIndexName(), IntLeaf(1));
      // b_n follows from the first row solved for it, (a_{n+1} - α·a_n - s1)/β, where a_{n+1} is
      // the closed form with n + 1 put in for n.
      CasNode* next = ReplaceIndex(Copy(a), shift);
      CasFreeTree(shift);
      CasNode* b = CasExpand(DivNode(SubNode(SubNode(next, MulNode(Copy(alpha), Copy(a))), Copy(s1)), Copy(beta)));
      CasFreeTree(answer);
      answer = AnswerAB(a, b);
    }
    FreeAll({solved, alpha, beta, gamma, delta, s1, s2, v, w});
    return answer;
  }
  // The two names serve only as unknowns for the fixed point's coordinates; they do not mean the
  // sequences here.
  CasNode* x = CasRecNewName(kRecSequenceB, kRecTermN);
  CasNode* y = CasRecNewName(kRecSequenceC, kRecTermN);
  // A fixed point satisfies x = α·x + β·y + s1 and y = γ·x + δ·y + s2. For α = 1, β = 2, γ = 1, δ
  // = 0, s1 = 2, s2 = 0 it is x = y = -1.
  CasNode* first = AddNode(AddNode(MulNode(SubNode(Copy(alpha), IntLeaf(1)), Copy(x)), MulNode(Copy(beta), Copy(y))), Copy(s1));
  CasNode* second = AddNode(AddNode(MulNode(Copy(gamma), Copy(x)), MulNode(SubNode(Copy(delta), IntLeaf(1)), Copy(y))), Copy(s2));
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
    // a_n - x and b_n - y obey the system without constant terms, so the starting values are
    // shifted the same way and the point is added back afterwards. The call takes over the four
    // coefficients, v and w, which is why the final cleanup leaves them out.
    CasNode* homogeneous =
        CasRecSolveSystem(alpha, beta, gamma, delta, SubNode(v, Copy(fixedX)), SubNode(w, Copy(fixedY)), flag);
    CasNode* an = SystemTermA();
    CasNode* bn = TermB();
    const CasNode* ha = RightSideOf(homogeneous, an);
    const CasNode* hb = RightSideOf(homogeneous, bn);
    if (homogeneous->opcode != kOpList || homogeneous->count != 2 || ha == nullptr || hb == nullptr) {
      answer = EmptyList();
      FreeAll({fixedX, fixedY});
    } else {
      answer = AnswerAB(CasExpand(AddNode(Copy(ha), fixedX)), CasExpand(AddNode(Copy(hb), fixedY)));
    }
    FreeAll({homogeneous, an, bn});
  }
  FreeAll({point, x, y, s1, s2});
  return answer;
}
