/*
 * Reduces the exclusive or of two formulas to a simpler equivalent. After true, false, equal and
 * complementary operands are settled directly, both formulas are filed into lists that own their
 * terms, while a counter collects the true values met. Rewrites then take terms out, combine them
 * and file the result again, until a pass changes nothing or the pass limit is reached. The parity
 * of the counter finally decides whether the remaining terms are joined as they are or one of them
 * is negated first.
 */
#include "backup/algebra/simplify/logic/cas_xor_formulas.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/logic/cas_formulas.h"
#include "backup/algebra/simplify/logic/cas_logic_operators.h"
#include "backup/algebra/simplify/logic/cas_relation_normal_form.h"
#include "backup/algebra/simplify/logic/cas_truth_values.h"

namespace {

// Counts passes over the whole call, not per round, which bounds the outer loop as well.
constexpr int kXorPassLimit = 50;
constexpr int L1 = 0;
constexpr int L2 = 1;
constexpr int L3 = 2;
constexpr int L4 = 3;
constexpr int L5 = 4;

// Hands the tree to the caller without freeing it. Later entries move down by one, so indexes past
// i go stale.
CasNode* XorTake(std::vector<CasNode*>& list, std::size_t i) {
  CasNode* e = list[i];
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  return e;
}

bool XorSame(const CasNode* a, const CasNode* b) { return a != nullptr && b != nullptr && CasFormulasEquivalent(a, b); }

// e is equivalent to the negation of t.
bool SameAsNegation(const CasNode* e, const CasNode* t) {
  CasNode* negated = CasNegateFormula(CasCopyTree(t));
  const bool same = XorSame(e, negated);
  CasFreeTree(negated);
  return same;
}

CasNode* XorCopy(const CasNode* t) { return CasCopyTree(t); }
CasNode* XorNotOf(const CasNode* t) { return CasNegateFormula(CasCopyTree(t)); }

}  // namespace

void CasXorLists::FreeAll() {
  for (auto& list : lists) {
    for (CasNode* e : list) CasFreeTree(e);
    list.clear();
  }
}

bool CasXorLists::Empty() const {
  for (const auto& list : lists)
    if (!list.empty()) return false;
  return true;
}

// Takes t over. The answer is a plain count that callers reduce modulo 2: not not p gives 2, which
// is the same as none.
int CasClassifyXorTerm(CasNode* t, CasXorLists& xl) {
  if (t == nullptr) CasRaiseError(kCasErrInternal);
  auto& l = xl.lists;
  if ((t->opcode == kOpEqual || t->opcode == kOpNotEqual) && t->count == 2) {
    l[L1].push_back(CasNormalizeRelation(t));
    return 0;
  }
  if (CasIsInequalityOp(t->opcode) && t->count == 2) {
    if (CasIsChainedInequality(t)) {
      CasNode* split = CasSplitInequalityChains(t);
      split->u.links.first = CasNormalizeRelation(split->u.links.first);
      split->u.links.cells->operand = CasNormalizeRelation(split->u.links.cells->operand);
      l[L2].push_back(split);
    } else {
      CasInsertRelation(l[L1], CasNormalizeRelation(t));
    }
    return 0;
  }
  if (CasIsBinaryOf(t, kOpAnd) || CasIsBinaryOf(t, kOpOr)) {
    if (CasIsRelationGroup(t))
      l[L2].push_back(t);
    else
      l[t->opcode == kOpAnd ? L3 : L4].push_back(t);
    return 0;
  }
  // not p equals true xor p, so the negation is dropped and one true value counted.
  if (t->opcode == kOpNot && t->count == 1) return 1 + CasClassifyXorTerm(CasUnwrap(t), xl);
  if (CasIsBinaryOf(t, kOpXor)) {
    CasNode* a = nullptr;
    CasNode* b = nullptr;
    CasSplitBinary(t, &a, &b);
    // The nested terms go through lists of their own and are appended afterwards, so
    // CasInsertRelation meets only relations of this nested xor. Just the pointers move, so the
    // trees in fresh must not be freed.
    CasXorLists fresh;
    const int count = CasClassifyXorTerm(a, fresh) + CasClassifyXorTerm(b, fresh);
    for (int k = 0; k < 5; ++k) l[k].insert(l[k].end(), fresh.lists[k].begin(), fresh.lists[k].end());
    return count;
  }
  if (CasIsTrueValue(t)) {
    CasFreeTree(t);
    return 1;
  }
  if (CasIsFalseValue(t)) {
    CasFreeTree(t);
    return 0;
  }
  l[L5].push_back(t);
  return 0;
}

int CasCancelXorPairs(std::vector<CasNode*>& list) {
  int count = 0;
  bool removed = true;
  // The scan starts over after a removal because both indexes are stale. [p, q, not p, q] first
  // loses p and not p with one count, then the two q without one, and the answer is 1.
  while (removed) {
    removed = false;
    for (std::size_t i = 0; i < list.size() && !removed; ++i)
      for (std::size_t j = i + 1; j < list.size() && !removed; ++j) {
        const bool equal = XorSame(list[i], list[j]);
        if (!equal && !SameAsNegation(list[i], list[j])) continue;
        if (!equal) ++count;
        // j is larger than i and goes first; taking i first would shift the entry at j.
        CasFreeTree(XorTake(list, j));
        CasFreeTree(XorTake(list, i));
        removed = true;
      }
  }
  return count % 2;
}

CasNode* CasRebuildXor(CasXorLists& xl) {
  CasNode* partial = nullptr;
  int dropped = 0;
  for (auto& list : xl.lists) {
    CasNode* joined = nullptr;
    CasJoinTerms(list, kOpXor, &joined, &dropped);
    if (joined == nullptr) continue;
    partial = partial == nullptr ? joined : CasNewBinaryRaw(kOpXor, partial, joined);
  }
  // With no joined term at hand, the answer is false if CasJoinTerms reported dropped ones, and
  // undefined otherwise.
  if (partial != nullptr) return partial;
  return CasNewErrorNode(dropped > 0 ? kCasErrFalse : kCasErrUndefined);
}

namespace {

// u xor v = (not u and v) or (u and not v), left to right over the group.
CasNode* FoldGroup(std::vector<CasNode*>& group) {
  CasNode* acc = group[0];
  for (std::size_t k = 1; k < group.size(); ++k) {
    CasNode* v = group[k];
    // left is built from copies because right consumes acc and v. For x > 1 xor x > 3, left is x
    // <= 1 and x > 3, which cannot hold, and right is x > 1 and x <= 3, which remains.
    CasNode* left = CasAndFormulas(XorNotOf(acc), XorCopy(v));
    CasNode* right = CasAndFormulas(acc, CasNegateFormula(v));
    acc = CasOrFormulas(left, right);
  }
  return acc;
}

const CasNode* SideOf(const CasNode* e) { return CasRelationLeftSide(e); }

// Relations and groups with equal left sides are folded into one formula. Both lists are emptied
// first, so they can be refilled while pending shrinks; an entry without a left side stays alone.
void GroupBySide(CasXorLists& xl, int* count) {
  std::vector<CasNode*> pending = xl.lists[L1];
  pending.insert(pending.end(), xl.lists[L2].begin(), xl.lists[L2].end());
  xl.lists[L1].clear();
  xl.lists[L2].clear();
  while (!pending.empty()) {
    std::vector<CasNode*> group{XorTake(pending, 0)};
    const CasNode* side = SideOf(group[0]);
    if (side != nullptr)
      for (std::size_t k = 0; k < pending.size();) {
        const CasNode* other = SideOf(pending[k]);
        if (other != nullptr && CasTreesEqual(side, other))
          group.push_back(XorTake(pending, k));
        else
          ++k;
      }
    if (group.size() == 1) {
      xl.lists[CasIsRelation(group[0]) ? L1 : L2].push_back(group[0]);
      continue;
    }
    CasSortXorItem(FoldGroup(group), xl.lists[L1], xl.lists[L2], count);
  }
}

// Rewrite rules over the lists. A rule must keep the value of the whole: the xor of the terms
// removed equals the xor of the terms filed plus what is added to the counter.
struct XorRules {
  CasXorLists& xl;
  int* count;

  std::vector<CasNode*>& L(int k) { return xl.lists[k]; }

  void File(CasNode* t) { *count += CasClassifyXorTerm(t, xl); }

  // An and-term (x and y) or or-term (x or y) against a single formula e
  // (taken from list `from` at index j). Returns the rewrite or null.
  static CasNode* AgainstElement(const CasNode* term, const CasNode* e) {
    // The cases are xor identities: (x and y) xor x = x and not y, while (x and y) xor not x = y
    // or not x. With x true and y false, both sides of the second are false. Copies are used
    // because term and e are still in their lists.
    const CasNode* x = CasFirstOf(term);
    const CasNode* y = CasSecondOf(term);
    if (term->opcode == kOpAnd) {
      if (XorSame(e, x)) return CasAndFormulas(XorNotOf(y), XorCopy(x));
      if (XorSame(e, y)) return CasAndFormulas(XorNotOf(x), XorCopy(y));
      if (SameAsNegation(e, x)) return CasOrFormulas(XorCopy(y), XorNotOf(x));
      if (SameAsNegation(e, y)) return CasOrFormulas(XorCopy(x), XorNotOf(y));
      return nullptr;
    }
    if (XorSame(e, x)) return CasAndFormulas(XorCopy(y), XorNotOf(x));
    if (XorSame(e, y)) return CasAndFormulas(XorCopy(x), XorNotOf(y));
    // (x or y) xor not x is false only for x false and y true, hence the negated and-formula.
    if (SameAsNegation(e, x)) return CasNegateFormula(CasAndFormulas(XorCopy(y), XorNotOf(x)));
    if (SameAsNegation(e, y)) return CasNegateFormula(CasAndFormulas(XorCopy(x), XorNotOf(y)));
    return nullptr;
  }

  bool TermAgainstList(int termList, int elementList) {
    for (std::size_t i = 0; i < L(termList).size(); ++i) {
      const CasNode* term = L(termList)[i];
      if (!CasIsBinaryOf(term, kOpAnd) && !CasIsBinaryOf(term, kOpOr)) continue;
      for (std::size_t j = 0; j < L(elementList).size(); ++j) {
        CasNode* rewrite = AgainstElement(term, L(elementList)[j]);
        if (rewrite == nullptr) continue;
        // The rewrite exists before its sources are freed. Returning at once matters because term
        // and both indexes are stale from here on.
        CasFreeTree(XorTake(L(elementList), j));
        CasFreeTree(XorTake(L(termList), i));
        File(rewrite);
        return true;
      }
    }
    return false;
  }

  // (x and y) xor (x or y) = x xor y; (x and y) xor (not x or not y) = true.
  bool AndAgainstOr() {
    for (std::size_t i = 0; i < L(L3).size(); ++i)
      for (std::size_t j = 0; j < L(L4).size(); ++j) {
        const CasNode* a = L(L3)[i];
        const CasNode* o = L(L4)[j];
        if (!CasIsBinaryOf(a, kOpAnd) || !CasIsBinaryOf(o, kOpOr)) continue;
        const CasNode* x = CasFirstOf(a);
        const CasNode* y = CasSecondOf(a);
        const CasNode* p = CasFirstOf(o);
        const CasNode* q = CasSecondOf(o);
        const bool same = (XorSame(x, p) && XorSame(y, q)) || (XorSame(x, q) && XorSame(y, p));
        const bool negated = (SameAsNegation(p, x) && SameAsNegation(q, y)) ||
                             (SameAsNegation(q, x) && SameAsNegation(p, y));
        if (!same && !negated) continue;
        // The and-term stays alive until its operands have been copied and filed, since x and y
        // point into it.
        CasNode* andTerm = XorTake(L(L3), i);
        CasFreeTree(XorTake(L(L4), j));
        if (same) {
          File(XorCopy(CasFirstOf(andTerm)));
          File(XorCopy(CasSecondOf(andTerm)));
        } else {
          ++*count;
        }
        CasFreeTree(andTerm);
        return true;
      }
    return false;
  }

  bool TermRules() { return AndAgainstOr() || TermAgainstList(L3, L5) || TermAgainstList(L4, L5); }
  bool RelationRules() {
    return TermAgainstList(L3, L1) || TermAgainstList(L3, L2) || TermAgainstList(L4, L1) ||
           TermAgainstList(L4, L2);
  }

  // Relations and their groups are left out, as GroupBySide combines those. The sum can reach 3
  // and is reduced by the caller.
  int CancelTerms() { return CasCancelXorPairs(L(L3)) + CasCancelXorPairs(L(L4)) + CasCancelXorPairs(L(L5)); }
};

bool NegatedOperandIndex(const CasNode* term, int* index) {
  if (CasNegatedOperand(CasFirstOf(term)) != nullptr) {
    *index = 0;
    return true;
  }
  if (CasNegatedOperand(CasSecondOf(term)) != nullptr) {
    *index = 1;
    return true;
  }
  return false;
}

// Folds an odd count into one part; a formula to classify again, or null
// when the negation was made in place.
CasNode* AbsorbTruth(CasXorLists& xl) {
  // And-terms and or-terms with a negated operand are preferred, then a relation, whose negation
  // is again a relation (x > 3 becomes x <= 3), then the others. Groups, and-terms and or-terms
  // are returned because their negation may belong in another list.
  auto& l = xl.lists;
  for (int k : {L3, L4})
    for (std::size_t i = 0; i < l[k].size(); ++i) {
      int index = 0;
      if (CasIsBinaryOf(l[k][i], k == L3 ? kOpAnd : kOpOr) && NegatedOperandIndex(l[k][i], &index))
        return CasNegateFormula(XorTake(l[k], i));
    }
  if (!l[L1].empty()) {
    l[L1].push_back(CasNegateFormula(XorTake(l[L1], 0)));
    return nullptr;
  }
  if (!l[L2].empty()) return CasNegateFormula(XorTake(l[L2], 0));
  if (!l[L5].empty()) {
    l[L5].push_back(CasNegateFormula(XorTake(l[L5], 0)));
    return nullptr;
  }
  if (!l[L3].empty()) return CasNegateFormula(XorTake(l[L3], 0));
  if (!l[L4].empty()) return CasNegateFormula(XorTake(l[L4], 0));
  l[L5].push_back(CasNewErrorNode(kCasErrTrue));
  return nullptr;
}

}  // namespace

CasNode* CasXorFormulas(CasNode* a, CasNode* b) {
  a = CasJudgedOperand(a);
  b = CasJudgedOperand(b);
  if (CasIsRealErrorNode(a)) {
    CasFreeTree(b);
    return a;
  }
  if (CasIsRealErrorNode(b)) {
    CasFreeTree(a);
    return b;
  }
  if (CasIsTrueValue(a)) {
    CasFreeTree(a);
    return CasNegateFormula(b);
  }
  if (CasIsTrueValue(b)) {
    CasFreeTree(b);
    return CasNegateFormula(a);
  }
  if (CasIsFalseValue(a)) {
    CasFreeTree(a);
    return b;
  }
  if (CasIsFalseValue(b)) {
    CasFreeTree(b);
    return a;
  }
  if (CasFormulasEquivalent(a, b)) {
    CasFreeTree(b);
    return CasFalseFrom(a);
  }
  const CasNode* ya = CasNegatedOperand(a);
  const CasNode* yb = CasNegatedOperand(b);
  if ((ya != nullptr && CasFormulasEquivalent(ya, b)) || (yb != nullptr && CasFormulasEquivalent(yb, a))) {
    CasFreeTree(b);
    return CasTrueFrom(a);
  }
  CasXorLists xl;
  int count = CasClassifyXorTerm(a, xl) + CasClassifyXorTerm(b, xl);
  XorRules rules{xl, &count};
  count += rules.CancelTerms();
  count %= 2;
  int passes = 0;
  for (;;) {
    bool fired = true;
    // Grouping starts each round because filing a negated term may have added a relation whose
    // left side is already present.
    GroupBySide(xl, &count);
    while (fired && passes < kXorPassLimit) {
      ++passes;
      CasPollBreak();
      fired = false;
      if (rules.TermRules()) {
        fired = true;
        // A filed rewrite may equal or complement a term already there, so pairs are cancelled
        // before the next rules look.
        count += rules.CancelTerms();
      }
      if (rules.RelationRules()) {
        fired = true;
        count += rules.CancelTerms();
      }
      if (fired) GroupBySide(xl, &count);
    }
    count %= 2;
    // Without terms the parity alone is the value: an odd number of trues is true.
    if (xl.Empty()) return CasNewErrorNode(count == 1 ? kCasErrTrue : kCasErrFalse);
    if (count == 0) return CasRebuildXor(xl);
    CasNode* again = AbsorbTruth(xl);
    if (again == nullptr) return CasRebuildXor(xl);
    // The negation has used up the odd count, so the old value is replaced, not added to.
    count = CasClassifyXorTerm(again, xl) % 2;
    // At the limit, a count that is still odd is written as an outer not instead of going round
    // again.
    if (passes >= kXorPassLimit) return count == 0 ? CasRebuildXor(xl) : CasNewUnaryRaw(kOpNot, CasRebuildXor(xl));
  }
}
