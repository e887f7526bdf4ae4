/*
 * Recognises recurrences a_{n+1} = r whose right side is a product or a power in a_n, and writes
 * closed forms for the power law k·a_n^m and the fraction (alpha·a_n + beta)/(gamma·a_n + delta).
 * The classifiers take r over, return a form code and hand out the coefficients that the solvers
 * work with. The fractional solver reduces to the affine one where it can and otherwise uses the
 * fixed points of the map. Its closed forms then go through the power helpers, which clear
 * denominators inside powers with n in the exponent. Trees are handed over from call to call, so a
 * node needed twice is copied first.
 */
#include "backup/algebra/calculus/rsolve/cas_rec_nonlinear.h"

#include <vector>

#include "backup/algebra/calculus/rsolve/cas_rec_first_order.h"
#include "backup/algebra/calculus/rsolve/cas_rec_names.h"
#include "backup/algebra/calculus/rsolve/cas_rec_support.h"
#include "backup/algebra/calculus/solve/cas_solve_for_variable.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/factor/cas_factor_expression.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

using namespace cas::rec;

namespace {

CasNode* TermA() { return CasRecNewName(kRecSequenceA, kRecTermN); }

bool IsTermA(const CasNode* t) {
  CasNode* an = TermA();
  const bool equal = CasTreesEqual(t, an) != 0;
  CasFreeTree(an);
  return equal;
}

bool HasA(const CasNode* t) { return HasTerm(t); }

const CasNode* Base(const CasNode* power) { return power->u.links.first; }
const CasNode* Exponent(const CasNode* power) { return CasSecondOperand(power); }

// The sum's a_n terms over a_n (factored) and the other terms; false when
// that coefficient still holds a_n.
bool SplitSum(const CasNode* sum, CasNode** coefficient, CasNode** rest) {
  // For 2·a_n + k·a_n + 3 the quotient is k + 2 and the rest 3. A term a_n^2 leaves an a_n in the
  // quotient and the split fails, with the outputs untouched.
  CasNode* withA = IntLeaf(0);
  CasNode* others = IntLeaf(0);
  for (const CasNode* t : cas::OperandsOf(sum)) {
    if (HasA(t))
      withA = AddNode(withA, Copy(t));
    else
      others = AddNode(others, Copy(t));
  }
  CasNode* c = CasFactorTree(DivNode(withA, TermA()));
  if (HasA(c)) {
    CasFreeTree(c);
    CasFreeTree(others);
    return false;
  }
  *coefficient = c;
  *rest = others;
  return true;
}

// The power-law reading of a product: 1 with (m, k).
bool ReadPowerLaw(const CasNode* r, CasNode** m, CasNode** k, bool* reject) {
  // For 5·a_n^3 the loop ends with exponent 3 and factor 5.
  CasNode* exponent = nullptr;
  CasNode* factor = IntLeaf(1);
  for (const CasNode* f : cas::OperandsOf(r)) {
    // An a_n in an exponent, or a second power of a_n further down, sets reject and makes the
    // caller give up; a plain false lets it go on to the fraction reading.
    if (f->opcode == kOpPower && HasA(Exponent(f))) {
      *reject = true;
      break;
    }
    if (f->opcode == kOpPower && IsTermA(Base(f))) {
      if (exponent != nullptr) {
        *reject = true;
        break;
      }
      exponent = Copy(Exponent(f));
    } else if (!HasA(f)) {
      factor = MulNode(factor, Copy(f));
    } else {
      CasFreeTree(exponent);
      CasFreeTree(factor);
      return false;
    }
  }
  if (*reject || exponent == nullptr) {
    CasFreeTree(exponent);
    CasFreeTree(factor);
    return false;
  }
  *m = exponent;
  *k = factor;
  return true;
}

// The parts of kappa·(alpha·a_n + beta)/(gamma·a_n + delta). A null alpha or gamma means that no
// such factor has been met. Since kappa owns a node from the start, Free is due even when reading
// fails.
struct Fraction {
  CasNode* alpha = nullptr;
  CasNode* beta = nullptr;
  CasNode* gamma = nullptr;
  CasNode* delta = nullptr;
  CasNode* kappa = IntLeaf(1);
  void Free() {
    for (CasNode* t : {alpha, beta, gamma, delta, kappa}) CasFreeTree(t);
  }
};

bool ReadFraction(const CasNode* r, Fraction& fr) {
  // The factors 3, a_n + 1 and (2·a_n + 5)^-1 give kappa 3, alpha 1, beta 1, gamma 2 and delta 5.
  // After false the struct may be partly filled and still has to be freed by the caller.
  for (const CasNode* f : cas::OperandsOf(r)) {
    if (f->opcode == kOpPower) {
      if (HasA(Exponent(f))) return false;
      if (HasA(Base(f))) {
        if (!CasIsMinusOne(Exponent(f)) || fr.gamma != nullptr) return false;
        if (!CasRecSplitLinear(Copy(Base(f)), &fr.gamma, &fr.delta)) return false;
        continue;
      }
      fr.kappa = MulNode(fr.kappa, Copy(f));
    } else if (HasA(f)) {
      // A second factor holding a_n would make the numerator quadratic, which this form cannot
      // express.
      if (fr.alpha != nullptr) return false;
      if (!CasRecSplitLinear(Copy(f), &fr.alpha, &fr.beta)) return false;
    } else {
      fr.kappa = MulNode(fr.kappa, Copy(f));
    }
  }
  return true;
}

// Exactly one of a_n and a_{n+1} in the tree: that term, else null.
CasNode* OnlyTerm(const CasNode* tree) {
  const bool a = HasTerm(tree);
  const bool next = HasNext(tree);
  // With both terms or neither in the base there is no single term to pull out.
  if (a == next) return nullptr;
  return CasRecNewName(kRecSequenceA, a ? kRecTermN : kRecTermNext);
}

// The power rewritten as the raw product t^e·c^e, or null.
CasNode* DistributeOne(const CasNode* power) {
  if (power->opcode != kOpPower || power->count != 2) return nullptr;
  CasNode* t = OnlyTerm(Base(power));
  if (t == nullptr) return nullptr;
  CasNode* c = DivNode(Copy(Base(power)), Copy(t));
  // (c·t)^e = c^e·t^e can fail for a negative c: with c = t = -1 and e = 1/2 the left side is 1
  // and the right side is not. So c must be proven positive, and a c of 1 leaves nothing to split
  // off.
  if (Contains(c, t) || CasCompareWithZero(c) != kCasSignPositive || CasIsOne(c)) {
    CasFreeTree(c);
    CasFreeTree(t);
    return nullptr;
  }
  CasNode* left = PowNode(t, Copy(Exponent(power)));
  CasNode* right = PowNode(c, Copy(Exponent(power)));
  return CasNewBinaryRaw(kOpProduct, left, right);
}

// The first power u^w whose exponent holds n and whose base has a
// denominator other than 1, as the side itself or as a factor of the side;
// its slot, or null. A power inside one term of a sum is not taken: moving
// its denominator would scale that term alone and change the value.
CasNode** FindFractionalPower(CasNode** slot) {
  auto qualifies = [](const CasNode* t) {
    if (t->opcode != kOpPower || t->count != 2 || !HasIndex(Exponent(t))) return false;
    CasNode* num = nullptr;
    CasNode* den = nullptr;
    CasSplitNumDen(Copy(Base(t)), &num, &den);
    const bool fractional = !CasIsOne(den);
    CasFreeTree(num);
    CasFreeTree(den);
    return fractional;
  };
  // The result points into the tree itself, so it must be used before that side is re-evaluated.
  CasNode* tree = *slot;
  if (qualifies(tree)) return slot;
  if (tree->opcode != kOpProduct) return nullptr;
  if (qualifies(tree->u.links.first)) return &tree->u.links.first;
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    if (qualifies(cell->operand)) return &cell->operand;
  return nullptr;
}

// Moves the denominator of the power in *slot (of the side *own) to *other.
void MovePowerDenominator(CasNode** slot, CasNode** own, CasNode** other) {
  CasNode* power = *slot;
  CasNode* num = nullptr;
  CasNode* den = nullptr;
  // With (2/3)^n on one side and 5 on the other, the slot becomes 2^n and the other side 5·3^n,
  // which leaves the quotient of the two sides unchanged.
  CasSplitNumDen(Copy(Base(power)), &num, &den);
  CasNode* exponent = Copy(Exponent(power));
  *slot = PowNode(num, Copy(exponent));
  (*slot)->flags |= kCasFlagReevaluate;
  // The slot is not used from here on, because re-evaluating the side may rebuild its operands.
  // The flag set just before marks the new power for that pass.
  CasFreeTree(power);
  *own = CasReevaluateMarked(*own);
  *other = CasRecMergePowers(*other, PowNode(den, exponent));
}

}  // namespace

// Takes t over whatever the result and writes the outputs only on success. It reads a_n itself, a
// product or a sum; other shapes return 0. For 4·k·a_n the coefficient is 4·k and the rest 0.
int CasRecSplitLinear(CasNode* t, CasNode** coefficient, CasNode** rest) {
  int ok = 0;
  if (IsTermA(t)) {
    *coefficient = IntLeaf(1);
    *rest = IntLeaf(0);
    ok = 1;
  } else if (t->opcode == kOpProduct) {
    CasNode* q = DivNode(Copy(t), TermA());
    if (!HasA(q)) {
      *coefficient = q;
      *rest = IntLeaf(0);
      ok = 1;
    } else {
      CasFreeTree(q);
    }
  } else if (t->opcode == kOpSum) {
    ok = SplitSum(t, coefficient, rest) ? 1 : 0;
  }
  CasFreeTree(t);
  return ok;
}

// Tries the readings in order: r/a_n free of a_n, then the power law, then the fraction. r is
// consumed in each case, and a result of 0 leaves the outputs unwritten.
int CasRecClassifyProduct(CasNode* r, CasNode** out1, CasNode** out2, CasNode** out3, CasNode** out4) {
  CasNode* q = DivNode(Copy(r), TermA());
  if (!HasA(q)) {
    CasFreeTree(r);
    // A quotient with n, as from n·a_n, changes from step to step and makes the product form. A
    // constant quotient such as 3 is the affine form with coefficient 3 and added term 0.
    if (HasIndex(q)) {
      *out1 = q;
      return kRecFormProduct;
    }
    *out1 = q;
    *out2 = IntLeaf(0);
    return kRecFormAffine;
  }
  CasFreeTree(q);
  // From here on the coefficients must be free of n, since the closed forms for power laws and
  // fractions repeat one and the same map.
  if (HasIndex(r) || r->opcode != kOpProduct) {
    CasFreeTree(r);
    return 0;
  }
  bool reject = false;
  if (ReadPowerLaw(r, out1, out2, &reject)) {
    CasFreeTree(r);
    return kRecFormPowerLaw;
  }
  if (reject) {
    CasFreeTree(r);
    return 0;
  }
  Fraction fr;
  int form = 0;
  if (ReadFraction(r, fr)) {
    // A missing numerator or denominator is read as 0·a_n + 1. So 5·(a_n + 2)^-1 yields alpha 0,
    // beta 5, gamma 1 and delta 2 once kappa is multiplied in.
    if (fr.alpha == nullptr) {
      fr.alpha = IntLeaf(0);
      fr.beta = IntLeaf(1);
    }
    if (fr.gamma == nullptr) {
      fr.gamma = IntLeaf(0);
      fr.delta = IntLeaf(1);
    }
    CasNode* alpha = MulNode(Copy(fr.alpha), Copy(fr.kappa));
    CasNode* beta = MulNode(Copy(fr.beta), Copy(fr.kappa));
    // Without a_n in the denominator the map is affine: 3·(a_n + 1) gives coefficient 3 and added
    // term 3.
    if (CasIsZero(fr.gamma)) {
      *out1 = DivNode(alpha, Copy(fr.delta));
      *out2 = DivNode(beta, Copy(fr.delta));
      form = kRecFormAffine;
    } else {
      *out1 = alpha;
      *out2 = beta;
      *out3 = Copy(fr.gamma);
      *out4 = Copy(fr.delta);
      form = kRecFormFractionalLinear;
    }
  }
  fr.Free();
  CasFreeTree(r);
  return form;
}

// Reads a bare power and takes r over. The fractional form fills just gamma and delta here, with
// the numerator understood as 1, so 1/(2·a_n + 3) gives 2 and 3. For a_n^m the one output is m,
// with the factor understood as 1.
int CasRecClassifyPower(CasNode* r, CasNode** out1, CasNode** out2) {
  int form = 0;
  if (r->opcode == kOpPower && r->count == 2 && !HasIndex(r) && !HasA(Exponent(r))) {
    const CasNode* u = Base(r);
    // Testing for -1 first makes 1/a_n a fraction with gamma 1 and delta 0 instead of a power law.
    if (CasIsMinusOne(Exponent(r))) {
      if (IsTermA(u)) {
        *out1 = IntLeaf(1);
        *out2 = IntLeaf(0);
        form = kRecFormFractionalLinear;
      } else if (u->opcode == kOpSum) {
        if (SplitSum(u, out1, out2)) form = kRecFormFractionalLinear;
      } else if (u->opcode == kOpProduct) {
        CasNode* gamma = DivNode(Copy(u), TermA());
        if (!HasA(gamma)) {
          *out1 = gamma;
          *out2 = IntLeaf(0);
          form = kRecFormFractionalLinear;
        } else {
          CasFreeTree(gamma);
        }
      }
    } else if (IsTermA(u)) {
      *out1 = Copy(Exponent(r));
      form = kRecFormPowerLaw;
    }
  }
  CasFreeTree(r);
  return form;
}

// Rewrites at most one power per call, either t itself or a direct operand, and looks no deeper.
// (4·a_n)^(1/2) becomes a_n^(1/2)·4^(1/2).
CasNode* CasRecDistributePowers(CasNode* t) {
  if (CasIsLeaf(t) || t->count == 0) return t;
  if (CasNode* rewritten = DistributeOne(t)) {
    CasFreeTree(t);
    return rewritten;
  }
  if (CasNode* rewritten = DistributeOne(t->u.links.first)) {
    CasFreeTree(t->u.links.first);
    t->u.links.first = rewritten;
    return t;
  }
  for (CasOperandCell* cell = t->u.links.cells; cell != nullptr; cell = cell->next) {
    if (CasNode* rewritten = DistributeOne(cell->operand)) {
      CasFreeTree(cell->operand);
      cell->operand = rewritten;
      return t;
    }
  }
  return t;
}

// Multiplies t by power = y^s, taking both over, and joins y^s with a factor x^a of t when the
// sign of s - a can be decided. A sum is handled term by term; if no factor fits, the plain
// product is returned.
CasNode* CasRecMergePowers(CasNode* t, CasNode* power) {
  if (power->opcode != kOpPower) return CasExpand(MulNode(t, power));
  t = CasExpand(t);
  if (t->opcode == kOpSum) {
    CasNode* sum = IntLeaf(0);
    for (const CasNode* term : cas::OperandsOf(t)) sum = AddNode(sum, CasRecMergePowers(Copy(term), Copy(power)));
    CasFreeTree(t);
    CasFreeTree(power);
    return sum;
  }
  const CasNode* y = Base(power);
  const CasNode* s = Exponent(power);
  auto merge = [&](const CasNode* factor) -> CasNode* {
    if (factor->opcode != kOpPower) return nullptr;
    const CasNode* x = Base(factor);
    const CasNode* a = Exponent(factor);
    CasNode* d = SubNode(Copy(s), Copy(a));
    CasNode* merged = nullptr;
    // The smaller exponent goes onto the joint base and the surplus stays with the base that had
    // more. 2^n·3^(n+1) has d = 1 and becomes 6^n·3, while 2^(n+1)·3^n has d = -1 and becomes
    // 6^n·2.
    const int sign = CasIsZero(d) ? kCasSignZero : CasCompareWithZero(d);
    if (sign == kCasSignZero) {
      merged = PowNode(MulNode(Copy(x), Copy(y)), Copy(a));
    } else if (sign == kCasSignPositive) {
      merged = MulNode(PowNode(MulNode(Copy(x), Copy(y)), Copy(a)), PowNode(Copy(y), Copy(d)));
    } else if (sign == kCasSignNegative) {
      merged = MulNode(PowNode(MulNode(Copy(x), Copy(y)), Copy(s)), PowNode(Copy(x), SubNode(IntLeaf(0), Copy(d))));
    }
    CasFreeTree(d);
    return merged;
  };
  CasNode* result = nullptr;
  if (t->opcode == kOpPower) {
    result = merge(t);
  } else if (t->opcode == kOpProduct) {
    const std::vector<const CasNode*> factors = cas::OperandsOf(t);
    // The search ends at the first factor that merges, as the power may be used up only once; the
    // other factors are then multiplied back on.
    for (std::size_t i = 0; i < factors.size() && result == nullptr; ++i) {
      if (i > 0 && factors[i]->opcode != kOpPower) continue;
      CasNode* merged = merge(factors[i]);
      if (merged == nullptr) {
        if (i == 0 && factors[0]->opcode == kOpPower) continue;
        continue;
      }
      CasNode* product = merged;
      for (std::size_t j = 0; j < factors.size(); ++j)
        if (j != i) product = MulNode(product, Copy(factors[j]));
      result = product;
    }
  }
  if (result == nullptr) return MulNode(t, power);
  CasFreeTree(t);
  CasFreeTree(power);
  return result;
}

// Moves at most one inner denominator per call, looking in the numerator first, and rebuilds the
// quotient in *tree. A result of 1 means that another pass may find more.
int CasRecNormalizeExponents(CasNode** tree) {
  CasNode* num = nullptr;
  CasNode* den = nullptr;
  CasSplitNumDen(*tree, &num, &den);
  *tree = nullptr;
  int changed = 0;
  if (CasNode** slot = FindFractionalPower(&num)) {
    MovePowerDenominator(slot, &num, &den);
    changed = 1;
  } else if (CasNode** slot2 = FindFractionalPower(&den)) {
    MovePowerDenominator(slot2, &den, &num);
    changed = 1;
  }
  *tree = DivNode(num, den);
  return changed;
}

CasNode* CasRecSolvePowerLaw(CasNode* m, CasNode* k, CasNode* v, int flag) {
  if (CasIsZero(v)) {
    CasFreeTree(m);
    CasFreeTree(k);
    return AnswerA(v);
  }
  // After M steps from v the exponent of v is r = m^M, and k has gathered the power 1 + m + ... +
  // m^(M-1) = (r - 1)/(m - 1). For m = 2, k = 3 and M = 2 this gives v^4·3^3. The formula needs an
  // m other than 1.
  CasNode* r = PowNode(Copy(m), IndexM(flag));
  CasNode* head = PowNode(v, Copy(r));
  CasNode* value = MulNode(head, PowNode(k, DivNode(SubNode(r, IntLeaf(1)), SubNode(m, IntLeaf(1)))));
  return AnswerA(value);
}

namespace {

// Works in place on the right side of a single answer equation; an error node or an empty list
// comes back unchanged. Four passes at most keep the work bounded should moving one power expose
// another.
CasNode* Tidy(CasNode* answer) {
  if (answer->opcode != kOpList || answer->count != 1) return answer;
  CasNode* equation = answer->u.links.first;
  CasNode** right = &equation->u.links.cells->operand;
  for (int pass = 0; pass < 4; ++pass)
    if (!CasRecNormalizeExponents(right)) break;
  return answer;
}

}  // namespace

CasNode* CasRecSolveFractionalLinear(CasNode* alpha, CasNode* beta, CasNode* gamma, CasNode* delta, CasNode* v,
                                     int flag) {
  auto freeAll = [&] {
    for (CasNode* t : {alpha, beta, gamma, delta, v}) CasFreeTree(t);
  };
  {
    // This is the denominator of the first step. If it is zero, the sequence cannot leave its
    // starting value and the answer is the empty list.
    CasNode* first = AddNode(MulNode(Copy(gamma), Copy(v)), Copy(delta));
    const bool undefined = IsZeroValue(first);
    CasFreeTree(first);
    if (undefined) {
      freeAll();
      return EmptyList();
    }
  }
  // With gamma zero the test above was a test of delta alone, so a delta found to be zero does not
  // reach these divisions.
  if (CasIsZero(gamma)) {
    CasFreeTree(gamma);
    CasNode* c = DivNode(alpha, Copy(delta));
    return CasRecSolveAffine(c, DivNode(beta, delta), v, flag);
  }
  // Without beta the reciprocal u = 1/a_n follows the affine rule u' = (delta/alpha)·u +
  // gamma/alpha. For a_n/(a_n + 1) from 1 that is u' = u + 1, so u = 1 + M and the answer is 1/(1
  // + M). A start of zero has no reciprocal and stays zero, so it is answered first.
  if (CasIsZero(beta)) {
    CasFreeTree(beta);
    if (CasIsZero(v)) {
      for (CasNode* t : {alpha, gamma, delta}) CasFreeTree(t);
      return AnswerA(v);
    }
    CasNode* c = DivNode(delta, Copy(alpha));
    CasNode* u = CasRecSolveAffine(c, DivNode(gamma, alpha), PowNode(v, IntLeaf(-1)), flag);
    CasNode* value = PowNode(Copy(CasSecondOperand(u->u.links.first)), IntLeaf(-1));
    CasFreeTree(u);
    return Tidy(AnswerA(CasToCommonDenominator(value)));
  }
  {
    // A zero determinant makes the map constant with value alpha/gamma. (2·a_n + 4)/(a_n + 2)
    // gives 2 at each step: a start of 2 is a constant answer, but a start of 5 fits no single
    // constant, so the list is empty.
    CasNode* det = SubNode(MulNode(Copy(alpha), Copy(delta)), MulNode(Copy(beta), Copy(gamma)));
    const bool constant = IsZeroValue(det);
    CasFreeTree(det);
    if (constant) {
      CasNode* fixed = DivNode(Copy(alpha), Copy(gamma));
      const bool same = SameValue(v, fixed);
      CasFreeTree(fixed);
      if (same) {
        for (CasNode* t : {alpha, beta, gamma, delta}) CasFreeTree(t);
        return AnswerA(v);
      }
      freeAll();
      return EmptyList();
    }
  }
  // A fixed point satisfies x·(gamma·x + delta) = alpha·x + beta, which gives this quadratic with
  // b_n as the unknown. For 2/(a_n + 1) it is x^2 + x - 2 = 0, with roots 1 and -2.
  CasNode* bn = CasRecNewName(kRecSequenceB, kRecTermN);
  CasNode* quadratic = SubNode(AddNode(MulNode(Copy(gamma), PowNode(Copy(bn), IntLeaf(2))), MulNode(SubNode(Copy(delta), Copy(alpha)), Copy(bn))),
                           Copy(beta));
  CasNode* solutions = CasSolveForVariable(quadratic, bn);
  if (solutions->opcode == kOpError) {
    CasFreeTree(bn);
    freeAll();
    return solutions;
  }
  std::vector<const CasNode*> roots;
  bool sound = solutions->opcode == kOpList;
  // A solution counts only as b_n = x with x free of b_n, and one entry of another shape spoils
  // the whole result. The roots point into solutions, so that list must live until the answer is
  // built.
  for (const CasNode* s : cas::OperandsOf(solutions)) {
    if (s->opcode != kOpEqual || !CasTreesEqual(s->u.links.first, bn) || Contains(CasSecondOperand(s), bn))
      sound = false;
    else
      roots.push_back(CasSecondOperand(s));
  }
  CasFreeTree(bn);
  CasNode* answer = nullptr;
  if (!sound || roots.empty()) {
    // No fixed point the solver could write (complex ones in Real mode):
    // the recurrence stays unsolved rather than failing inside.
    answer = EmptyList();
  } else if (roots.size() > 2) {
    CasFreeTree(solutions);
    freeAll();
    CasRaiseError(kCasErrInternal);
  } else if (roots.size() == 2) {
    const CasNode* x1 = roots[0];
    const CasNode* x2 = roots[1];
    // A start on a fixed point stays there. Answering it here also keeps v - x2 from being a zero
    // divisor below.
    if (SameValue(v, x1) || SameValue(v, x2)) {
      answer = AnswerA(Copy(v));
    } else {
      // (a_n - x1)/(a_n - x2) is multiplied by rho at each step, and solving for a_n gives the
      // value below. For 2/(a_n + 1) from 0, with x1 = 1 and x2 = -2, k and rho are both -1/2;
      // after one step krho is 1/4 and the value (1 + 1/2)/(1 - 1/4) = 2.
      CasNode* k = DivNode(SubNode(Copy(v), Copy(x1)), SubNode(Copy(v), Copy(x2)));
      // If gamma·x + delta were zero at a fixed point, alpha·x + beta would be zero too, and so
      // would the determinant; a nonzero determinant therefore keeps these divisors nonzero.
      CasNode* rho = DivNode(AddNode(MulNode(Copy(gamma), Copy(x2)), Copy(delta)), AddNode(MulNode(Copy(gamma), Copy(x1)), Copy(delta)));
      CasNode* krho = MulNode(k, PowNode(rho, IndexM(flag)));
      CasNode* top = SubNode(Copy(x1), MulNode(Copy(x2), Copy(krho)));
      CasNode* value = DivNode(top, SubNode(IntLeaf(1), krho));
      answer = Tidy(AnswerA(CasToCommonDenominator(value)));
    }
  } else {
    const CasNode* x = roots[0];
    if (SameValue(v, x)) {
      answer = AnswerA(Copy(v));
    } else {
      // For a double root, 1/(a_n - x) grows by gamma/(gamma·x + delta) at each step. With -1/(a_n
      // + 2) from 0, x is -1 and the growth 1, so one step takes the reciprocal from 1 to 2 and
      // gives -1 + 1/2 = -1/2.
      CasNode* inner = AddNode(PowNode(SubNode(Copy(v), Copy(x)), IntLeaf(-1)),
                           MulNode(DivNode(Copy(gamma), AddNode(MulNode(Copy(gamma), Copy(x)), Copy(delta))), IndexM(flag)));
      CasNode* value = AddNode(Copy(x), PowNode(CasToCommonDenominator(inner), IntLeaf(-1)));
      answer = Tidy(AnswerA(value));
    }
  }
  // Freed only now because the roots used above lie inside this list. The next call frees v as
  // well, which is why the answers from the fixed points were built on copies.
  CasFreeTree(solutions);
  freeAll();
  return answer;
}
