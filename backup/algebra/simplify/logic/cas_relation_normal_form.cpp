/*
 * Rewrites relations into one comparable shape and answers structural questions about relations
 * and and/or trees. A logic operand enters through CasJudgedOperand, which has a copy judged, and
 * CasApplyJudgement then chooses between operand and verdict. Where both rewrites apply, chains
 * are split before relations are normalised, because normalising passes over a relation that still
 * has a relation as a side. The comparison and group tests leave their arguments alone and do any
 * arithmetic on copies. Group tests take two steps: find a candidate left side, then check it
 * against the whole tree.
 */
#include "backup/algebra/simplify/logic/cas_relation_normal_form.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/functions/truth/cas_judge_relation.h"
#include "backup/algebra/simplify/logic/cas_truth_values.h"
#include "backup/algebra/simplify/relations/cas_sign_helpers.h"

namespace {

CasNode* Left(const CasNode* node) { return node->u.links.first; }
CasNode* Right(const CasNode* node) { return node->u.links.cells->operand; }

// Left and Right follow the links unchecked, so a node without exactly two operands is stopped
// here with an internal error.
void RequireSides(const CasNode* node) {
  if (node == nullptr || CasIsLeaf(node) || node->count != 2 || node->u.links.first == nullptr ||
      node->u.links.cells == nullptr)
    CasRaiseError(kCasErrInternal);
}

CasNode* Negated(CasNode* tree) { return CasMultiplyExpand(CasNewMinusOne(), tree); }

// A product whose first factor is a negative number.
bool NegativeLead(const CasNode* tree) {
  if (tree->opcode == kOpProduct && tree->u.links.first != nullptr)
    return CasCompareWithZero(tree->u.links.first) == kCasSignNegative;
  return CasIsRealNumber(tree) && CasCompareWithZero(tree) == kCasSignNegative;
}

// A sum takes its sign from its first term alone, so term order matters: -x + y leads negative, x
// - y does not.
bool LeadsNegative(const CasNode* left) {
  if (left->opcode == kOpSum && left->u.links.first != nullptr) return NegativeLead(left->u.links.first);
  return NegativeLead(left);
}

CasNode* NewRelation(std::uint8_t opcode, CasNode* left, CasNode* right) {
  return CasNewBinaryRaw(opcode, left, right);
}

bool NormalFormIsLogicNode(const CasNode* t) { return t != nullptr && (t->opcode == kOpAnd || t->opcode == kOpOr); }

// Split a chain whose outer relation is node: both parts built raw.
CasNode* SplitChain(CasNode* node) {
  CasNode* left = nullptr;
  CasNode* right = nullptr;
  // The operator is read before CasSplitBinary takes the node apart.
  const std::uint8_t op = node->opcode;
  CasSplitBinary(node, &left, &right);
  // (a < b) <= c becomes a < b and b <= c: the inner relation is reused whole and the outer
  // operator joins the shared middle side to c. The middle side is copied because both new
  // relations own their operands.
  if (CasIsInequalityOp(left->opcode) && left->count == 2) {
    CasNode* b = CasCopyTree(Right(left));
    return CasNewBinaryRaw(kOpAnd, left, NewRelation(op, b, right));
  }
  // The left side was no inequality, so the caller must have made sure that the right one is: a <
  // (b < c) becomes a < b and b < c.
  CasNode* b = CasCopyTree(Left(right));
  return CasNewBinaryRaw(kOpAnd, NewRelation(op, left, b), right);
}

}  // namespace

int CasHoldsVariable(const CasNode* tree) {
  return tree != nullptr && CasTreeHasOpcodeTriple(tree, kOpName, kOpConst, kOpConstn) != 0 ? 1 : 0;
}

// Only inequalities form chains; an equation with a relation as a side gives 0.
int CasIsChainedInequality(const CasNode* tree) {
  if (tree == nullptr || !CasIsInequalityOp(tree->opcode) || tree->count != 2) return 0;
  return CasIsInequalityOp(Left(tree)->opcode) || CasIsInequalityOp(Right(tree)->opcode) ? 1 : 0;
}

// Forms d = left - right and moves the terms without a variable across. For 3 < x, d holds -x and
// 3, so k = -3 and the relation reads -x < -3; the negative lead then turns it into x > 3.
CasNode* CasNormalizeRelation(CasNode* relation) {
  if (relation == nullptr || !CasIsRelation(relation)) CasRaiseError(kCasErrInternal);
  RequireSides(relation);
  std::uint8_t op = relation->opcode;
  CasNode* l = nullptr;
  CasNode* r = nullptr;
  CasSplitBinary(relation, &l, &r);
  CasNode* d = CasMakeDifference(l, r);
  CasNode* left = nullptr;
  CasNode* right = nullptr;
  if (d->opcode == kOpSum) {
    CasNode* k = nullptr;
    bool first = true;
    for (const CasNode* term : cas::OperandsOf(d)) {
      if (CasHoldsVariable(term)) {
        first = false;
        continue;
      }
      if (first) {
        k = Negated(CasCopyTree(term));
      } else {
        CasNode* moved = Negated(CasCopyTree(term));
        k = k == nullptr ? moved : CasMakeSum(k, moved);
      }
      first = false;
    }
    if (k == nullptr) k = CasNewZero();
    // Adding k to d cancels the constant terms there, since k is their negated sum: x - 2 with k =
    // 2 leaves x. The copy is needed because k itself becomes the right side.
    left = CasMakeSum(d, CasCopyTree(k));
    right = k;
  } else if (CasHoldsVariable(d)) {
    left = d;
    right = CasNewZero();
  } else {
    // No variable is left, so d op 0 is written as 0 op -d: 1 < 2 gives d = -1 and becomes 0 < 1.
    left = CasNewZero();
    right = Negated(d);
  }
  if (LeadsNegative(left)) {
    // Both sides and the operator must change together; negating the sides alone would reverse an
    // inequality's meaning.
    left = Negated(left);
    right = Negated(right);
    op = CasMirrorRelationOp(op);
  }
  return NewRelation(op, left, right);
}

// Works from the operands upward and puts each result back into its link, so callers must go on
// with the returned tree.
CasNode* CasNormalizeAllRelations(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  cas::RecursionGuard guard;
  if (tree->u.links.first != nullptr) tree->u.links.first = CasNormalizeAllRelations(tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = CasNormalizeAllRelations(cell->operand);
  // A relation with a relation as a side is left as it is, since subtracting the sides of a chain
  // would have no meaning.
  if (CasIsRelation(tree) && tree->count == 2 && !CasIsRelation(Left(tree)) && !CasIsRelation(Right(tree)))
    return CasNormalizeRelation(tree);
  return tree;
}

CasNode* CasSplitInequalityChains(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  cas::RecursionGuard guard;
  if (tree->u.links.first != nullptr) tree->u.links.first = CasSplitInequalityChains(tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = CasSplitInequalityChains(cell->operand);
  return CasIsChainedInequality(tree) ? SplitChain(tree) : tree;
}

void CasInsertRelation(std::vector<CasNode*>& list, CasNode* relation) {
  // The position is one past the last inequality, whatever kind the new relation is: z > 0 put
  // into [x < 1, y = 2] lands between the two.
  std::size_t at = 0;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (CasIsInequalityOp(list[i]->opcode)) at = i + 1;
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), relation);
}

CasNode* CasApplyJudgement(CasNode* operand, CasNode* judgement) {
  // A verdict that still depends on const or constn settles nothing, so the operand is returned
  // exactly as it came, not normalised.
  if (CasTreeHasOpcodePair(judgement, kOpConst, kOpConstn)) {
    CasFreeTree(judgement);
    return operand;
  }
  // A list of one element is an answer and replaces the operand; a list of any other length is
  // discarded further down and the operand kept.
  if (judgement->opcode == kOpList && judgement->count == 1) {
    CasFreeTree(operand);
    CasNode* e = CasUnwrap(judgement);
    if (!CasIsRelation(e)) return e;
    if (CasIsChainedInequality(e)) {
      CasNode* split = SplitChain(e);
      // Both halves of the split are plain relations now and are normalised separately.
      split->u.links.first = CasNormalizeRelation(split->u.links.first);
      split->u.links.cells->operand = CasNormalizeRelation(split->u.links.cells->operand);
      return split;
    }
    return CasNormalizeRelation(e);
  }
  CasNode* kept = nullptr;
  if (judgement->opcode == kOpList) {
    CasFreeTree(judgement);
    kept = operand;
  } else if (CasIsUndefinedValue(judgement) && CasTreeHasOpcodePair(operand, kOpConst, kOpConstn)) {
    CasFreeTree(judgement);
    kept = operand;
  } else {
    CasFreeTree(operand);
    kept = judgement;
  }
  // The order counts: splitting turns a < b < c into two simple relations, which the normalising
  // pass then accepts.
  return CasNormalizeAllRelations(CasSplitInequalityChains(kept));
}

CasNode* CasJudgedOperand(CasNode* operand) {
  CasNode* judgement = CasJudgeCopyOf(operand);
  return CasApplyJudgement(operand, judgement);
}

namespace {

// left - right of a relation (copies), simplified.
CasNode* SideDifference(const CasNode* relation) {
  return CasMakeDifference(CasCopyTree(Left(relation)), CasCopyTree(Right(relation)));
}

// The truth decision finds the value false: it is zero.
bool DecidedZero(CasNode* value) {
  // The value is judged as if it were a condition, where zero counts as false. A value that cannot
  // be decided gives no false verdict and so is not taken for zero.
  CasNode* judged = CasJudgeRelation(CasNewUnaryRaw(kOpJudge, value));
  const bool zero = CasErrorNodeHasCode(judged, kCasErrFalse) != 0;
  CasFreeTree(judged);
  return zero;
}

bool IsMirrorPair(std::uint8_t a, std::uint8_t b) {
  return CasIsInequalityOp(a) && CasIsInequalityOp(b) && a != b && CasMirrorRelationOp(a) == b;
}

}  // namespace

// Compares the differences of the sides, each relation being read as left - right op 0. No factor
// other than 1 and -1 is tried.
int CasRelationsSameCondition(const CasNode* a, const CasNode* b) {
  if (a == nullptr || b == nullptr || !CasIsRelation(a) || !CasIsRelation(b)) return 0;
  if (a->count != 2 || b->count != 2) return 0;
  if (a->opcode == kOpEqual || a->opcode == kOpNotEqual) {
    if (a->opcode != b->opcode) return 0;
    // An equation may be turned round without changing its operator: x = 1 and 1 = x give x - 1
    // and 1 - x, whose difference is not zero but whose sum is.
    if (DecidedZero(CasMakeDifference(SideDifference(a), SideDifference(b)))) return 1;
    return DecidedZero(CasMakeSum(SideDifference(a), SideDifference(b))) ? 1 : 0;
  }
  if (a->opcode == b->opcode) return DecidedZero(CasMakeDifference(SideDifference(a), SideDifference(b))) ? 1 : 0;
  // With opposite directions the differences must cancel: x < 1 and 1 > x give x - 1 and 1 - x,
  // sum 0.
  if (IsMirrorPair(a->opcode, b->opcode))
    return DecidedZero(CasMakeSum(SideDifference(a), SideDifference(b))) ? 1 : 0;
  return 0;
}

const CasNode* CasRelationLeftSide(const CasNode* tree) {
  while (tree != nullptr && NormalFormIsLogicNode(tree)) tree = tree->u.links.first;
  if (tree == nullptr || !CasIsRelation(tree) || tree->count != 2) return nullptr;
  return Left(tree);
}

namespace {

bool EveryTermHoldsName(const CasNode* side) {
  if (side->opcode != kOpSum) return CasTreeHasOpcode(side, kOpName) != 0;
  for (const CasNode* term : cas::OperandsOf(side))
    if (CasTreeHasOpcode(term, kOpName) == 0) return false;
  return true;
}

}  // namespace

// Yields only a candidate: in an and/or node the first operand alone is followed, and the other
// operands are not looked at.
const CasNode* CasRelationGroupSide(const CasNode* tree) {
  if (tree == nullptr) return nullptr;
  if (CasIsRelation(tree) && tree->count == 2) {
    if (CasTreeHasOpcodePair(tree, kOpConst, kOpConstn)) return nullptr;
    if (CasTreeHasOpcode(Right(tree), kOpName)) return nullptr;
    return EveryTermHoldsName(Left(tree)) ? Left(tree) : nullptr;
  }
  if (NormalFormIsLogicNode(tree) && tree->count == 2) {
    const CasNode* first = tree->u.links.first;
    if (CasIsRelation(first) || NormalFormIsLogicNode(first)) return CasRelationGroupSide(first);
  }
  return nullptr;
}

// Each relation in the tree must have this very left side and a right side free of variables: x <
// 1 or x > 3 passes for x, x < 1 and y > 3 fails at its second operand.
int CasRelationGroupHasSide(const CasNode* tree, const CasNode* side) {
  if (tree == nullptr || side == nullptr) return 0;
  if (CasIsRelation(tree) && tree->count == 2)
    return CasTreesEqual(Left(tree), side) && !CasHoldsVariable(Right(tree)) ? 1 : 0;
  if (NormalFormIsLogicNode(tree) && tree->count == 2)
    return CasRelationGroupHasSide(tree->u.links.first, side) &&
                   CasRelationGroupHasSide(tree->u.links.cells->operand, side)
               ? 1
               : 0;
  return 0;
}

int CasIsRelationGroup(const CasNode* tree) {
  const CasNode* side = CasRelationGroupSide(tree);
  return side != nullptr && CasRelationGroupHasSide(tree, side) ? 1 : 0;
}

// Takes over the item: it is either freed or handed to one of the lists. A true operand flips an
// xor and must be counted, while a false one changes nothing.
void CasSortXorItem(CasNode* item, std::vector<CasNode*>& relations, std::vector<CasNode*>& terms, int* count) {
  if (CasIsTrueValue(item)) {
    ++*count;
    CasFreeTree(item);
    return;
  }
  if (CasIsFalseValue(item)) {
    CasFreeTree(item);
    return;
  }
  if (CasIsRelation(item)) {
    relations.push_back(item);
    return;
  }
  terms.push_back(item);
}
