/*
 * Swaps subtrees equal to one tree for copies of another, in place through a slot, so that even
 * the root can be exchanged. Two recursions do the work. Replace ignores binding and leaves the
 * choice of searched operands to a visitor, while Substitute stops at, wraps or extends nodes
 * whose bound variable is touched. Both mark the copies they insert and report whether they
 * replaced something, and the evaluating entry points recompute only on that report.
 */
#include "backup/algebra/kernel/nodes/cas_substitute.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_search.h"

namespace {

// Only the root of the copy gets the mark. NeedArguments has ruled out a null newTree before this
// runs.
CasNode* MarkedCopy(const CasNode* tree) {
  CasNode* copy = CasCopyTree(tree);
  copy->flags |= kCasFlagReevaluate;
  return copy;
}

// The leaf test must come first, since a leaf keeps a value where other nodes keep their links.
bool SubstituteHasOperands(const CasNode* node) { return !CasIsLeaf(node) && node->u.links.first != nullptr; }

// These are the same five opcodes that Substitute treats as binders with the variable in operand
// 2.
bool IsHeldCalculus(std::uint8_t opcode) {
  return opcode == kOpIntegral || opcode == kOpLim || opcode == kOpTaylor || opcode == kOpSumSign ||
         opcode == kOpProductSign;
}

// Replaces in *slot; `enter` decides which nodes are searched below. A
// held integral, limit or sum sign that something was put into is worked
// out again (a sum over a bound of a held integral kept the sign).
template <class Enter>
bool Replace(CasNode** slot, const CasNode* oldTree, const CasNode* newTree, Enter enter) {
  CasNode* node = *slot;
  if (node == nullptr) return false;
  if (CasTreesEqual(node, oldTree)) {
    *slot = MarkedCopy(newTree);
    // Matches are freed while the search goes on, so oldTree and newTree must not be parts of the
    // slot's tree.
    CasFreeTree(node);
    // The inserted copy is not searched, so replacing x by x + 1 ends instead of growing for ever.
    return true;
  }
  if (!SubstituteHasOperands(node)) return false;
  cas::RecursionGuard guard;
  bool replaced = false;
  // The recursive call stands left of ||, otherwise the first hit would keep the later operands
  // from being searched.
  enter(node, [&](CasNode** operand) { replaced = Replace(operand, oldTree, newTree, enter) || replaced; });
  if (replaced && IsHeldCalculus(node->opcode)) node->flags &= static_cast<std::uint8_t>(~kCasFlagFinal);
  return replaced;
}

template <class Visit>
void AllOperands(CasNode* node, Visit visit) {
  visit(&node->u.links.first);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) visit(&cell->operand);
}

// Replace compares a node before it asks the visitor, so an Inert node can be replaced as a whole
// but not from within.
struct EnterAllButInert {
  template <class Visit>
  void operator()(CasNode* node, Visit visit) const {
    if (node->opcode != kOpInert) AllOperands(node, visit);
  }
};

// Exponents are skipped: with x replaced by y, x^x becomes y^x.
struct EnterTerms {
  template <class Visit>
  void operator()(CasNode* node, Visit visit) const {
    if (node->opcode == kOpSum || node->opcode == kOpProduct)
      AllOperands(node, visit);
    else if (node->opcode == kOpPower)
      visit(&node->u.links.first);
  }
};

// Both tests look inside the variable: for the variable x, an old or a new tree that is x itself
// involves it.
bool Involves(const CasNode* variable, const CasNode* oldTree, const CasNode* newTree) {
  return CasTreeContains(oldTree, variable) || CasTreeContains(newTree, variable);
}

// "node with old = new"; the equation carries no constant flag.
CasNode* WrapWith(CasNode* node, const CasNode* oldTree, const CasNode* newTree) {
  // The node is taken over as the first operand; old and new stay the caller's, hence the copies.
  CasNode* equation = CasNewBinaryRaw(kOpEqual, CasCopyTree(oldTree), CasCopyTree(newTree));
  return CasNewBinary(kOpWith, node, equation);
}

// Passes `everywhere` down unchanged except below Protect and Unprotect, where it becomes false
// and nothing is wrapped or extended any more.
bool Substitute(CasNode** slot, const CasNode* oldTree, const CasNode* newTree, bool everywhere) {
  CasNode* node = *slot;
  if (node == nullptr) return false;
  if (CasTreesEqual(node, oldTree)) {
    *slot = MarkedCopy(newTree);
    CasFreeTree(node);
    return true;
  }
  if (!SubstituteHasOperands(node) || node->opcode == kOpInert) return false;
  cas::RecursionGuard guard;
  const bool oldIsName = oldTree->opcode == kOpName;

  switch (node->opcode) {
    case kOpDiff: {
      const CasNode* variable = node->u.links.cells != nullptr ? node->u.links.cells->operand : nullptr;
      if (variable != nullptr && Involves(variable, oldTree, newTree)) {
        // A node that already has four operands has its point of evaluation and is left alone.
        if (everywhere && node->count != 4 && CasTreesEqual(variable, oldTree)) {
          // The point must be operand 4, so a missing operand 3 is filled with 1 first: diff(f, x)
          // with x = 2 becomes diff(f, x, 1, 2).
          if (node->count == 2) CasAppendOperand(node, CasNewOne());
          CasAppendOperand(node, CasCopyTree(newTree));
          // The appended copy carries no mark of its own, so the node itself is marked.
          node->flags |= kCasFlagReevaluate;
          return true;
        }
        return false;
      }
      break;
    }
    case kOpIntegral:
    case kOpLim:
    case kOpTaylor:
    case kOpSumSign:
    case kOpProductSign: {
      const CasNode* variable = node->u.links.cells != nullptr ? node->u.links.cells->operand : nullptr;
      if (variable != nullptr && Involves(variable, oldTree, newTree)) {
        // For example, an integral over x with x = 2 becomes "integral with x = 2", its inside
        // untouched. The result stays false, because a wrap does not count as a replacement even
        // though the slot has changed.
        if (everywhere && oldIsName) *slot = WrapWith(node, oldTree, newTree);
        return false;
      }
      break;
    }
    case kOpWith: {
      const CasNode* condition = node->u.links.cells != nullptr ? node->u.links.cells->operand : nullptr;
      // The bound variable is the left side of the condition; a leaf condition has no sides and
      // binds nothing.
      const CasNode* bound = condition != nullptr && !CasIsLeaf(condition) ? condition->u.links.first : nullptr;
      // The inner condition already fixes this variable, so neither the body nor the condition is
      // searched, whatever `everywhere` says.
      if (bound != nullptr && CasTreesEqual(bound, oldTree)) return false;
      if (bound != nullptr && Involves(bound, oldTree, newTree)) {
        if (everywhere && oldIsName) *slot = WrapWith(node, oldTree, newTree);
        return false;
      }
      break;
    }
    case kOpProtect:
    case kOpUnprotect:
      return Substitute(&node->u.links.first, oldTree, newTree, false);
    case kOpCall: {
      bool replaced = false;
      // Starts at the cells, so operand 1 of the call is never replaced.
      for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
        replaced = Substitute(&cell->operand, oldTree, newTree, everywhere) || replaced;
      return replaced;
    }
    default:
      break;
  }
  bool replaced = false;
  AllOperands(node, [&](CasNode** operand) {
    replaced = Substitute(operand, oldTree, newTree, everywhere) || replaced;
  });
  // An integral, limit or sum sign held for a name in it is worked out
  // again once a value is put in (seq over a bound of a held integral
  // of tan kept the integral sign).
  if (replaced && IsHeldCalculus(node->opcode)) node->flags &= static_cast<std::uint8_t>(~kCasFlagFinal);
  return replaced;
}

void NeedArguments(CasNode** slot, const CasNode* oldTree, const CasNode* newTree) {
  // A null tree inside the slot is allowed and simply gives no replacement.
  if (slot == nullptr || oldTree == nullptr || newTree == nullptr) CasRaiseError(kCasErrInternal);
}

}  // namespace

int CasReplaceSubtree(CasNode** slot, const CasNode* oldTree, const CasNode* newTree) {
  NeedArguments(slot, oldTree, newTree);
  return Replace(slot, oldTree, newTree, EnterAllButInert{}) ? 1 : 0;
}

int CasReplaceInTerms(CasNode** slot, const CasNode* oldTree, const CasNode* newTree) {
  NeedArguments(slot, oldTree, newTree);
  return Replace(slot, oldTree, newTree, EnterTerms{}) ? 1 : 0;
}

int CasReplaceAndEval(CasNode** slot, const CasNode* oldTree, const CasNode* newTree) {
  if (!CasReplaceSubtree(slot, oldTree, newTree)) return 0;
  *slot = CasReevaluateMarked(*slot);
  return 1;
}

int CasSubstitute(CasNode** slot, const CasNode* oldTree, const CasNode* newTree, int everywhere) {
  // A null slot is tolerated here, unlike in the replace functions, which raise an error for it.
  if (slot == nullptr) return 0;
  NeedArguments(slot, oldTree, newTree);
  return Substitute(slot, oldTree, newTree, everywhere != 0) ? 1 : 0;
}

CasNode* CasSubstituteEverywhereAndEval(CasNode* tree, const CasNode* oldTree, const CasNode* newTree) {
  // The local parameter serves as the slot, so the caller must go on with the returned pointer
  // even if nothing was evaluated: the root may have been wrapped.
  if (CasSubstitute(&tree, oldTree, newTree, 1)) tree = CasReevaluateMarked(tree);
  return tree;
}

CasNode* CasSubstituteFreeAndEval(CasNode* tree, const CasNode* oldTree, const CasNode* newTree) {
  if (CasSubstitute(&tree, oldTree, newTree, 0)) tree = CasReevaluateMarked(tree);
  return tree;
}
