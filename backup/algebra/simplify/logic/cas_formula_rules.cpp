// The rewriting rules of conjunction and disjunction. Each rule function
// tries its patterns in a fixed order, fires at most one rewrite, files
// what the rewrite produced back into the lists and returns at once.

#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/logic/cas_formulas.h"
#include "backup/algebra/simplify/logic/cas_logic_operators.h"
#include "backup/algebra/simplify/logic/cas_relation_normal_form.h"
#include "backup/algebra/simplify/logic/cas_relation_pairs.h"
#include "backup/algebra/simplify/logic/cas_truth_values.h"

namespace {

CasNode* Take(std::vector<CasNode*>& list, std::size_t i) {
  CasNode* e = list[i];
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  return e;
}

bool Same(const CasNode* a, const CasNode* b) { return a != nullptr && b != nullptr && CasFormulasEquivalent(a, b); }

CasNode* Copy(const CasNode* t) { return CasCopyTree(t); }
CasNode* NotOf(const CasNode* t) { return CasNegateFormula(CasCopyTree(t)); }

struct Rules {
  CasFormulaLists& lists;
  std::uint8_t connective;  // C
  std::uint8_t inner;       // the other connective (the kind of the O terms)

  void File(CasNode* t) const { CasClassifyTerm(t, lists, connective); }
  // Both outcomes of a pair settle the whole formula (answer 2).
  static int Decided(CasNode* with1, CasNode* with2, CasErrorCode code, CasNode** decided) {
    CasFreeTree(with1);
    CasFreeTree(with2);
    *decided = CasNewErrorNode(code);
    return 2;
  }
  // One outcome of a pair is false: the term and the relation go, the other
  // outcome is filed in their place (answer 1).
  int KeepOtherOutcome(std::vector<CasNode*>& terms, std::size_t j, std::size_t i, bool firstFalse, CasNode* with1,
                       CasNode* with2) const {
    CasFreeTree(Take(terms, j));
    CasFreeTree(Take(lists.relations, i));
    CasFreeTree(firstFalse ? with1 : with2);
    File(firstFalse ? with2 : with1);
    return 1;
  }
  bool IsInner(const CasNode* t) const { return CasIsBinaryOf(t, inner); }
  CasNode* Join(CasNode* a, CasNode* b) const {
    return connective == kOpAnd ? CasAndFormulas(a, b) : CasOrFormulas(a, b);
  }
  CasNode* JoinInner(CasNode* a, CasNode* b) const {
    return inner == kOpAnd ? CasAndFormulas(a, b) : CasOrFormulas(a, b);
  }

  // O with X: (a op b) C (a xor b).
  bool InnerWithXor(bool fileOperands) {
    for (std::size_t i = 0; i < lists.other.size(); ++i) {
      const CasNode* o = lists.other[i];
      if (!IsInner(o)) continue;
      for (const CasNode* x : lists.xors) {
        if (!CasIsBinaryOf(x, kOpXor)) continue;
        const bool match = (Same(CasFirstOf(o), CasFirstOf(x)) && Same(CasSecondOf(o), CasSecondOf(x))) ||
                           (Same(CasFirstOf(o), CasSecondOf(x)) && Same(CasSecondOf(o), CasFirstOf(x)));
        if (!match) continue;
        CasNode* taken = Take(lists.other, i);
        if (fileOperands) {
          File(Copy(CasFirstOf(taken)));
          File(Copy(CasSecondOf(taken)));
        }
        CasFreeTree(taken);
        return true;
      }
    }
    return false;
  }

  // O with N: (a op b) C a drops the inner term.
  bool InnerAbsorbed() {
    for (std::size_t i = 0; i < lists.other.size(); ++i) {
      const CasNode* o = lists.other[i];
      if (!IsInner(o)) continue;
      for (const CasNode* e : lists.rest)
        if (Same(e, CasFirstOf(o)) || Same(e, CasSecondOf(o))) {
          CasFreeTree(Take(lists.other, i));
          return true;
        }
    }
    return false;
  }

  // The operand of the inner term (or xor term) that stays when a literal
  // meets the other one negated: (a op b) C not a, (not a op b) C a. 0 or
  // 1 for the operand to keep, -1 for no match.
  static int KeptAgainstNegation(const CasNode* term, const CasNode* e) {
    const CasNode* p = CasFirstOf(term);
    const CasNode* q = CasSecondOf(term);
    const CasNode* y = CasNegatedOperand(e);
    if (y != nullptr && Same(y, p)) return 1;
    if (y != nullptr && Same(y, q)) return 0;
    if (Same(CasNegatedOperand(p), e)) return 1;
    if (Same(CasNegatedOperand(q), e)) return 0;
    return -1;
  }

  // O with N: the inner term replaced by its operand that survives.
  bool InnerNegatedLiteral() {
    for (std::size_t i = 0; i < lists.other.size(); ++i) {
      const CasNode* o = lists.other[i];
      if (!IsInner(o)) continue;
      for (const CasNode* e : lists.rest) {
        const int keep = KeptAgainstNegation(o, e);
        if (keep < 0) continue;
        CasNode* taken = Take(lists.other, i);
        File(Copy(keep == 0 ? CasFirstOf(taken) : CasSecondOf(taken)));
        CasFreeTree(taken);
        return true;
      }
    }
    return false;
  }

  // X with N. Under and: (a xor b) and a gives not b; (a xor b) and not a
  // gives b. Under or: (a xor b) or a gives b; (a xor b) or not a gives
  // not b. Negated xor operands swap the two cases.
  bool XorWithLiteral() {
    const bool isAnd = connective == kOpAnd;
    for (std::size_t i = 0; i < lists.xors.size(); ++i) {
      const CasNode* x = lists.xors[i];
      if (!CasIsBinaryOf(x, kOpXor)) continue;
      for (const CasNode* e : lists.rest) {
        CasNode* result = nullptr;
        const CasNode* p = CasFirstOf(x);
        const CasNode* q = CasSecondOf(x);
        if (Same(e, p)) {
          result = isAnd ? NotOf(q) : Copy(q);
        } else if (Same(e, q)) {
          result = isAnd ? NotOf(p) : Copy(p);
        } else {
          const int keep = KeptAgainstNegation(x, e);
          if (keep < 0) continue;
          const CasNode* kept = keep == 0 ? p : q;
          result = isAnd ? Copy(kept) : NotOf(kept);
        }
        CasFreeTree(Take(lists.xors, i));
        File(result);
        return true;
      }
    }
    return false;
  }

  static bool SameGroupSide(const CasNode* a, const CasNode* b) {
    if (!CasIsRelationGroup(a) || !CasIsRelationGroup(b)) return false;
    return CasTreesEqual(CasRelationGroupSide(a), CasRelationGroupSide(b)) != 0;
  }

  // Under or: the four disjunctions are taken only when no or-node stays
  // beside another or-node or beside a single relation.
  static bool DistributionTakes(const CasNode* const parts[4]) {
    int orNodes = 0;
    int relations = 0;
    for (int k = 0; k < 4; ++k) {
      if (parts[k]->opcode == kOpOr) ++orNodes;
      if (CasIsRelation(parts[k])) ++relations;
    }
    return orNodes == 0 || (orNodes == 1 && relations == 0);
  }

  // O with O on one left side: distributed so that the tables see pairs.
  bool InnerGroups() {
    for (std::size_t i = 0; i < lists.other.size(); ++i)
      for (std::size_t j = i + 1; j < lists.other.size(); ++j) {
        const CasNode* u = lists.other[i];
        const CasNode* w = lists.other[j];
        if (!IsInner(u) || !IsInner(w) || !SameGroupSide(u, w)) continue;
        const CasNode* a1 = CasFirstOf(u);
        const CasNode* b1 = CasSecondOf(u);
        const CasNode* a2 = CasFirstOf(w);
        const CasNode* b2 = CasSecondOf(w);
        CasNode* parts[4] = {Join(Copy(a1), Copy(a2)), Join(Copy(b1), Copy(a2)), Join(Copy(a1), Copy(b2)),
                             Join(Copy(b1), Copy(b2))};
        if (connective == kOpOr && !DistributionTakes(parts)) {
          for (CasNode* p : parts) CasFreeTree(p);
          continue;
        }
        CasNode* joined = JoinInner(JoinInner(JoinInner(parts[0], parts[1]), parts[2]), parts[3]);
        CasFreeTree(Take(lists.other, j));
        CasFreeTree(Take(lists.other, i));
        File(joined);
        return true;
      }
    return false;
  }

  CasNode* PairOutcome(const CasNode* r, const CasNode* t, int* code) const {
    return connective == kOpAnd ? CasAndPairOutcome(r, t, code) : CasOrPairOutcome(r, t, code);
  }

  // R with O by pair outcomes. Returns 0, 1 or 2 (decided).
  int RelationWithInner(CasNode** decided) {
    const bool isAnd = connective == kOpAnd;
    for (std::size_t i = 0; i < lists.relations.size(); ++i)
      for (std::size_t j = 0; j < lists.other.size(); ++j) {
        const CasNode* r = lists.relations[i];
        const CasNode* o = lists.other[j];
        if (!IsInner(o)) continue;
        int k1 = 0;
        int k2 = 0;
        CasNode* with1 = PairOutcome(r, CasFirstOf(o), &k1);
        CasNode* with2 = PairOutcome(r, CasSecondOf(o), &k2);
        auto in = [](int k, int lo, int hi) { return k >= lo && k <= hi; };
        if (k1 == 1 && k2 == 1) {
          return Decided(with1, with2, isAnd ? kCasErrFalse : kCasErrTrue, decided);
        }
        if (k1 == 1 || k2 == 1) return KeepOtherOutcome(lists.other, j, i, k1 == 1, with1, with2);
        CasFreeTree(with1);
        CasFreeTree(with2);
        const int absorbLo = isAnd ? 2 : 3;
        const int absorbHi = isAnd ? 3 : 4;
        if (in(k1, absorbLo, absorbHi) || in(k2, absorbLo, absorbHi)) {
          CasFreeTree(Take(lists.other, j));
          return 1;
        }
        const int dropR = isAnd ? 4 : 2;
        if (k1 == dropR && k2 == dropR) {
          CasFreeTree(Take(lists.relations, i));
          return 1;
        }
      }
    return 0;
  }

  // R with O on one left side: r C (a op b) = (r C a) op (r C b).
  bool RelationDistributed() {
    for (std::size_t i = 0; i < lists.relations.size(); ++i)
      for (std::size_t j = 0; j < lists.other.size(); ++j) {
        const CasNode* r = lists.relations[i];
        const CasNode* o = lists.other[j];
        if (!IsInner(o) || !SameGroupSide(r, o)) continue;
        CasNode* left = Join(Copy(r), Copy(CasFirstOf(o)));
        CasNode* right = Join(Copy(r), Copy(CasSecondOf(o)));
        if (connective == kOpOr) {
          const bool leftOr = left->opcode == kOpOr;
          const bool rightOr = right->opcode == kOpOr;
          const bool takes = (!leftOr && !rightOr) || (leftOr && CasIsTruthValue(right)) ||
                             (rightOr && CasIsTruthValue(left));
          if (!takes) {
            CasFreeTree(left);
            CasFreeTree(right);
            continue;
          }
        }
        CasFreeTree(Take(lists.other, j));
        CasFreeTree(Take(lists.relations, i));
        File(JoinInner(left, right));
        return true;
      }
    return false;
  }

  // R with X under and.
  int RelationWithXorAnd(CasNode** decided) {
    for (std::size_t i = 0; i < lists.relations.size(); ++i)
      for (std::size_t j = 0; j < lists.xors.size(); ++j) {
        const CasNode* r = lists.relations[i];
        const CasNode* x = lists.xors[j];
        if (!CasIsBinaryOf(x, kOpXor)) continue;
        int k1 = 0;
        int k2 = 0;
        CasNode* with1 = CasAndPairOutcome(r, CasFirstOf(x), &k1);
        CasNode* with2 = CasAndPairOutcome(r, CasSecondOf(x), &k2);
        auto in = [](int k, int lo, int hi) { return k >= lo && k <= hi; };
        const bool bothFalse = k1 == 1 && k2 == 1;
        const bool bothInside = in(k1, 2, 3) && in(k2, 2, 3);
        if (bothFalse || bothInside) {
          return Decided(with1, with2, kCasErrFalse, decided);
        }
        if (k1 == 1 || k2 == 1) return KeepOtherOutcome(lists.xors, j, i, k1 == 1, with1, with2);
        CasFreeTree(with1);
        CasFreeTree(with2);
        if (in(k1, 3, 4) && in(k2, 3, 4)) {
          CasFreeTree(Take(lists.relations, i));
          return 1;
        }
        if (in(k1, 2, 3) || in(k2, 2, 3)) {
          CasNode* taken = Take(lists.xors, j);
          File(NotOf(in(k1, 2, 3) ? CasSecondOf(taken) : CasFirstOf(taken)));
          CasFreeTree(taken);
          return 1;
        }
      }
    return 0;
  }

  // R with X under or.
  bool RelationWithXorOr() {
    for (std::size_t i = 0; i < lists.relations.size(); ++i)
      for (std::size_t j = 0; j < lists.xors.size(); ++j) {
        const CasNode* r = lists.relations[i];
        const CasNode* x = lists.xors[j];
        if (!CasIsBinaryOf(x, kOpXor)) continue;
        const CasNode* ops[2] = {CasFirstOf(x), CasSecondOf(x)};
        int replaceBy = -1;  // 0..1: not of that operand; 2..3: that operand
        for (int k = 0; k < 2 && replaceBy < 0; ++k) {
          int andCode = 0;
          int orCode = 0;
          CasFreeTree(CasAndPairOutcome(r, ops[k], &andCode));
          CasFreeTree(CasOrPairOutcome(r, ops[k], &orCode));
          if (andCode == 1 && orCode == 1) replaceBy = 1 - k;
        }
        for (int k = 0; k < 2 && replaceBy < 0; ++k) {
          int orCode = 0;
          CasFreeTree(CasOrPairOutcome(r, ops[k], &orCode));
          if (orCode == 3 || orCode == 4) replaceBy = 2 + (1 - k);
        }
        if (replaceBy < 0) continue;
        CasNode* taken = Take(lists.xors, j);
        const CasNode* operand = replaceBy % 2 == 0 ? CasFirstOf(taken) : CasSecondOf(taken);
        File(replaceBy < 2 ? NotOf(operand) : Copy(operand));
        CasFreeTree(taken);
        return true;
      }
    return false;
  }
};

}  // namespace

int CasAndTermRules(CasFormulaLists& lists) {
  Rules rules{lists, kOpAnd, kOpOr};
  return rules.InnerWithXor(false) || rules.InnerAbsorbed() || rules.InnerNegatedLiteral() ||
                 rules.XorWithLiteral() || rules.InnerGroups()
             ? 1
             : 0;
}

int CasOrTermRules(CasFormulaLists& lists) {
  Rules rules{lists, kOpOr, kOpAnd};
  return rules.InnerWithXor(true) || rules.InnerAbsorbed() || rules.InnerNegatedLiteral() ||
                 rules.XorWithLiteral() || rules.InnerGroups()
             ? 1
             : 0;
}

int CasAndRelationRules(CasFormulaLists& lists, CasNode** decided) {
  Rules rules{lists, kOpAnd, kOpOr};
  if (const int r = rules.RelationWithInner(decided); r != 0) return r;
  if (rules.RelationDistributed()) return 1;
  return rules.RelationWithXorAnd(decided);
}

int CasOrRelationRules(CasFormulaLists& lists, CasNode** decided) {
  Rules rules{lists, kOpOr, kOpAnd};
  if (const int r = rules.RelationWithInner(decided); r != 0) return r;
  if (rules.RelationDistributed()) return 1;
  return rules.RelationWithXorOr() ? 1 : 0;
}
