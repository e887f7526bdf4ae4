// Decimal reals to nodes, and the truth and special values a result tree
// stands for.

#include <cstring>

#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/service/cas_service_internal.h"
#include "backup/algebra/simplify/sets/cas_error_search.h"

namespace cas::service {

// Translates between decimal values and result trees for everything that is not an ordinary
// number: truth values, infinities, Undefined and errors. CasNodeFromBcd builds a node from a
// value's kind, and CasResultToBcdTruth goes the other way by testing the tree against one special
// form after another. Both element predicates rest on the same small tests and tell the storing
// code which elements may be written as numbers.
CasErrorCode ErrorNodeFailure(const CasNode* node) {
  if (node == nullptr || node->opcode != kOpError) return kCasOk;
  return CasFindRealError(node);
}

// A relation that holds no name and is not flagged undecided. CasResultToBcdTruth reads such a
// relation as true, and CasIsRealElement accepts it for the same reason.
bool IsNameFreeRelation(const CasNode* node) {
  return CasIsRelation(node) != 0 && CasTreeHasOpcode(node, kOpName) == 0 && (node->flags & kCasFlagUndecided) == 0;
}

// The links are set to null so that code walking the node finds no operands.
CasNode* NewWord(std::uint8_t opcode) {
  CasNode* word = CasNewNode(opcode, 0);
  word->u.links.first = nullptr;
  word->u.links.cells = nullptr;
  word->flags |= kCasFlagFinal;
  return word;
}

// The answer has two forms, a word node or an error node with the matching code, and both must be
// recognised. IsFalse works the same way.
bool IsNoSolution(const CasNode* tree) {
  return tree != nullptr && (tree->opcode == kOpNoSolution || CasErrorNodeHasCode(tree, kCasErrNoSolution) != 0);
}

bool IsFalse(const CasNode* tree) {
  return tree != nullptr && (tree->opcode == kOpFalse || CasErrorNodeHasCode(tree, kCasErrFalse) != 0);
}

}  // namespace cas::service

namespace {

using cas::service::IsNameFreeRelation;
using cas::service::NewWord;

// No Solution counts as false when a truth value is wanted.
bool IsFalseNode(const CasNode* tree) { return cas::service::IsFalse(tree) || cas::service::IsNoSolution(tree); }

// Reads the opcode without a null test, so the caller must have ruled null out, as
// CasResultToBcdTruth does.
bool IsTrueNode(const CasNode* tree) { return tree->opcode == kOpTrue || CasErrorNodeHasCode(tree, kCasErrTrue); }

}  // namespace

// Returns null exactly when the value is an error, with the reason in code; passing null for code
// is allowed.
CasNode* CasNodeFromBcd(const BcdReal& value, CasErrorCode* code) {
  CasErrorCode ignored = kCasOk;
  if (code == nullptr) code = &ignored;
  *code = kCasOk;
  switch (BcdKindOf(value)) {
    case BcdKind::True: return NewWord(kOpTrue);
    case BcdKind::False: return NewWord(kOpFalse);
    case BcdKind::PlusInfinity: return CasNewPlusInfinity();
    case BcdKind::MinusInfinity: return CasNewMinusInfinity();
    case BcdKind::Finite: return CasNewRealLeaf(value);
    case BcdKind::Undefined: return NewWord(kOpUndefined);
    case BcdKind::Error:
    default: {
      const CasErrorCode carried = BcdErrorCode(value);
      *code = carried == 31 ? CasErrorCode{kCasErrVariableReference} : carried;
      // An error value always stands for a failure; one without a code
      // still must not pass as success.
      if (*code == kCasOk) *code = kCasErrInternal;
      return nullptr;
    }
  }
}

// The order matters: true, false and No Solution can arrive as error nodes, so they are tested
// before the branch that turns the remaining errors into Undefined. A result of 0 means no special
// form matched and value was not written, which is also the case for a plain real.
int CasResultToBcdTruth(const CasNode* tree, BcdReal* value) {
  if (tree == nullptr || value == nullptr) return 0;
  if (CasIsPlusInfinity(tree)) {
    BcdMakePlusInfinity(*value);
  } else if (CasIsMinusInfinity(tree)) {
    BcdMakeMinusInfinity(*value);
  } else if (IsTrueNode(tree)) {
    BcdMakeTrue(*value);
  } else if (IsFalseNode(tree)) {
    BcdMakeFalse(*value);
  } else if (CasIsUnsignedInfinity(tree) || tree->opcode == kOpError || tree->opcode == kOpUndefined) {
    BcdMakeUndefined(*value);
  } else if (IsNameFreeRelation(tree)) {
    BcdMakeTrue(*value);
  } else {
    return 0;
  }
  return 1;
}

// Adds one case: a factorial still standing over a single real leaf, such as 2.5!, gives Undefined
// instead of being passed on.
int CasResultToBcdTruthEx(const CasNode* tree, BcdReal* value) {
  if (tree != nullptr && value != nullptr && tree->opcode == kOpFactorial && tree->count == 1 &&
      cas::service::IsRealLeaf(tree->u.links.first)) {
    BcdMakeUndefined(*value);
    return 1;
  }
  return CasResultToBcdTruth(tree, value);
}

int CasIsRealElement(const CasNode* tree) {
  if (tree == nullptr) return 0;
  if (tree->opcode == kOpReal || tree->opcode == kOpError || tree->opcode == kOpUndefined) return 1;
  if (tree->opcode == kOpTrue || tree->opcode == kOpFalse || tree->opcode == kOpNoSolution) return 1;
  if (CasIsSignedInfinity(tree) || CasIsUnsignedInfinity(tree)) return 1;
  return IsNameFreeRelation(tree) ? 1 : 0;
}

int CasIsComplexElement(const CasNode* tree) {
  if (tree == nullptr) return 0;
  if (cas::service::IsRealLeaf(cas::service::ComplexRe(tree))) return 1;
  // Must precede the last test, because CasIsRealElement accepts an unsigned infinity and this
  // predicate does not.
  if (CasIsUnsignedInfinity(tree)) return 0;
  return CasIsRealElement(tree);
}
