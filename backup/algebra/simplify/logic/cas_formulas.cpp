/*
 * Joins two formulas under and or or, and supplies the filing, comparing and rebuilding steps for
 * that. Combine settles error, deciding, neutral and equal operands directly; otherwise
 * CasClassifyTerm files both operands into a CasFormulaLists. A loop then looks for complementary
 * terms, merges relations and applies the rule functions until a pass fires no rule, and
 * CasRebuildFormula joins what is left. The lists own the nodes filed in them, so a node belongs
 * to one list at a time, and an early exit has to free the lists before it returns its result.
 */
#include "backup/algebra/simplify/logic/cas_formulas.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/logic/cas_logic_operators.h"
#include "backup/algebra/simplify/logic/cas_relation_normal_form.h"
#include "backup/algebra/simplify/logic/cas_relation_pairs.h"
#include "backup/algebra/simplify/logic/cas_truth_values.h"

namespace {

// Reaching this limit is no error: Combine rebuilds the formula from the lists as the last pass
// left them.
constexpr int kPassLimit = 50;

void FreeList(std::vector<CasNode*>& list) {
  for (CasNode* e : list) CasFreeTree(e);
  list.clear();
}

// Moves ownership of the nodes: the source is cleared so that no node is held, and later freed, by
// two lists.
void Append(std::vector<CasNode*>& to, std::vector<CasNode*>& from) {
  to.insert(to.end(), from.begin(), from.end());
  from.clear();
}

// The relation with its operator flipped by negation, normalised.
CasNode* NegatedRelation(CasNode* relation) { return CasNormalizeRelation(CasNegateFormula(relation)); }

// Looks at the operator after negation and normalising, because that decides the place:
// inequalities go through CasInsertRelation, anything else goes to the back.
void FileRelation(CasNode* relation, CasFormulaLists& lists) {
  if (CasIsInequalityOp(relation->opcode))
    CasInsertRelation(lists.relations, relation);
  else
    lists.relations.push_back(relation);
}

// Takes apart a node of the connective itself. Under and, (p and q) and r reaches CasClassifyTerm
// as p and q, which comes back here, and as r, so nesting of any depth ends up as single terms.
// The terms are gathered in fresh lists and then placed behind those already filed.
void Flatten(CasNode* node, CasFormulaLists& lists, std::uint8_t connective) {
  CasNode* a = nullptr;
  CasNode* b = nullptr;
  CasSplitBinary(node, &a, &b);
  CasFormulaLists fresh;
  CasClassifyTerm(a, fresh, connective);
  CasClassifyTerm(b, fresh, connective);
  Append(lists.relations, fresh.relations);
  Append(lists.other, fresh.other);
  Append(lists.xors, fresh.xors);
  Append(lists.rest, fresh.rest);
}

// not(a xor b) with one negation removed: a negated operand loses its not
// (the first when both have one), else a is negated.
CasNode* NotOfXor(CasNode* xorNode) {
  CasNode* a = nullptr;
  CasNode* b = nullptr;
  CasSplitBinary(xorNode, &a, &b);
  if (CasNegatedOperand(a) != nullptr) {
    a = CasUnwrap(a);
  } else if (CasNegatedOperand(b) != nullptr) {
    b = CasUnwrap(b);
  } else {
    a = CasNegateFormula(a);
  }
  return CasNewBinaryRaw(kOpXor, a, b);
}

// Pushes the negation inward so that the result can join a more useful list than rest. not(x < y)
// is filed as the relation x >= y. A chained inequality under the not is left out of this case and
// stays in rest as it is.
void ClassifyNegation(CasNode* notNode, CasFormulaLists& lists, std::uint8_t connective) {
  CasNode* u = notNode->u.links.first;
  if (CasIsRelation(u) && u->count == 2 && !CasIsChainedInequality(u)) {
    FileRelation(NegatedRelation(CasUnwrap(notNode)), lists);
    return;
  }
  if (CasIsBinaryOf(u, kOpAnd) || CasIsBinaryOf(u, kOpOr)) {
    // De Morgan turns and into or and the reverse, so the result may now match the connective.
    // Under or, not(p and q) becomes not p or not q and is flattened into two terms; under and it
    // is one term for the other list.
    CasNode* negated = CasNegateFormula(CasUnwrap(notNode));
    if (negated->opcode == connective)
      Flatten(negated, lists, connective);
    else
      lists.other.push_back(negated);
    return;
  }
  if (u->opcode == kOpNot && u->count == 1) {
    // Two negations cancel, and the bare operand may be of any kind, so it is classified from the
    // start.
    CasClassifyTerm(CasUnwrap(CasUnwrap(notNode)), lists, connective);
    return;
  }
  if (CasIsBinaryOf(u, kOpXor)) {
    lists.xors.push_back(NotOfXor(CasUnwrap(notNode)));
    return;
  }
  lists.rest.push_back(notNode);
}

}  // namespace

void CasFormulaLists::FreeAll() {
  FreeList(relations);
  FreeList(other);
  FreeList(xors);
  FreeList(rest);
}

bool CasFormulaLists::Empty() const { return relations.empty() && other.empty() && xors.empty() && rest.empty(); }

bool CasIsBinaryOf(const CasNode* node, std::uint8_t opcode) {
  return node != nullptr && node->opcode == opcode && node->count == 2 && node->u.links.first != nullptr &&
         node->u.links.cells != nullptr;
}

const CasNode* CasNegatedOperand(const CasNode* node) {
  // A not with two operands means nand in CasEvalLogic, so the count has to be checked along with
  // the opcode.
  if (node == nullptr || node->opcode != kOpNot || node->count != 1) return nullptr;
  return node->u.links.first;
}

// Files one term and takes ownership of it. The result depends on the connective: p or q is split
// into its parts under or, but is a single entry of the other list under and.
void CasClassifyTerm(CasNode* t, CasFormulaLists& lists, std::uint8_t connective) {
  if (t == nullptr) CasRaiseError(kCasErrInternal);
  if ((t->opcode == kOpEqual || t->opcode == kOpNotEqual) && t->count == 2) {
    lists.relations.push_back(CasNormalizeRelation(t));
    return;
  }
  if (CasIsInequalityOp(t->opcode) && t->count == 2) {
    if (!CasIsChainedInequality(t)) {
      CasInsertRelation(lists.relations, CasNormalizeRelation(t));
      return;
    }
    CasNode* split = CasSplitInequalityChains(t);
    CasNode* a = nullptr;
    CasNode* b = nullptr;
    CasSplitBinary(split, &a, &b);
    a = CasNormalizeRelation(a);
    b = CasNormalizeRelation(b);
    // The two halves of a chain must both hold. Under and they can stand as separate relations;
    // under another connective they have to stay together as one and-term, or the meaning would
    // change.
    if (connective == kOpAnd) {
      CasInsertRelation(lists.relations, a);
      CasInsertRelation(lists.relations, b);
    } else {
      lists.other.push_back(CasNewBinaryRaw(kOpAnd, a, b));
    }
    return;
  }
  if (CasIsBinaryOf(t, kOpAnd) || CasIsBinaryOf(t, kOpOr)) {
    if (t->opcode == connective)
      Flatten(t, lists, connective);
    else
      lists.other.push_back(t);
    return;
  }
  if (CasIsBinaryOf(t, kOpXor)) {
    lists.xors.push_back(t);
    return;
  }
  if (t->opcode == kOpNot && t->count == 1) {
    ClassifyNegation(t, lists, connective);
    return;
  }
  lists.rest.push_back(t);
}

int CasFormulasEquivalent(const CasNode* a, const CasNode* b) {
  if (a == nullptr || b == nullptr) return 0;
  if (CasTreesEqual(a, b)) return 1;
  // Comes before the opcode test because relations with different operators can state the same
  // condition.
  if (CasRelationsSameCondition(a, b)) return 1;
  if (a->opcode != b->opcode) return 0;
  if (!CasIsBinaryOf(a, kOpAnd) && !CasIsBinaryOf(a, kOpOr) && !CasIsBinaryOf(a, kOpXor)) return 0;
  if (!CasIsBinaryOf(b, a->opcode)) return 0;
  // Compares crosswise, which finds swapped operands: for p and q against q and p, it matches p
  // with p and q with q. Operands in the same order are matched by the tree comparison above.
  return CasFormulasEquivalent(CasFirstOf(a), CasSecondOf(b)) && CasFormulasEquivalent(CasSecondOf(a), CasFirstOf(b))
             ? 1
             : 0;
}

namespace {

// Negating both sides of a xor leaves its value alone, so not p xor not q repeats p xor q. The
// negated sides are tried in both orders. They are built from copies, since CasNegateFormula
// consumes its argument and e must stay intact.
bool NegatedXorRepeats(const CasNode* e, const CasNode* kept) {
  if (!CasIsBinaryOf(e, kOpXor) || !CasIsBinaryOf(kept, kOpXor)) return false;
  CasNode* na = CasNegateFormula(CasCopyTree(CasFirstOf(e)));
  CasNode* nb = CasNegateFormula(CasCopyTree(CasSecondOf(e)));
  const bool same = (CasFormulasEquivalent(na, CasFirstOf(kept)) && CasFormulasEquivalent(nb, CasSecondOf(kept))) ||
                    (CasFormulasEquivalent(na, CasSecondOf(kept)) && CasFormulasEquivalent(nb, CasFirstOf(kept)));
  CasFreeTree(na);
  CasFreeTree(nb);
  return same;
}

}  // namespace

// Keeps the first of equivalent terms and the order of the survivors. Repeats are freed here, so a
// caller must not hold pointers to entries across this call.
void CasDedupeFormulas(std::vector<CasNode*>& list) {
  std::vector<CasNode*> kept;
  for (CasNode* e : list) {
    bool repeat = false;
    for (const CasNode* k : kept)
      if (CasFormulasEquivalent(e, k) || NegatedXorRepeats(e, k)) {
        repeat = true;
        break;
      }
    if (repeat)
      CasFreeTree(e);
    else
      kept.push_back(e);
  }
  list = std::move(kept);
}

namespace {

// u and w are complementary: one is the negation of the other, or their
// conjunction is false and their disjunction true.
bool Complementary(const CasNode* u, const CasNode* w) {
  const CasNode* nu = CasNegatedOperand(u);
  const CasNode* nw = CasNegatedOperand(w);
  if ((nu != nullptr && CasTreesEqual(nu, w)) || (nw != nullptr && CasTreesEqual(nw, u))) return true;
  int andOutcome = 0;
  int orOutcome = 0;
  // Only the outcome codes matter here, so the trees the pair functions return are freed at once.
  // The disjunction is tried only when the conjunction has proved false.
  CasFreeTree(CasAndPairOutcome(u, w, &andOutcome));
  if (andOutcome != 1) return false;
  CasFreeTree(CasOrPairOutcome(u, w, &orOutcome));
  return orOutcome == 1;
}

// Two xors are opposite when they share one operand and the other two are complementary. For p xor
// q and p xor not q, the shared p is found at i = 0, j = 0, and then q is compared with not q.
bool ComplementaryXors(const CasNode* s, const CasNode* t) {
  if (!CasIsBinaryOf(s, kOpXor) || !CasIsBinaryOf(t, kOpXor)) return false;
  const CasNode* so[2] = {CasFirstOf(s), CasSecondOf(s)};
  const CasNode* to[2] = {CasFirstOf(t), CasSecondOf(t)};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      if (CasFormulasEquivalent(so[i], to[j]) && Complementary(so[1 - i], to[1 - j])) return true;
  return false;
}

}  // namespace

// Tells only that such a pair exists; what follows depends on the connective. Combine makes the
// formula false under and, true under or.
int CasHasComplementaryPair(const std::vector<CasNode*>& list) {
  for (std::size_t i = 0; i < list.size(); ++i)
    for (std::size_t j = i + 1; j < list.size(); ++j) {
      const CasNode* s = list[i];
      const CasNode* t = list[j];
      if (ComplementaryXors(s, t)) return 1;
      const CasNode* u = CasNegatedOperand(s);
      const CasNode* w = CasNegatedOperand(t);
      if ((u != nullptr && CasTreesEqual(u, t)) || (w != nullptr && CasTreesEqual(w, s))) return 1;
    }
  return 0;
}

namespace {

// Under xor no single value settles the result, so nothing decides there.
bool Decides(const CasNode* e, std::uint8_t connective) {
  if (connective == kOpAnd) return CasIsFalseValue(e);
  if (connective == kOpOr) return CasIsTrueValue(e);
  return false;
}

// The second return also serves xor, where p xor false is p.
bool IsNeutral(const CasNode* e, std::uint8_t connective) {
  if (connective == kOpAnd) return CasIsTrueValue(e);
  return CasIsFalseValue(e);
}

}  // namespace

int CasJoinTerms(std::vector<CasNode*>& list, std::uint8_t connective, CasNode** joined, int* dropped) {
  *joined = nullptr;
  // Looks for a deciding value before anything is joined, so no half-built tree has to be undone.
  // The entry is set to null first, as FreeList would otherwise free the node being returned.
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (Decides(list[i], connective)) {
      CasNode* decided = list[i];
      list[i] = nullptr;
      FreeList(list);
      CasFreeTree(*joined);
      *joined = decided;
      return 1;
    }
  }
  for (CasNode* e : list) {
    if (IsNeutral(e, connective)) {
      ++*dropped;
      CasFreeTree(e);
      continue;
    }
    *joined = *joined == nullptr ? e : CasNewBinaryRaw(connective, *joined, e);
  }
  list.clear();
  return 0;
}

// Empties the lists into one formula, in the order relations, other, xors, rest. The neutral count
// runs across all four lists, so a lone true under and gives true again, while lists with no terms
// at all give undefined.
CasNode* CasRebuildFormula(CasFormulaLists& lists, std::uint8_t connective) {
  std::vector<CasNode*>* parts[4] = {&lists.relations, &lists.other, &lists.xors, &lists.rest};
  CasNode* partial = nullptr;
  int dropped = 0;
  for (int p = 0; p < 4; ++p) {
    CasNode* joined = nullptr;
    if (CasJoinTerms(*parts[p], connective, &joined, &dropped)) {
      // The parts joined so far live in partial and no longer in the lists, so both have to be
      // freed.
      CasFreeTree(partial);
      lists.FreeAll();
      return joined;
    }
    if (joined == nullptr) continue;
    partial = partial == nullptr ? joined : CasNewBinaryRaw(connective, partial, joined);
  }
  if (partial != nullptr) return partial;
  // Only neutral values were left: the formula is that value.
  if (dropped > 0) return CasNewErrorNode(connective == kOpAnd ? kCasErrTrue : kCasErrFalse);
  return CasNewErrorNode(kCasErrUndefined);
}

namespace {

enum class Connective { kAnd, kOr };

// Consumes a and b. The order of the early checks matters: errors are tested before deciding
// values, so an error combined with false under and returns the error, not false.
CasNode* Combine(CasNode* a, CasNode* b, Connective which, bool judge) {
  const bool isAnd = which == Connective::kAnd;
  const std::uint8_t connective = isAnd ? kOpAnd : kOpOr;
  if (judge) {
    a = CasJudgedOperand(a);
    b = CasJudgedOperand(b);
  }
  if (CasIsRealErrorNode(a)) {
    CasFreeTree(b);
    return a;
  }
  if (CasIsRealErrorNode(b)) {
    CasFreeTree(a);
    return b;
  }
  auto deciding = [&](const CasNode* x) { return isAnd ? CasIsFalseValue(x) : CasIsTrueValue(x); };
  auto neutral = [&](const CasNode* x) { return isAnd ? CasIsTrueValue(x) : CasIsFalseValue(x); };
  if (deciding(a) || deciding(b)) {
    CasFreeTree(b);
    // The node a is handed over to become the truth value, so only b is freed, even when b was the
    // deciding one.
    return CasTruthFrom(a, isAnd ? kCasErrFalse : kCasErrTrue);
  }
  if (neutral(a)) {
    CasFreeTree(a);
    return b;
  }
  if (neutral(b) || CasFormulasEquivalent(a, b)) {
    CasFreeTree(b);
    return a;
  }
  // p or not p is true at once. Under and, such a pair is left to the complementary test in the
  // loop.
  if (!isAnd) {
    const CasNode* ya = CasNegatedOperand(a);
    const CasNode* yb = CasNegatedOperand(b);
    if ((ya != nullptr && CasFormulasEquivalent(ya, b)) || (yb != nullptr && CasFormulasEquivalent(yb, a))) {
      CasFreeTree(b);
      return CasTrueFrom(a);
    }
  }
  CasFormulaLists lists;
  CasClassifyTerm(a, lists, connective);
  CasClassifyTerm(b, lists, connective);
  CasDedupeFormulas(lists.relations);
  CasDedupeFormulas(lists.other);
  CasDedupeFormulas(lists.xors);
  CasDedupeFormulas(lists.rest);
  auto dedupeAll = [&] {
    CasDedupeFormulas(lists.relations);
    CasDedupeFormulas(lists.other);
    CasDedupeFormulas(lists.xors);
    CasDedupeFormulas(lists.rest);
  };
  for (int pass = 0; pass < kPassLimit; ++pass) {
    CasPollBreak();
    // The relations list is not tested here; contradictions between relations are left to the
    // merge step below.
    if (CasHasComplementaryPair(lists.other) || CasHasComplementaryPair(lists.xors) ||
        CasHasComplementaryPair(lists.rest)) {
      lists.FreeAll();
      return CasNewErrorNode(isAnd ? kCasErrFalse : kCasErrTrue);
    }
    CasNode* decided = nullptr;
    if ((isAnd ? CasMergeAndRelations(lists.relations, &decided) : CasMergeOrRelations(lists.relations, &decided))) {
      lists.FreeAll();
      return decided;
    }
    const int term = isAnd ? CasAndTermRules(lists) : CasOrTermRules(lists);
    // A rule can file a term equivalent to one already present, so the lists are deduplicated
    // before the next step sees them.
    if (term == 1) dedupeAll();
    const int relation =
        isAnd ? CasAndRelationRules(lists, &decided) : CasOrRelationRules(lists, &decided);
    if (relation == 2) {
      lists.FreeAll();
      return decided;
    }
    if (relation == 1) dedupeAll();
    // A pass in which a rule fired is followed by another, because its new terms may form
    // complementary pairs or let relations merge.
    if (term == 0 && relation == 0) break;
  }
  return CasRebuildFormula(lists, connective);
}

}  // namespace

CasNode* CasAndFormulas(CasNode* a, CasNode* b) { return Combine(a, b, Connective::kAnd, true); }
CasNode* CasOrFormulas(CasNode* a, CasNode* b) { return Combine(a, b, Connective::kOr, true); }

CasNode* CasCombineWithoutJudging(CasNode* a, CasNode* b, std::uint8_t connective) {
  // Combine knows only and and or; without this test a xor would be treated as or.
  if (connective != kOpAnd && connective != kOpOr) CasRaiseError(kCasErrInternal);
  return Combine(a, b, connective == kOpAnd ? Connective::kAnd : Connective::kOr, false);
}
