/*
 * Gives the recurrence solvers a common vocabulary for building answers, substituting for n and
 * testing trees. The constructors use up their operands, so a caller that needs a tree again
 * passes a copy, while the tests only read and free whatever they build on the way. Substitution
 * may replace the root, so callers go on with the returned tree and drop the pointer they passed
 * in.
 */
#include "backup/algebra/calculus/rsolve/cas_rec_support.h"

#include "backup/algebra/calculus/rsolve/cas_rec_names.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

namespace cas::rec {

CasNode* EmptyList() { return CasNewNode(kOpList, 0); }

bool IsEmptyList(const CasNode* tree) { return tree != nullptr && tree->opcode == kOpList && tree->count == 0; }

CasNode* EquationNode(CasNode* left, CasNode* right) { return CasNewBinary(kOpEqual, left, right); }

CasNode* AnswerA(CasNode* value) {
  return CasNewUnary(kOpList, EquationNode(CasRecNewName(kRecSequenceA, kRecTermN), value));
}

CasNode* AnswerAB(CasNode* f, CasNode* g) {
  return CasNewBinary(kOpList, EquationNode(CasRecNewName(kRecSequenceA, kRecTermN), f),
                      EquationNode(CasRecNewName(kRecSequenceB, kRecTermN), g));
}

// The result points into the answer and has to be copied before the answer is freed. An error node
// is no list and so gives null.
const CasNode* FirstRightSide(const CasNode* answer, const CasNode* left) {
  if (answer == nullptr || answer->opcode != kOpList || answer->count == 0) return nullptr;
  const CasNode* first = answer->u.links.first;
  if (first->opcode != kOpEqual || first->count != 2) return nullptr;
  if (!CasTreesEqual(first->u.links.first, left)) return nullptr;
  return CasSecondOperand(first);
}

// With flag 0 the first value sits at index 1, so n - 1 makes a power r^m equal 1 there, just as
// r^n does at index 0.
CasNode* IndexM(int flag) {
  if (flag) return CasRecNewIndexName();
  return CasMakeSum(CasRecNewIndexName(), CasNewMinusOne());
}

// A leaf that matches is itself the tree to replace, so it is freed and a fresh evaluated copy is
// returned. Larger trees are rewritten through their address, since evaluation can change the
// root.
CasNode* Replace(CasNode* tree, const CasNode* oldTree, const CasNode* newTree) {
  if (CasIsLeaf(tree)) {
    if (!CasTreesEqual(tree, oldTree)) return tree;
    CasFreeTree(tree);
    return CasEvaluate(CasCopyTree(newTree));
  }
  CasReplaceAndEval(&tree, oldTree, newTree);
  return tree;
}

CasNode* ReplaceIndex(CasNode* tree, const CasNode* replacement) {
  CasNode* n = CasRecNewIndexName();
  tree = Replace(tree, n, replacement);
  CasFreeTree(n);
  return tree;
}

CasNode* AtIndex(CasNode* tree, int value) {
  CasNode* at = CasNewIntegerFromInt(value);
  tree = ReplaceIndex(tree, at);
  CasFreeTree(at);
  return tree;
}

bool Contains(const CasNode* tree, const CasNode* needle) { return CasTreeContains(needle, tree) != 0; }

bool HasTerm(const CasNode* tree) { return CasRecTreeHasClass(tree, 4) != 0; }
bool HasNext(const CasNode* tree) { return CasRecTreeHasClass(tree, 5) != 0; }
bool HasTermB(const CasNode* tree) { return CasRecTreeHasClass(tree, 12) != 0; }
bool HasIndex(const CasNode* tree) { return CasRecTreeHasClass(tree, 7) != 0; }

CasNode* DivNode(CasNode* a, CasNode* b) { return CasMakeQuotient(a, b); }
CasNode* MulNode(CasNode* a, CasNode* b) { return CasMakeProduct(a, b); }
CasNode* AddNode(CasNode* a, CasNode* b) { return CasMakeSum(a, b); }
CasNode* SubNode(CasNode* a, CasNode* b) { return CasMakeDifference(a, b); }
CasNode* PowNode(CasNode* a, CasNode* b) { return CasMakePower(a, b); }
CasNode* IntLeaf(int value) { return CasNewIntegerFromInt(value); }
CasNode* Copy(const CasNode* tree) { return CasCopyTree(tree); }

// The direct test avoids the normal form in plain cases; x/(x + 1) + 1/(x + 1) - 1 needs it. False
// means that no zero was recognised, which is no proof that the value differs from zero.
bool IsZeroValue(const CasNode* tree) {
  if (CasIsZero(tree)) return true;
  CasNode* normal = CasNormalForm(CasCopyTree(tree));
  const bool zero = CasIsZero(normal) != 0;
  CasFreeTree(normal);
  return zero;
}

bool SameValue(const CasNode* a, const CasNode* b) {
  if (CasTreesEqual(a, b)) return true;
  CasNode* difference = SubNode(Copy(a), Copy(b));
  const bool zero = IsZeroValue(difference);
  CasFreeTree(difference);
  return zero;
}

// A root that has already been reduced to a number, as 9^(1/2) to 3, is no power any more and
// passes through unwrapped.
CasNode* FixPower(CasNode* tree) {
  if (tree->opcode != kOpPower) return tree;
  return CasNewUnary(kOpInertFixed, tree);
}

}  // namespace cas::rec
