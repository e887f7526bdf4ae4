/*
 * Conjugation runs as a cascade of structural rules, tried from the most specific shape to the
 * general one. Equations, sums, products and some functions pass the conjugate down to their
 * operands by recursion. A constant with no names in it is instead expanded into its two parts and
 * the imaginary one subtracted. Where no rule applies, the outcome depends on the mode: a held
 * conjg node in Complex mode, the tree itself in Real mode.
 */
#include "backup/algebra/functions/complex/cas_conjugate.h"

#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/functions/complex/cas_complex_util.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"

namespace {

// Leaves whose value is symbolic. One of them anywhere in a tree makes CasConjugate work by
// structure instead of expanding into parts.
int IsNameLike(const CasNode* t) {
  return t->opcode == kOpName || t->opcode == kOpString || t->opcode == kOpConst || t->opcode == kOpConstn ||
         t->opcode == kOpQualifiedName;
}

// Functions with conj(f(z)) = f(conj(z)), so the conjugate can move inside to the argument.
bool Propagates(std::uint8_t op) {
  return op == kOpSin || op == kOpCos || op == kOpTan || op == kOpSinh || op == kOpCosh || op == kOpTanh ||
         op == kOpSignum;
}

// In Real mode an unresolved tree counts as real and is therefore its own conjugate.
CasNode* Held(CasNode* t) {
  if (CasComplexAllowed()) return CasNewUnary(kOpConjg, t);
  return t;
}

// Assistant mode keeps the written shape: a − b·i as a plus the negation
// of b·i.
CasNode* AssistNegatedPart(CasNode* re, CasNode* im) {
  // Raw nodes keep the minus sign and the product with i visible instead of letting them fold into
  // a literal.
  CasNode* negated = CasNewUnaryRaw(kOpNegate, CasNewBinaryRaw(kOpProduct, im, CasNewImagUnit()));
  if (CasIsZero(re)) {
    CasFreeTree(re);
    return negated;
  }
  return CasNewBinaryRaw(kOpSum, re, negated);
}

}  // namespace

CasNode* CasConjugate(CasNode* t) {
  if (t == nullptr) CasRaiseError(kCasErrInternal);
  cas::RecursionGuard guard;
  // This must come before the relation test below, which would turn an equation into an error.
  if (t->opcode == kOpEqual && t->count == 2) {
    CasNode* a = nullptr;
    CasNode* b = nullptr;
    CasSplitBinary(t, &a, &b);
    return CasNewBinaryRaw(kOpEqual, CasConjugate(a), CasConjugate(b));
  }
  if (CasIsRelationOrTruth(t) || t->opcode == kOpList || t->opcode == kOpMatrix)
    return CasReplaceByError(t, kCasErrArgumentType);
  if (CasHasNonAlgebraicForm(t)) return Held(t);
  switch (t->opcode) {
    // These values are real, whatever the argument, so conjugation changes nothing.
    case kOpAbs: case kOpArg: case kOpRe: case kOpIm:
      return t;
    case kOpConjg:
      return CasUnwrap(t);
    default:
      break;
  }
  if (Propagates(t->opcode) && t->count == 1) {
    // The opcode is saved first because CasUnwrap takes the node over.
    const std::uint8_t op = t->opcode;
    return CasMakeUnary(op, CasConjugate(CasUnwrap(t)));
  }
  if (t->opcode == kOpComplex && t->count == 2) {
    CasNode* re = nullptr;
    CasNode* im = nullptr;
    CasSplitBinary(t, &re, &im);
    // With a positive part, 3 + 4i is shown as 3 + -(4i). With a negative one, 3 - 4i falls
    // through and becomes the literal 3 + 4i.
    if (CasIsAssistMode() && CasCompareWithZero(im) == kCasSignPositive) return AssistNegatedPart(re, im);
    return CasDispatch(CasNewBinaryConst(kOpComplex, re, CasMultiplyExpand(CasNewMinusOne(), im)));
  }
  // The operand is the direction of the infinity, so conjugating it mirrors the direction in the
  // real axis.
  if (t->opcode == kOpInfinity && t->count == 1) return CasNewUnary(kOpInfinity, CasConjugate(CasUnwrap(t)));
  if (CasTreeAnyNode(t, IsNameLike)) {
    if (t->opcode == kOpSum || t->opcode == kOpProduct) {
      CasMapOperands(&t, CasConjugate);
      return CasEvaluate(t);
    }
    if (t->opcode == kOpPower && t->count == 2) {
      // conj(b^w) = e^(conj(ln b) conj(w))
      CasNode* b = nullptr;
      CasNode* w = nullptr;
      CasSplitBinary(t, &b, &w);
      CasNode* lnB = CasConjugate(CasMakeUnary(kOpLn, b));
      return CasMakePower(CasNewE(), CasMakeProduct(lnB, CasConjugate(w)));
    }
    if (CasIsLeaf(t) && !CasComplexAllowed()) return t;
    return Held(t);
  }
  if (!CasContainsNonReal(t)) return t;
  CasNode* form = CasComplexExpandTree(t);
  // Expansion may show that the value is real after all; it is then returned as an ordinary tree.
  if (!cas::complexutil::IsComplexValue(form)) return CasFormToSum(form);
  CasNode* re = nullptr;
  CasNode* im = nullptr;
  CasSplitBinary(form, &re, &im);
  return CasMakeDifference(re, CasMakeProduct(CasNewImagUnit(), im));
}

CasNode* CasEvalConjg(CasNode* node) {
  if (node == nullptr || node->opcode != kOpConjg || node->count != 1 || node->u.links.first == nullptr)
    CasRaiseError(kCasErrInternal);
  // The check may replace the node through the pointer; when it reports the case as handled, node
  // already holds the result.
  if (CasCheckUnaryArgEqNe(&node)) return node;
  return CasConjugate(CasUnwrap(node));
}
