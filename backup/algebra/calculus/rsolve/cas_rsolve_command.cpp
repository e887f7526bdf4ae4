/*
 * Answers an rSolve node by finding which shape of problem it holds and passing it to the method
 * for that shape. CasEvalRSolve rewrites the plain initial names, then picks the system form,
 * FormA or FormB from the operands. FormA and FormB rename the sequence to a, turn the recurrence
 * into one difference and choose a path by which terms of a survive there. Answers go through
 * GuardHoles with the denominators lost in solving and are renamed back; an empty list becomes the
 * unsolved recurrence. A two-condition recurrence of first order is cut to one condition and run
 * through CasEvalRSolve again.
 */
#include "backup/algebra/calculus/rsolve/cas_rsolve.h"

#include <vector>

#include "backup/algebra/calculus/rsolve/cas_rec_first_order.h"
#include "backup/algebra/calculus/rsolve/cas_rec_holes.h"
#include "backup/algebra/calculus/rsolve/cas_rec_names.h"
#include "backup/algebra/calculus/rsolve/cas_rec_nonlinear.h"
#include "backup/algebra/calculus/rsolve/cas_rec_second_order.h"
#include "backup/algebra/calculus/rsolve/cas_rec_support.h"
#include "backup/algebra/calculus/rsolve/cas_rsolve_internal.h"
#include "backup/algebra/calculus/solve/cas_solve_for_variable.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/factor/cas_factor_expression.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"
#include "backup/algebra/simplify/relations/cas_relation_handlers.h"

using namespace cas::rec;
using cas::rsolve::Condition;

namespace {

CasNode* Error(CasErrorCode code) { return CasNewErrorNode(code); }

CasNode* Term(int role) { return CasRecNewName(kRecSequenceA, role); }

// d (taken) solved for the term of the role into *rhs; a failure node or null.
CasNode* SolveForRole(CasNode* d, int role, CasNode** rhs) {
  CasNode* term = Term(role);
  CasNode* failure = cas::rsolve::SolveForTerm(d, term, rhs);
  CasFreeTree(term);
  return failure;
}

// A name id is the sequence times 6 plus the role, so one comparison tests both the letter and the
// kind of term.
bool IsTerm(const CasNode* t, int role) { return CasRecSequenceNameId(t) == kRecSequenceA * 6 + role; }

// Relabelling that maps sequence s onto a (its own inverse).
int KindFor(int sequence) { return sequence == kRecSequenceB ? kRecSwapAB : sequence == kRecSequenceC ? kRecSwapAC : 0; }

void Relabel(CasNode* tree, int sequence) {
  if (const int kind = KindFor(sequence)) CasRecRelabelSequences(tree, kind);
}

// The unsolved answer of the one-recurrence forms: {recurrence}.
CasNode* Unsolved(const CasNode* recurrence) { return CasNewUnary(kOpList, CasCopyTree(recurrence)); }

// The common ending after a method.
CasNode* Finish(CasNode* result, const CasNode* recurrence, int sequence) {
  // Only a real answer is relabelled. The unsolved one is copied from the operand, which still
  // carries the names the user wrote, so swapping its letters would be wrong.
  if (result->opcode == kOpError) return result;
  if (IsEmptyList(result)) {
    CasFreeTree(result);
    return Unsolved(recurrence);
  }
  Relabel(result, sequence);
  return result;
}

// Null entries are expected here: the output slots start as null and a classifier may fill only
// some of them.
void FreeOuts(std::initializer_list<CasNode*> outs) {
  for (CasNode* t : outs) CasFreeTree(t);
}

// Runs the solver of a first-order form on its outputs.
CasNode* RunFirstOrderForm(int form, CasNode* o1, CasNode* o2, CasNode* o3, CasNode* o4, CasNode* v, int flag) {
  // Each solver takes over the outputs and v that it is given. Slots that a form does not pass on
  // are not freed here, so they have to be null on entry.
  switch (form) {
    case kRecFormSum: return CasRecSolveBySum(o1, v, flag);
    case kRecFormProduct: return CasRecSolveByProduct(o1, v, flag);
    case kRecFormAffine: return CasRecSolveAffine(o1, o2, v, flag);
    case kRecFormAffineExp: return CasRecSolveAffineExp(o1, o2, o3, v, flag);
    case kRecFormAffineLinear: return CasRecSolveAffineLinear(o1, o2, o3, v, flag);
    case kRecFormFractionalLinear: return CasRecSolveFractionalLinear(o1, o2, o3, o4, v, flag);
    case kRecFormPowerLaw: return CasRecSolvePowerLaw(o1, o2, v, flag);
    default: CasRaiseError(kCasErrInternal);
  }
}

// a_{n+1} = r: classification by the top node of r and the method.
CasNode* SolveFirstOrder(CasNode* r, CasNode* v, int flag) {
  // The top node alone selects the classifier below, so the right side is brought to one settled
  // shape before the switch looks at it.
  r = CasRecDistributePowers(CasToCommonDenominator(CasExpand(r)));
  CasNode* o[4] = {nullptr, nullptr, nullptr, nullptr};
  int form = 0;
  switch (r->opcode) {
    case kOpName:
      if (IsTerm(r, kRecTermN)) {
        // a_{n+1} = a_n is a constant sequence, so the start value v itself is the closed form and
        // is handed over to the answer.
        CasFreeTree(r);
        return AnswerA(v);
      }
      break;
    case kOpSum:
      form = CasRecClassifySum(Copy(r), &o[0], &o[1], &o[2]);
      // A sum may still be a product in disguise: n·a_n + a_n is (n + 1)·a_n. Classifiers consume
      // their tree, so each attempt gets its own copy, and a factored tree that is no product is
      // freed here.
      if (form == 0) {
        CasNode* factored = CasFactorTree(Copy(r));
        if (factored->opcode == kOpProduct)
          form = CasRecClassifyProduct(factored, &o[0], &o[1], &o[2], &o[3]);
        else
          CasFreeTree(factored);
      }
      break;
    case kOpProduct:
      form = CasRecClassifyProduct(Copy(r), &o[0], &o[1], &o[2], &o[3]);
      // The reverse retry: a product that fits no product form may fit a sum form once multiplied
      // out, as 2·(a_n + 3) becomes 2·a_n + 6.
      if (form == 0) {
        CasNode* expanded = CasExpand(Copy(r));
        if (expanded->opcode == kOpSum)
          form = CasRecClassifySum(expanded, &o[0], &o[1], &o[2]);
        else
          CasFreeTree(expanded);
      }
      break;
    case kOpPower:
      form = CasRecClassifyPower(Copy(r), &o[0], &o[1]);
      // A bare power has no numerator of its own. The two outputs describe the denominator and
      // move to the last two slots, while 0 and 1 stand for the numerator 0·a_n + 1.
      if (form == kRecFormFractionalLinear) {
        o[2] = o[0];
        o[3] = o[1];
        o[0] = IntLeaf(0);
        o[1] = IntLeaf(1);
      } else if (form == kRecFormPowerLaw) {
        // A bare power carries no factor, so the second argument that the power-law solver expects
        // is supplied as 1.
        o[1] = IntLeaf(1);
      }
      break;
    default:
      break;
  }
  CasFreeTree(r);
  if (form == 0) {
    FreeOuts({o[0], o[1], o[2], o[3], v});
    return EmptyList();
  }
  return RunFirstOrderForm(form, o[0], o[1], o[2], o[3], v, flag);
}

// A recurrence holding one term a_{n+h} only: a_{n+h} = F(n), checked
// against the given values; the answer for sequence a.
CasNode* SolveExplicit(CasNode* d, int h, const std::vector<const Condition*>& conditions) {
  // The formula holds from index h on; a value below h that was not given
  // would be pinned to the formula's value there.
  for (const Condition* c : conditions) {
    if (!c->given && c->index < h) {
      CasFreeTree(d);
      return EmptyList();
    }
  }
  CasNode* f = nullptr;
  // The single term present decides the role: h is 0, 1 or 2 for a_n, a_{n+1} or a_{n+2}. d is
  // used up here even on failure, so nothing is left to free.
  CasNode* failure = SolveForRole(d, h == 0 ? kRecTermN : h == 1 ? kRecTermNext : kRecTermNext2, &f);
  if (failure != nullptr) return failure;
  for (const Condition* c : conditions) {
    if (!c->given) continue;
    // f gives a_{n+h}, so a_i is f at n = i - h. For a_{n+1} = n^2 the condition a_1 = 0 is tested
    // at n = 0 and fits, while a_1 = 5 ends in error 16.
    CasNode* at = AtIndex(Copy(f), c->index - h);
    const bool agrees = SameValue(at, c->value);
    CasFreeTree(at);
    if (!agrees) {
      CasFreeTree(f);
      return Error(kCasErrDomain);
    }
  }
  if (h > 0) {
    // The formula is moved from a_{n+h} to a_n by putting n - h for n: a_{n+1} = n^2 becomes a_n =
    // (n - 1)^2.
    CasNode* shifted = SubNode(CasRecNewIndexName(), IntLeaf(h));
    f = ReplaceIndex(f, shifted);
    CasFreeTree(shifted);
  }
  return AnswerA(f);
}

// ---- form A: one first-order recurrence, one condition ----

CasNode* FormA(const CasNode* recurrence, const CasNode* conditionEquation) {
  if (recurrence->opcode != kOpEqual || conditionEquation->opcode != kOpEqual) return Error(kCasErrArgumentType);
  Condition condition;
  // The index-two flag is 0 here, so the one condition can only be at index 0 or 1. A refusal
  // leaves no value to free.
  if (CasNode* refusal = cas::rsolve::ReadCondition(conditionEquation, 0, &condition)) return refusal;
  const int s = condition.sequence;
  if (CasRecTreeHasClass(recurrence, 1 + s)) {
    CasFreeTree(condition.value);
    return Error(kCasErrArgumentType);
  }
  // The work is done on a renamed copy; the operand stays as typed because Finish may have to
  // return it as the unsolved answer.
  CasNode* rec = Copy(recurrence);
  Relabel(rec, s);
  Relabel(condition.value, s);
  const int flag = condition.index == 0 ? 1 : 0;
  CasNode* d = cas::rsolve::Normalize(rec, true);
  const bool hasTerm = HasTerm(d);
  const bool hasNext = HasNext(d);
  if (hasTerm && hasNext) {
    CasNode* r = nullptr;
    CasNode* failure = SolveForRole(d, kRecTermNext, &r);
    if (failure != nullptr) {
      CasFreeTree(rec);
      CasFreeTree(condition.value);
      return failure;
    }
    // The lost denominators must be found before the next call, which consumes r. They are those
    // typed in the recurrence that r no longer divides by.
    CasNode* holes = cas::rsolve::LostDenominators(cas::rsolve::TypedDenominators(rec), r);
    CasFreeTree(rec);
    // SolveFirstOrder takes over condition.value, so this path does not free it, unlike the
    // explicit path below, where the condition is only read.
    CasNode* answer = cas::rsolve::GuardHoles(SolveFirstOrder(r, condition.value, flag), holes, condition.index);
    CasFreeTree(holes);
    return Finish(answer, recurrence, s);
  }
  if (hasTerm || hasNext) {
    CasNode* holes = cas::rsolve::LostDenominators(cas::rsolve::TypedDenominators(rec), d);
    // a_n cancelled out of a_{n+1} = (2a_n - 2)/(a_n - 1): the start is not
    // pinned to the formula's value, so a free start has no one closed form.
    const bool freeStart = hasNext && HasTerm(rec) && holes->count > 0 && !condition.given;
    CasFreeTree(rec);
    CasNode* answer = nullptr;
    if (freeStart) {
      CasFreeTree(d);
      answer = EmptyList();
    } else {
      const std::vector<const Condition*> conditions = {&condition};
      answer = cas::rsolve::GuardHoles(SolveExplicit(d, hasTerm ? 0 : 1, conditions), holes, condition.index);
    }
    CasFreeTree(holes);
    CasFreeTree(condition.value);
    return Finish(answer, recurrence, s);
  }
  // No term of the sequence is left after normalising, as in a_{n+1} = a_{n+1} + 1, where the
  // difference is a plain number. That is refused with error 43.
  CasFreeTree(rec);
  CasFreeTree(d);
  CasFreeTree(condition.value);
  return Error(kCasErrArgumentType);
}

// ---- form B: one recurrence, two conditions ----

// The recurrence difference g with n and the terms set; zero tested.
bool HoldsAt(const CasNode* g, int n, int lowRole, const CasNode* low, int highRole, const CasNode* high) {
  // The given values hold neither n nor sequence names, since ReadCondition refuses those, so the
  // second replacement cannot touch what the first one put in.
  CasNode* t = AtIndex(Copy(g), n);
  CasNode* lowName = Term(lowRole);
  CasNode* highName = Term(highRole);
  t = Replace(t, lowName, low);
  t = Replace(t, highName, high);
  const bool zero = IsZeroValue(t);
  FreeOuts({t, lowName, highName});
  return zero;
}

// The first-order reduction: terms a_n and a_{n+1} of g, after the shift
// when shifted (g has a_{n+1} and a_{n+2} then).
CasNode* ReduceFirstOrder(CasNode* g, bool shifted, const Condition& c1, const Condition& c2,
                          const CasNode* recurrence, int sequence, const CasNode* holes) {
  const bool lowPair = c1.index == 0;  // (0, 1) rather than (1, 2)
  const int lowRole = shifted ? kRecTermNext : kRecTermN;
  const int highRole = shifted ? kRecTermNext2 : kRecTermNext;
  // Shifted, the recurrence starts at a_2 = f(a_1): it does not tie a_0 to
  // a_1, so an answer written from a_0 or a_1 alone would pin the other
  // index's free value. Only two given values that fit it are answered.
  if (shifted && lowPair && !(c1.given && c2.given)) {
    CasFreeTree(g);
    return Unsolved(recurrence);
  }
  CasNode* condition = nullptr;
  if (c1.given && c2.given) {
    // n is the step that links the two conditions: 0 for (a_0, a_1) and 1 for (a_1, a_2), one less
    // when shifted. With a_{n+1} = 2a_n, a_0 = 1 and a_1 = 3, the step at n = 0 gives 2, so the
    // values contradict it and the answer is error 16.
    const int n = (shifted ? -1 : 0) + (lowPair ? 0 : 1);
    if (!HoldsAt(g, n, lowRole, c1.value, highRole, c2.value)) {
      CasFreeTree(g);
      return Error(kCasErrDomain);
    }
    condition = EquationNode(CasRecNewName(kRecSequenceA, kRecInitial0 + c1.index), Copy(c1.value));
  } else if (c1.given) {
    // With only the lower value given, the upper one follows from the recurrence, so its free
    // condition can be dropped.
    condition = EquationNode(CasRecNewName(kRecSequenceA, kRecInitial0 + c1.index), Copy(c1.value));
  } else if (c2.given && lowPair) {
    condition = EquationNode(CasRecNewName(kRecSequenceA, kRecInitial1), Copy(c2.value));
  } else if (c2.given) {
    // a_1 from a_2 through the recurrence.
    CasNode* t = AtIndex(Copy(g), shifted ? 0 : 1);
    // Example: a_{n+1} = 2a_n with a_2 = 12 is read at n = 1 as 12 = 2a_1, giving the condition
    // a_1 = 6. If the step has no single solution for a_1, the failure is returned.
    CasNode* highName = Term(highRole);
    t = Replace(t, highName, c2.value);
    CasFreeTree(highName);
    CasNode* lowName = Term(lowRole);
    CasNode* a1 = nullptr;
    CasNode* failure = cas::rsolve::SolveForTerm(t, lowName, &a1);
    CasFreeTree(lowName);
    if (failure != nullptr) {
      CasFreeTree(g);
      return failure;
    }
    condition = EquationNode(CasRecNewName(kRecSequenceA, kRecInitial1), a1);
  } else {
    condition = EquationNode(CasRecNewName(kRecSequenceA, kRecInitial1), CasRecNewName(kRecSequenceA, kRecInitial1));
  }
  // The shifted case is moved down by one so that the one-condition form can take it: a_{n+2} =
  // n·a_{n+1} becomes a_{n+1} = (n - 1)·a_n.
  if (shifted) {
    CasNode* back = SubNode(CasRecNewIndexName(), IntLeaf(1));
    g = ReplaceIndex(g, back);
    CasFreeTree(back);
    // The order matters: a_{n+1} must become a_n before a_{n+2} becomes a_{n+1}. The other way
    // round, both terms would end up as a_n.
    CasRecRelabelSequences(g, kRecNextToTerm);
    CasRecRelabelSequences(g, kRecNext2ToNext);
  }
  // The inner call has two operands and a plain equation, so it goes to FormA, which does not come
  // back here. It takes over g and the condition.
  CasNode* answer = cas::rsolve::RunRSolve(EquationNode(g, IntLeaf(0)), condition);
  CasNode* an = Term(kRecTermN);
  // An inner error or unsolved list has no a_n equation. It would show the rewritten g instead of
  // the user's input, so the original recurrence is returned in its place.
  const bool usable = FirstRightSide(answer, an) != nullptr;
  CasFreeTree(an);
  if (!usable) {
    CasFreeTree(answer);
    return Unsolved(recurrence);
  }
  // holes still belong to the recurrence before the shift, so the start index is the n of its
  // linking step, as in the test of the two values above.
  answer = cas::rsolve::GuardHoles(answer, holes, (shifted ? -1 : 0) + (lowPair ? 0 : 1));
  if (answer->opcode == kOpError) return answer;
  if (IsEmptyList(answer)) {
    CasFreeTree(answer);
    return Unsolved(recurrence);
  }
  Relabel(answer, sequence);
  return answer;
}

// The typed denominators of rec (only read) that solving g (only read) for
// its highest term no longer divides by.
CasNode* FormBHoles(const CasNode* rec, const CasNode* g, int highestRole) {
  CasNode* typed = cas::rsolve::TypedDenominators(rec);
  if (typed->count == 0) return typed;
  CasNode* r = nullptr;
  // Solving is only a probe on a copy. Its failure is dropped because the caller reports its own
  // failures, and g itself is then compared with the typed denominators.
  CasNode* failure = SolveForRole(Copy(g), highestRole, &r);
  if (failure != nullptr) {
    CasFreeTree(failure);
    return cas::rsolve::LostDenominators(typed, g);
  }
  CasNode* lost = cas::rsolve::LostDenominators(typed, r);
  CasFreeTree(r);
  return lost;
}

CasNode* FormB(const CasNode* recurrence, const CasNode* first, const CasNode* second) {
  if (recurrence->opcode != kOpEqual || first->opcode != kOpEqual || second->opcode != kOpEqual)
    return Error(kCasErrArgumentType);
  Condition c1;
  Condition c2;
  if (CasNode* refusal = cas::rsolve::ReadCondition(first, 1, &c1)) return refusal;
  if (CasNode* refusal = cas::rsolve::ReadCondition(second, 1, &c2)) {
    CasFreeTree(c1.value);
    return refusal;
  }
  // For use only while both values are still owned here, that is, before a second-order solver has
  // taken them over.
  auto refuse = [&](CasErrorCode code) {
    CasFreeTree(c1.value);
    CasFreeTree(c2.value);
    return Error(code);
  };
  // Both conditions must be for the recurrence's one sequence: a condition
  // for another letter would otherwise be applied to this one.
  if (c1.sequence != c2.sequence) return refuse(kCasErrArgumentType);
  const int s = c2.sequence;
  const int low = c1.index < c2.index ? c1.index : c2.index;
  const int high = c1.index < c2.index ? c2.index : c1.index;
  // The two indices must be neighbours: (0, 1) and (1, 2) pass, (0, 2) and a repeated index are
  // refused. The order in which they were written does not matter, as the swap below puts the
  // lower one in c1.
  if (high != low + 1) return refuse(kCasErrArgumentType);
  if (c1.index > c2.index) std::swap(c1, c2);
  const int flag = low == 0 ? 1 : 0;
  if (CasRecTreeHasClass(recurrence, 8 + s)) return refuse(kCasErrArgumentType);
  CasNode* rec = Copy(recurrence);
  Relabel(rec, s);
  Relabel(c1.value, s);
  Relabel(c2.value, s);
  CasNode* g = cas::rsolve::Normalize(rec, true);
  const bool h0 = HasTerm(g);
  const bool h1 = HasNext(g);
  const bool h2 = CasRecTreeHasClass(g, 6) != 0;
  CasNode* holes = FormBHoles(rec, g, h2 ? kRecTermNext2 : h1 ? kRecTermNext : kRecTermN);
  CasFreeTree(rec);
  CasNode* result = nullptr;
  // a_n together with a_{n+2} makes it second order, whether or not a_{n+1} occurs. Terms one step
  // apart are of first order, and a lone term is an explicit formula.
  if (h0 && h2) {
    CasNode* e = nullptr;
    CasNode* failure = SolveForRole(g, kRecTermNext2, &e);
    if (failure != nullptr) {
      FreeOuts({c1.value, c2.value, holes});
      return failure;
    }
    e = CasRecDistributePowers(CasRecDistributePowers(CasExpand(e)));
    CasNode* o[3] = {nullptr, nullptr, nullptr};
    const int form = CasRecClassifySecondOrder(e, &o[0], &o[1], &o[2]);
    // Both second-order solvers take over the two values, so only the branch without a method
    // frees them.
    if (form == kRecFormLinear2) {
      result = CasRecSolveLinear2(o[0], o[1], o[2], c1.value, c2.value, flag);
    } else if (form == kRecFormMultiplicative2) {
      result = CasRecSolveMultiplicative2(o[0], o[1], o[2], c1.value, c2.value, flag);
    } else {
      FreeOuts({c1.value, c2.value});
      result = EmptyList();
    }
    result = cas::rsolve::GuardHoles(result, holes, low);
    CasFreeTree(holes);
    return Finish(result, recurrence, s);
  }
  if (h0 && h1) {
    result = ReduceFirstOrder(g, false, c1, c2, recurrence, s, holes);
  } else if (h1 && h2) {
    result = ReduceFirstOrder(g, true, c1, c2, recurrence, s, holes);
  } else if (h0 || h1 || h2) {
    const std::vector<const Condition*> conditions = {&c1, &c2};
    result = Finish(cas::rsolve::GuardHoles(SolveExplicit(g, h0 ? 0 : h1 ? 1 : 2, conditions), holes, low),
                    recurrence, s);
  } else {
    CasFreeTree(g);
    result = Error(kCasErrArgumentType);
  }
  // The paths that reach this point only read the conditions and the holes, so they are freed
  // here; the second-order path has returned earlier.
  FreeOuts({c1.value, c2.value, holes});
  return result;
}

// The plain names a0 ... c2 written for the initial names.
void RewriteAliases(CasNode** node) {
  static const char* const kPlain[9] = {"a0", "a1", "a2", "b0", "b1", "b2", "c0", "c1", "c2"};
  // k counts through three letters with three indices each: k = 5 is b2, sequence 5 / 3 = 1 and
  // index 5 % 3 = 2. The substitution is repeated until it finds nothing more to replace.
  for (int k = 0; k < 9; ++k) {
    CasNode* plain = CasNewNameLeaf(kPlain[k]);
    CasNode* system = CasRecNewName(k / 3, kRecInitial0 + k % 3);
    while (CasSubstitute(node, plain, system, 0)) {
    }
    CasFreeTree(plain);
    CasFreeTree(system);
  }
}

}  // namespace

namespace cas::rsolve {

CasNode* ReadCondition(const CasNode* equation, int allowIndexTwo, Condition* out) {
  const CasNode* left = equation->u.links.first;
  const CasNode* right = CasSecondOperand(equation);
  if (!CasRecInitialTerm(left, allowIndexTwo, &out->sequence, &out->index))
    return CasNewErrorNode(kCasErrArgumentType);
  // Tested before the check on the right side, so a_0 = a_0 counts as a free start. On a refusal
  // out->value stays unset and the caller has nothing to free for it.
  if (CasTreesEqual(left, right)) {
    out->value = CasCopyTree(left);
    out->given = false;
    return nullptr;
  }
  if (CasRecTreeHasClass(right, 0)) return CasNewErrorNode(kCasErrArgumentType);
  out->value = CasCopyTree(right);
  out->given = true;
  return nullptr;
}

// Without expand the steps stop at the simplest form; the system form uses this, since Coupled
// expands the right sides itself.
CasNode* Normalize(const CasNode* recurrence, bool expand) {
  CasNode* d = CasEquationToDifference(CasCopyTree(recurrence));
  d = CasChooseSimplestForm(CasSimplifyLight(d));
  if (!expand) return d;
  return CasToCommonDenominator(CasExpand(d));
}

CasNode* SolveForTerm(CasNode* d, const CasNode* term, CasNode** rhs, bool* refused) {
  CasNode* solutions = CasSolveForVariable(d, term);
  if (solutions->opcode == kOpError) return solutions;
  // Anything but exactly one equation for the term is refused, including term = term, which fixes
  // nothing. *refused tells this apart from an error of the solver, and *rhs is written only on
  // success.
  const bool accepted = solutions->opcode == kOpList && solutions->count == 1 &&
                        solutions->u.links.first->opcode == kOpEqual &&
                        CasTreesEqual(solutions->u.links.first->u.links.first, term) &&
                        !CasTreesEqual(CasSecondOperand(solutions->u.links.first), term);
  if (!accepted) {
    CasFreeTree(solutions);
    if (refused != nullptr) *refused = true;
    return CasNewErrorNode(kCasErrDomain);
  }
  *rhs = CasCopyTree(CasSecondOperand(solutions->u.links.first));
  CasFreeTree(solutions);
  return nullptr;
}

CasNode* RunRSolve(CasNode* recurrence, CasNode* condition) {
  return CasEvalRSolve(CasNewBinary(kOpRSolve, recurrence, condition));
}

}  // namespace cas::rsolve

CasNode* CasEvalRSolve(CasNode* node) {
  if (node == nullptr || node->opcode != kOpRSolve || node->count < 2 || node->count > 3)
    CasRaiseError(kCasErrInternal);
  // This must come before the operands are collected: it may replace nodes, and the collected
  // pointers lead into this tree. For the same reason the node is freed only after the result is
  // built.
  RewriteAliases(&node);
  const std::vector<const CasNode*> operands = cas::OperandsOf(node);
  CasNode* result = nullptr;
  if (operands.size() == 2 && operands[0]->opcode == kOpList)
    result = cas::rsolve::SolveSystemForm(operands[0], operands[1]);
  else if (operands.size() == 2)
    result = FormA(operands[0], operands[1]);
  else
    result = FormB(operands[0], operands[1], operands[2]);
  CasFreeTree(node);
  return result;
}
