// The system form of rSolve: two first-order recurrences for two sequences
// with one condition each, mapped onto (a, b); coupled systems go to the
// system methods, the others are solved one sequence after the other.

#include <utility>
#include <vector>

#include "backup/algebra/calculus/rsolve/cas_rec_names.h"
#include "backup/algebra/calculus/rsolve/cas_rec_support.h"
#include "backup/algebra/calculus/rsolve/cas_rec_system.h"
#include "backup/algebra/calculus/rsolve/cas_rsolve_internal.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/expand/cas_expand.h"

using namespace cas::rec;
using cas::rsolve::Condition;

namespace {

// The relabellings that map the pair of sequences (x, y) onto (a, b), and
// those that map the answer back.
struct PairMap {
  // x and y are the sequences of the first and second condition, with 0, 1 and 2 for a, b and c.
  // The kinds are applied in array order, and 0 means no step.
  int x;
  int y;
  int forward[2];
  int back[2];
};
// A single swap undoes itself, but the two cyclic maps need their own way back. For (1, 2),
// swapping a with b and then b with c takes b to a and c to b; back, swapping a with b and then a
// with c takes a to b and b to c.
constexpr PairMap kPairMaps[] = {
    {0, 1, {0, 0}, {0, 0}},
    {0, 2, {kRecSwapBC, 0}, {kRecSwapBC, 0}},
    {1, 0, {kRecSwapAB, 0}, {kRecSwapAB, 0}},
    {1, 2, {kRecSwapAB, kRecSwapBC}, {kRecSwapAB, kRecSwapAC}},
    {2, 1, {kRecSwapAC, 0}, {kRecSwapAC, 0}},
    {2, 0, {kRecSwapAC, kRecSwapBC}, {kRecSwapAB, kRecSwapBC}},
};

void Apply(CasNode* tree, const int (&kinds)[2]) {
  for (int kind : kinds)
    if (kind != 0) CasRecRelabelSequences(tree, kind);
}

// The operand is already a list, so it is copied as it stands, without the wrapping that a single
// recurrence needs.
CasNode* SystemFormUnsolved(const CasNode* recurrences) { return CasCopyTree(recurrences); }

// rSolve of one recurrence x_{n+1} = right for sequence a or b with its
// condition; the right side of its x_n equation, or null.
CasNode* SolveOne(CasNode* right, int sequence, const Condition& condition) {
  // right is taken over, while the condition's value is copied. For a free start the value is the
  // initial name itself, so the equation reads x_0 = x_0 and is taken as free again by the inner
  // call.
  CasNode* recurrence = EquationNode(CasRecNewName(sequence, kRecTermNext), right);
  CasNode* conditionNode = EquationNode(CasRecNewName(sequence, kRecInitial0 + condition.index), Copy(condition.value));
  CasNode* answer = cas::rsolve::RunRSolve(recurrence, conditionNode);
  CasNode* term = CasRecNewName(sequence, kRecTermN);
  const CasNode* found = FirstRightSide(answer, term);
  CasNode* value = found != nullptr ? Copy(found) : nullptr;
  CasFreeTree(term);
  CasFreeTree(answer);
  return value;
}

// One sequence solved first, its solution put into the other's recurrence.
CasNode* SolveInTurn(CasNode* first, int firstSequence, CasNode* second, const Condition& firstCondition,
                     const Condition& secondCondition) {
  CasNode* firstValue = SolveOne(first, firstSequence, firstCondition);
  if (firstValue == nullptr) {
    CasFreeTree(second);
    return nullptr;
  }
  // The closed form replaces the first sequence's term at the same index n. With a_n = 2^n,
  // b_{n+1} = b_n + a_n becomes b_{n+1} = b_n + 2^n, a recurrence in b alone.
  CasNode* term = CasRecNewName(firstSequence, kRecTermN);
  second = Replace(second, term, firstValue);
  CasFreeTree(term);
  CasNode* secondValue = SolveOne(second, 1 - firstSequence, secondCondition);
  if (secondValue == nullptr) {
    CasFreeTree(firstValue);
    return nullptr;
  }
  return firstSequence == kRecSequenceA ? AnswerAB(firstValue, secondValue) : AnswerAB(secondValue, firstValue);
}

CasNode* Coupled(CasNode* a, CasNode* b, CasNode* v, CasNode* w, int flag) {
  CasNode* alpha = nullptr;
  CasNode* beta = nullptr;
  CasNode* s1 = nullptr;
  CasNode* gamma = nullptr;
  CasNode* delta = nullptr;
  CasNode* s2 = nullptr;
  const int rowA = CasRecClassifySystemRow(CasExpand(a), &alpha, &beta, &s1);
  const int rowB = CasRecClassifySystemRow(CasExpand(b), &gamma, &delta, &s2);
  // A row of neither linear form ends the attempt with an empty list, which the caller turns into
  // the unsolved answer. Everything taken over, v and w included, is freed first.
  if (rowA == 0 || rowB == 0) {
    for (CasNode* t : {alpha, beta, s1, gamma, delta, s2, v, w}) CasFreeTree(t);
    return EmptyList();
  }
  // One affine row is enough to need the affine method. Only that method takes s1 and s2, so the
  // homogeneous path frees them.
  if (rowA == kRecRowAffine || rowB == kRecRowAffine)
    return CasRecSolveSystemAffine(alpha, beta, gamma, delta, s1, s2, v, w, flag);
  CasFreeTree(s1);
  CasFreeTree(s2);
  return CasRecSolveSystem(alpha, beta, gamma, delta, v, w, flag);
}

}  // namespace

namespace cas::rsolve {

CasNode* SolveSystemForm(const CasNode* recurrences, const CasNode* conditions) {
  // An empty list or a leaf is an operand of the wrong kind, error 43; lists of another length
  // than two give error 45.
  if (recurrences->count == 0 || CasIsLeaf(conditions) || conditions->count == 0)
    return CasNewErrorNode(kCasErrArgumentType);
  if (recurrences->count != 2 || conditions->count != 2) return CasNewErrorNode(kCasErrArgumentCount);
  const std::vector<const CasNode*> recs = cas::OperandsOf(recurrences);
  const std::vector<const CasNode*> conds = cas::OperandsOf(conditions);
  for (const CasNode* e : {recs[0], recs[1], conds[0], conds[1]})
    if (e->opcode != kOpEqual) return CasNewErrorNode(kCasErrArgumentType);
  Condition c1;
  Condition c2;
  if (CasNode* refusal = ReadCondition(conds[0], 0, &c1)) return refusal;
  if (CasNode* refusal = ReadCondition(conds[1], 0, &c2)) {
    CasFreeTree(c1.value);
    return refusal;
  }
  // The conditions must start two different sequences at the same index, because one flag serves
  // both. With the sequences distinct, one of the six entries of kPairMaps is sure to match.
  if (c1.sequence == c2.sequence || c1.index != c2.index) {
    CasFreeTree(c1.value);
    CasFreeTree(c2.value);
    return CasNewErrorNode(kCasErrArgumentType);
  }
  const int flag = c1.index == 0 ? 1 : 0;
  const PairMap* map = nullptr;
  for (const PairMap& m : kPairMaps)
    if (m.x == c1.sequence && m.y == c2.sequence) map = &m;
  CasNode* first = CasCopyTree(recs[0]);
  CasNode* second = CasCopyTree(recs[1]);
  for (CasNode* t : {first, second, c1.value, c2.value}) Apply(t, map->forward);
  c1.sequence = kRecSequenceA;
  c2.sequence = kRecSequenceB;
  auto cleanup = [&] {
    for (CasNode* t : {first, second, c1.value, c2.value}) CasFreeTree(t);
  };
  if (CasRecTreeHasClass(first, 11) || CasRecTreeHasClass(second, 11)) {
    cleanup();
    return CasNewErrorNode(kCasErrArgumentType);
  }
  auto nextOnly = [](const CasNode* t, int own, int other) {
    return CasRecTreeHasClass(t, own) && !CasRecTreeHasClass(t, other);
  };
  // The order of the conditions decides which sequence is a, so the recurrences may arrive the
  // other way round and are swapped to match. An equation holding both next terms, or neither, is
  // refused below.
  if (nextOnly(first, 13, 5) && nextOnly(second, 5, 13)) std::swap(first, second);
  if (!(nextOnly(first, 5, 13) && nextOnly(second, 13, 5))) {
    cleanup();
    return CasNewErrorNode(kCasErrArgumentType);
  }
  // Each recurrence solved for its next term.
  CasNode* rights[2] = {nullptr, nullptr};
  for (int k = 0; k < 2; ++k) {
    CasNode* d = Normalize(k == 0 ? first : second, false);
    CasNode* next = CasRecNewName(k, kRecTermNext);
    bool refused = false;
    CasNode* failure = SolveForTerm(d, next, &rights[k], &refused);
    CasFreeTree(next);
    if (failure != nullptr) {
      // In the second round this frees the right side already found for a; in the first it is
      // still null. A refusal by SolveForTerm gives the unsolved answer, while the solver's own
      // error is passed on.
      CasFreeTree(rights[0]);
      cleanup();
      if (refused) {
        CasFreeTree(failure);
        return SystemFormUnsolved(recurrences);
      }
      return failure;
    }
  }
  CasFreeTree(first);
  CasFreeTree(second);
  CasNode* a = rights[0];
  CasNode* b = rights[1];
  CasNode* answer = nullptr;
  // The system methods need both β and γ other than 0, so they are tried only when each right side
  // mentions the other sequence. Coupled consumes its values, hence the copies.
  if (HasTermB(a) && HasTerm(b)) {
    answer = Coupled(a, b, Copy(c1.value), Copy(c2.value), flag);
    if (answer->opcode != kOpError && IsEmptyList(answer)) {
      CasFreeTree(answer);
      answer = nullptr;
    }
  } else if (HasTermB(a)) {
    // a depends on b but b not on a, so b is solved first, and its condition c2 goes first with
    // it. Independent sequences take the last branch, where nothing needs replacing.
    answer = SolveInTurn(b, kRecSequenceB, a, c2, c1);
  } else {
    answer = SolveInTurn(a, kRecSequenceA, b, c1, c2);
  }
  CasFreeTree(c1.value);
  CasFreeTree(c2.value);
  if (answer == nullptr) return SystemFormUnsolved(recurrences);
  if (answer->opcode == kOpError) return answer;
  // Only a solved answer is mapped back to the user's letters; the unsolved copy above was made
  // from the operand, which was not renamed.
  Apply(answer, map->back);
  return answer;
}

}  // namespace cas::rsolve
