/*
 * Simplifies two relations on a common left side by looking up which of them, or what else,
 * expresses their combination. CombinePair brings the left sides into line, turns the right sides
 * into a comparison code and asks AndChoice or OrChoice, whose answer it carries out on the trees
 * it owns. The outcome functions run this on copies and classify the result by comparing it with
 * the inputs. MergeRelations applies them to a list, replacing pairs until a full pass combines
 * nothing or one pair decides the whole.
 */
#include "backup/algebra/simplify/logic/cas_relation_pairs.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/logic/cas_formulas.h"
#include "backup/algebra/simplify/logic/cas_relation_normal_form.h"
#include "backup/algebra/simplify/logic/cas_truth_values.h"
#include "backup/algebra/simplify/relations/cas_sign_helpers.h"

namespace {

// What a table answers: kNode keeps both relations under the connective, kFirstAs and kSecondAs
// keep one of them with its operator replaced.
enum class Pick : std::uint8_t { kNode, kFirst, kSecond, kFalse, kTrue, kFirstAs, kSecondAs };

struct Choice {
  Pick pick;
  std::uint8_t op = 0;
};

constexpr Choice kNode{Pick::kNode};
constexpr Choice kFirst{Pick::kFirst};
constexpr Choice kSecond{Pick::kSecond};
constexpr Choice kFalse{Pick::kFalse};
constexpr Choice kTrue{Pick::kTrue};
Choice FirstAs(std::uint8_t op) { return {Pick::kFirstAs, op}; }
Choice SecondAs(std::uint8_t op) { return {Pick::kSecondAs, op}; }

// Value codes of the right sides: 0 a = b, 1 a > b, 2 a < b, 3 unknown.
constexpr int kEq = 0;
constexpr int kAbove = 1;
constexpr int kBelow = 2;
constexpr int kUnknown = 3;

bool Lessish(std::uint8_t op) { return op == kOpLess || op == kOpLessEqual; }
bool IsEquationKind(std::uint8_t op) { return op == kOpEqual || op == kOpNotEqual; }
std::uint8_t Strict(std::uint8_t op) {
  if (op == kOpLessEqual) return kOpLess;
  if (op == kOpGreaterEqual) return kOpGreater;
  return op;
}
// Exchanging the two relations exchanges the right sides too, so a > b has to be read as a < b.
int MirrorCode(int v) { return v == kAbove ? kBelow : v == kBelow ? kAbove : v; }

// Translates an answer found with the relations exchanged back to the caller's order. Answers that
// name neither relation stay the same.
Choice Swapped(Choice c) {
  switch (c.pick) {
    case Pick::kFirst: return kSecond;
    case Pick::kSecond: return kFirst;
    case Pick::kFirstAs: return SecondAs(c.op);
    case Pick::kSecondAs: return FirstAs(c.op);
    default: return c;
  }
}

// Picks v = 0, v = 2 (a < b), v = 1 (a > b); v = 3 always keeps both.
Choice ByCode(int v, Choice equal, Choice below, Choice above) {
  return v == kEq ? equal : v == kBelow ? below : v == kAbove ? above : kNode;
}

// The table for intersecting, with a and b the right sides of the first and second relation. For x
// = 1 and x < 3 the code is 2 (a < b), which picks x = 1; for x = 3 and x < 3 it is 0, which gives
// false.
Choice AndChoice(std::uint8_t op1, std::uint8_t op2, int v, bool aNonReal, bool bNonReal) {
  if (op1 == kOpEqual) {
    if (op2 == kOpEqual) return v == kEq ? kFirst : kFalse;
    if (op2 == kOpNotEqual) return v == kEq ? kFalse : kFirst;
    // A number that is not real satisfies no order relation, so x = i and x < 2 is false whatever
    // the comparison said.
    if (aNonReal) return kFalse;
    switch (op2) {
      case kOpLess: return ByCode(v, kFalse, kFirst, kFalse);
      case kOpGreater: return ByCode(v, kFalse, kFalse, kFirst);
      case kOpLessEqual: return ByCode(v, kFirst, kFirst, kFalse);
      default: return ByCode(v, kFirst, kFalse, kFirst);
    }
  }
  if (op1 == kOpNotEqual) {
    if (op2 == kOpEqual) return v == kEq ? kFalse : kSecond;
    if (op2 == kOpNotEqual) return v == kEq ? kFirst : kNode;
    if (aNonReal) return kSecond;
    // With equal bounds the excluded point is the end of the interval: x != 1 and x <= 1 becomes x
    // < 1. Otherwise both stay if the point lies inside (x != 1 and x < 5), and the inequality
    // suffices if it lies outside (x != 7 and x < 5).
    return ByCode(v, SecondAs(Strict(op2)), Lessish(op2) ? kNode : kSecond, Lessish(op2) ? kSecond : kNode);
  }
  // Equations and inequations are handled only as the first relation, so the arguments are
  // exchanged, comparison code and non-real flags included. For x < 3 and x = 1 the code 1 turns
  // into 2, the table answers first, and Swapped makes that second: x = 1.
  if (IsEquationKind(op2)) return Swapped(AndChoice(op2, op1, MirrorCode(v), bNonReal, aNonReal));
  if (Lessish(op1)) {
    switch (op2) {
      case kOpLess: return ByCode(v, kSecond, kFirst, kSecond);
      case kOpLessEqual: return ByCode(v, kFirst, kFirst, kSecond);
      case kOpGreater: return ByCode(v, kFalse, kFalse, kNode);
      // Two closed bounds that meet leave one point: x <= 2 and x >= 2 becomes x = 2. If either
      // bound is strict, nothing is left.
      default: return ByCode(v, op1 == kOpLess ? kFalse : FirstAs(kOpEqual), kFalse, kNode);
    }
  }
  switch (op2) {
    case kOpGreater: return ByCode(v, kSecond, kSecond, kFirst);
    case kOpGreaterEqual: return ByCode(v, kFirst, kSecond, kFirst);
    case kOpLess: return ByCode(v, kFalse, kNode, kFalse);
    default: return ByCode(v, op1 == kOpGreater ? kFalse : FirstAs(kOpEqual), kNode, kFalse);
  }
}

// The table for uniting, laid out like AndChoice.
Choice OrChoice(std::uint8_t op1, std::uint8_t op2, int v, bool aNonReal, bool bNonReal) {
  if (op1 == kOpEqual) {
    if (op2 == kOpEqual) return v == kEq ? kFirst : kNode;
    if (op2 == kOpNotEqual) return v == kEq ? kTrue : kSecond;
    // An equation on the open end closes it: x = 3 or x < 3 becomes x <= 3. A point already inside
    // is absorbed, and one outside keeps both relations.
    if (Lessish(op2)) return ByCode(v, FirstAs(kOpLessEqual), kSecond, kNode);
    return ByCode(v, FirstAs(kOpGreaterEqual), kNode, kSecond);
  }
  if (op1 == kOpNotEqual) {
    if (op2 == kOpEqual) return v == kEq ? kTrue : kFirst;
    if (op2 == kOpNotEqual) return v == kEq ? kFirst : kTrue;
    if (aNonReal) return kFirst;
    const bool less = Lessish(op2);
    // An inequation misses a single point, so all depends on whether the inequality covers it: x
    // != 5 or x <= 5 is true, while x != 5 or x < 5 stays x != 5.
    const Choice equal = op2 == kOpLess || op2 == kOpGreater ? kFirst : kTrue;
    return ByCode(v, equal, less ? kTrue : kFirst, less ? kFirst : kTrue);
  }
  if (IsEquationKind(op2)) return Swapped(OrChoice(op2, op1, MirrorCode(v), bNonReal, aNonReal));
  if (Lessish(op1)) {
    switch (op2) {
      case kOpLess: return ByCode(v, kFirst, kSecond, kFirst);
      case kOpLessEqual: return ByCode(v, kSecond, kSecond, kFirst);
      // Two strict bounds that meet leave out just their common value: x < 2 or x > 2 becomes x !=
      // 2. Overlapping ones, as in x < 3 or x > 1, cover everything.
      case kOpGreater: return ByCode(v, op1 == kOpLess ? FirstAs(kOpNotEqual) : kTrue, kNode, kTrue);
      default: return ByCode(v, kTrue, kNode, kTrue);
    }
  }
  switch (op2) {
    case kOpGreater: return ByCode(v, kFirst, kFirst, kSecond);
    case kOpGreaterEqual: return ByCode(v, kSecond, kFirst, kSecond);
    case kOpLess: return ByCode(v, op1 == kOpGreater ? FirstAs(kOpNotEqual) : kTrue, kTrue, kNode);
    default: return ByCode(v, kTrue, kTrue, kNode);
  }
}

CasNode* PairLeft(const CasNode* node) { return node->u.links.first; }
CasNode* PairRight(const CasNode* node) { return node->u.links.cells->operand; }

bool IsZeroAfter(CasNode* tree) {
  const bool zero = CasIsZero(tree) != 0;
  CasFreeTree(tree);
  return zero;
}

using ChoiceTable = Choice (*)(std::uint8_t, std::uint8_t, int, bool, bool);

// Takes over both relations; each path returns them, reuses one and frees the other, or replaces
// both by a truth value.
CasNode* CombinePair(CasNode* first, CasNode* second, std::uint8_t connective, ChoiceTable table) {
  if (!CasIsRelation(first) || !CasIsRelation(second) || first->count != 2 || second->count != 2)
    CasRaiseError(kCasErrInternal);
  int v = kUnknown;
  // The sum and difference take over their arguments, so the left sides are copied to keep the
  // relations whole.
  if (IsZeroAfter(CasMakeDifference(CasCopyTree(PairLeft(first)), CasCopyTree(PairLeft(second))))) {
    v = CasCompareValues(PairRight(first), PairRight(second));
  } else if (IsZeroAfter(CasMakeSum(CasCopyTree(PairLeft(first)), CasCopyTree(PairLeft(second))))) {
    CasNode* x2 = nullptr;
    CasNode* b = nullptr;
    // The left sides are opposite, so the second relation is multiplied by -1 and put on the first
    // one's left side: with x - y on the first, y - x < 2 becomes x - y > -2. Its operator is read
    // before the split consumes the node.
    const std::uint8_t op2 = CasMirrorRelationOp(second->opcode);
    CasSplitBinary(second, &x2, &b);
    CasFreeTree(x2);
    second = CasNewBinaryRaw(op2, CasCopyTree(PairLeft(first)), CasMultiplyExpand(CasNewMinusOne(), b));
    v = CasCompareValues(PairRight(first), PairRight(second));
  } else {
    // Unrelated left sides allow no comparison, and the pair is joined unchanged.
    return CasNewBinaryRaw(connective, first, second);
  }
  const Choice choice = table(first->opcode, second->opcode, v, CasContainsNonReal(PairRight(first)) != 0,
                              CasContainsNonReal(PairRight(second)) != 0);
  switch (choice.pick) {
    case Pick::kFirst:
      CasFreeTree(second);
      return first;
    case Pick::kSecond:
      CasFreeTree(first);
      return second;
    case Pick::kFirstAs:
      CasFreeTree(second);
      // Only the operator changes; the sides of the surviving relation stay in place.
      first->opcode = choice.op;
      return first;
    case Pick::kSecondAs:
      CasFreeTree(first);
      second->opcode = choice.op;
      return second;
    case Pick::kFalse:
      CasFreeTree(second);
      return CasFalseFrom(first);
    case Pick::kTrue:
      CasFreeTree(second);
      return CasTrueFrom(first);
    default:
      return CasNewBinaryRaw(connective, first, second);
  }
}

}  // namespace

CasNode* CasAndRelationPair(CasNode* first, CasNode* second) {
  return CombinePair(first, second, kOpAnd, AndChoice);
}

CasNode* CasOrRelationPair(CasNode* first, CasNode* second) {
  return CombinePair(first, second, kOpOr, OrChoice);
}

namespace {

bool BothRelations(const CasNode* a, const CasNode* b) { return CasIsRelation(a) && CasIsRelation(b); }

}  // namespace

CasNode* CasAndPairOutcome(const CasNode* a, const CasNode* b, int* outcome) {
  if (!BothRelations(a, b)) {
    *outcome = 0;
    return CasNewBinaryRaw(kOpAnd, CasCopyTree(a), CasCopyTree(b));
  }
  // Tested before the tables, so that relations written differently, such as x < 1 and 1 > x, are
  // also recognised as one.
  if (CasRelationsSameCondition(a, b)) {
    *outcome = 3;
    return CasCopyTree(a);
  }
  // The pair function consumes its arguments, but a and b belong to the caller and are needed
  // again below for the comparison.
  CasNode* r = CasAndRelationPair(CasCopyTree(a), CasCopyTree(b));
  if (r->opcode == kOpError) {
    *outcome = CasIsFalseValue(r) ? 1 : 0;
  } else if (r->opcode == kOpAnd) {
    *outcome = 0;
  } else if (CasFormulasEquivalent(r, a)) {
    *outcome = 2;
  } else if (CasFormulasEquivalent(r, b)) {
    *outcome = 4;
  } else {
    *outcome = 5;
  }
  return r;
}

// Code 2 means here, as in CasAndPairOutcome, that a implies b: for x < 1 and x < 3 the
// conjunction is a and the disjunction is b.
CasNode* CasOrPairOutcome(const CasNode* a, const CasNode* b, int* outcome) {
  if (!BothRelations(a, b)) {
    *outcome = 0;
    return CasNewBinaryRaw(kOpOr, CasCopyTree(a), CasCopyTree(b));
  }
  if (CasRelationsSameCondition(a, b)) {
    *outcome = 3;
    return CasCopyTree(a);
  }
  CasNode* r = CasOrRelationPair(CasCopyTree(a), CasCopyTree(b));
  if (r->opcode == kOpError || r->opcode == kOpTrue) {
    *outcome = CasIsTrueValue(r) ? 1 : 0;
  } else if (r->opcode == kOpOr) {
    *outcome = 0;
  } else if (CasFormulasEquivalent(r, a)) {
    *outcome = 4;
  } else if (CasFormulasEquivalent(r, b)) {
    *outcome = 2;
  } else {
    *outcome = 5;
  }
  return r;
}

namespace {

using PairOutcome = CasNode* (*)(const CasNode*, const CasNode*, int*);

// Each merge shortens the list by one, so the loop ends. Under and, [x < 5, x > 1, x < 3] first
// merges its outer two into x < 3, leaving [x > 1, x < 3], which does not combine further.
int MergeRelations(std::vector<CasNode*>& list, CasNode** decided, PairOutcome outcomeOf) {
  bool merged = true;
  while (merged && list.size() >= 2) {
    merged = false;
    for (std::size_t i = 0; i < list.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < list.size() && !merged; ++j) {
        CasPollBreak();
        int outcome = 0;
        CasNode* r = outcomeOf(list[i], list[j], &outcome);
        if (outcome == 1) {
          // One decided pair decides the whole list, so the other relations are freed unseen.
          for (CasNode* e : list) CasFreeTree(e);
          list.clear();
          *decided = r;
          return 1;
        }
        if (outcome >= 2) {
          CasFreeTree(list[i]);
          CasFreeTree(list[j]);
          // The later index goes first; erasing i before j would shift the element at j. The
          // replacement is added at the end, so the list order is not kept, and the search starts
          // again from the front.
          list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
          list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
          list.push_back(r);
          merged = true;
        } else {
          CasFreeTree(r);
        }
      }
    }
  }
  // *decided is not written on this path; callers must look at the return value before using it.
  return 0;
}

}  // namespace

int CasMergeAndRelations(std::vector<CasNode*>& list, CasNode** decided) {
  return MergeRelations(list, decided, CasAndPairOutcome);
}

int CasMergeOrRelations(std::vector<CasNode*>& list, CasNode** decided) {
  return MergeRelations(list, decided, CasOrPairOutcome);
}
