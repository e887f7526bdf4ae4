/*
 * Rewrites a relation between an absolute value and another expression B as relations without the
 * absolute value. The handler checks the operand, unwraps it, brings the absolute value to the
 * left and asks for the sign of B. Relation operator and sign then select an entry in a table,
 * which yields one relation, a joined pair or a No Solution error. The table works on copies, so
 * the handler frees its own trees afterwards.
 */
#include "backup/algebra/functions/editing/cas_abs_expand.h"

#include "backup/algebra/functions/assistant/cas_eval_no_simplify.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/relations/cas_relation_handlers.h"
#include "backup/algebra/simplify/relations/cas_sign_helpers.h"

namespace {

CasNode* Left(const CasNode* node) { return node->u.links.first; }
CasNode* Right(const CasNode* node) { return node->u.links.cells->operand; }

// The operand count is tested before the operands are read, because Right follows a cell that
// exists only from the second operand on.
bool IsFraction(const CasNode* tree, int numerator, int denominator) {
  if (tree->opcode != kOpFraction || tree->count != 2) return false;
  return CasIsSmallInt(Left(tree), static_cast<std::uint8_t>(numerator)) != 0 &&
         CasIsSmallInt(Right(tree), static_cast<std::uint8_t>(denominator)) != 0;
}

// abs(A), or (A^2)^(1/2).
bool IsAbsForm(const CasNode* tree) {
  if (tree->opcode == kOpAbs && tree->count == 1) return true;
  if (tree->opcode != kOpPower || tree->count != 2 || !IsFraction(Right(tree), 1, 2)) return false;
  const CasNode* base = Left(tree);
  return base->opcode == kOpPower && base->count == 2 && CasIsSmallInt(Right(base), 2) != 0 &&
         Right(base)->opcode == kOpInteger;
}

// A of an absolute-value form (copied).
CasNode* Inside(const CasNode* form) {
  // Valid only after IsAbsForm has accepted the tree: in the root form, A lies two levels down,
  // under the 1/2 power and then the square.
  return CasCopyTree(form->opcode == kOpAbs ? Left(form) : Left(Left(form)));
}

CasNode* Negated(CasNode* b) {
  // Takes over b. In assist mode the minus sign is added as a raw node and passed on as a step,
  // instead of being multiplied out.
  if (CasIsAssistMode()) return CasAssistStep(CasNewUnaryRaw(kOpNegate, b));
  return CasMultiplyExpand(CasNewMinusOne(), b);
}

CasNode* Relation(std::uint8_t op, CasNode* a, CasNode* b) { return CasNewBinaryRaw(op, a, b); }

// A R B joined with its mirror A R' -B.
CasNode* WithMirror(std::uint8_t join, std::uint8_t op, const CasNode* a, const CasNode* b) {
  // With B = 3, abs(A) < 3 becomes A < 3 and A > -3, and abs(A) = 3 becomes A = 3 or A = -3. Both
  // a and b are copied for each half, so the caller keeps its trees.
  CasNode* first = Relation(op, CasCopyTree(a), CasCopyTree(b));
  CasNode* second = Relation(CasMirrorRelationOp(op), CasCopyTree(a), Negated(CasCopyTree(b)));
  CasNode* joined = CasNewBinaryRaw(join, first, second);
  joined->flags |= kCasFlagFinal;
  return joined;
}

CasNode* Refused(CasNode* node) {
  // The code is read before the node is replaced, so that a non-real error already in the operand
  // is passed on rather than turned into an argument type error.
  const bool nonReal = CasErrorNodeHasCode(node->u.links.first, kCasErrNonReal) != 0;
  return CasReplaceByError(node, nonReal ? kCasErrNonReal : kCasErrArgumentType);
}

// The table of abs(A) R B by the sign of B (zero, positive, negative).
CasNode* Expanded(std::uint8_t op, const CasNode* a, const CasNode* b, int sign) {
  switch (op) {
    case kOpEqual:
      if (sign == kCasSignZero) return Relation(kOpEqual, CasCopyTree(a), CasNewZero());
      if (sign == kCasSignPositive) return WithMirror(kOpOr, kOpEqual, a, b);
      return CasNewErrorNode(kCasErrNoSolution);
    case kOpLess:
      // B = 0 falls through to No Solution together with negative B, since an absolute value is
      // never below zero.
      if (sign == kCasSignPositive) return WithMirror(kOpAnd, kOpLess, a, b);
      return CasNewErrorNode(kCasErrNoSolution);
    case kOpLessEqual:
      if (sign == kCasSignZero) return Relation(kOpEqual, CasCopyTree(a), CasNewZero());
      if (sign == kCasSignPositive) return WithMirror(kOpAnd, kOpLessEqual, a, b);
      return CasNewErrorNode(kCasErrNoSolution);
    case kOpGreater:
      if (sign == kCasSignZero) return Relation(kOpNotEqual, CasCopyTree(a), CasNewZero());
      if (sign == kCasSignPositive) return WithMirror(kOpOr, kOpGreater, a, b);
      break;
    case kOpGreaterEqual:
      if (sign == kCasSignPositive) return WithMirror(kOpOr, kOpGreaterEqual, a, b);
      // Zero and negative B both leave the switch here, because abs(A) >= 0 is true for every real
      // A; the result is then A = A.
      break;
    default:  // <>
      if (sign == kCasSignZero) return Relation(kOpNotEqual, CasCopyTree(a), CasNewZero());
      if (sign == kCasSignPositive) return WithMirror(kOpAnd, kOpNotEqual, a, b);
      break;
  }
  // Holds for every A.
  return Relation(kOpEqual, CasCopyTree(a), CasCopyTree(a));
}

}  // namespace

CasNode* CasEvalAbsExpand(CasNode* node) {
  if (node == nullptr || node->opcode != kOpAbsExpand || node->count != 1) CasRaiseError(kCasErrInternal);
  const CasNode* relation = node->u.links.first;
  if (!CasIsRelation(relation) || relation->count != 2) return Refused(node);
  if (CasContainsNonReal(relation)) return CasReplaceByError(node, kCasErrArgumentType);
  CasNode* r = CasUnwrap(node);
  // Expanded reads the absolute value on the left only, so 3 > abs(x) has to reach it as abs(x) <
  // 3. With an absolute value on both sides there is no plain B, and the relation is returned
  // unchanged.
  if (IsAbsForm(Right(r))) {
    if (IsAbsForm(Left(r))) return r;
    r = CasSwapRelationSides(r);
  }
  const CasNode* form = Left(r);
  if (!IsAbsForm(form)) return CasReplaceByError(r, kCasErrArgumentType);
  if ((form->flags & kCasFlagConstant) != 0) return r;
  const int sign = CasSignOfEvaluated(Right(r));
  // The table has entries for these three signs only, so any other answer, as for a B whose sign
  // depends on a variable, returns the relation.
  if (sign != kCasSignZero && sign != kCasSignPositive && sign != kCasSignNegative) return r;
  CasNode* a = Inside(form);
  CasNode* result = Expanded(r->opcode, a, Right(r), sign);
  // Both trees can go only now: form and the right side passed to Expanded point into r, and the
  // result holds copies.
  CasFreeTree(a);
  CasFreeTree(r);
  return result;
}
