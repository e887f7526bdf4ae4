/*
 * Evaluates conicsForm by checking the node and sending it down one of three routes chosen by its
 * kind: rewriting tangents, recognising a conic, or building drawable equations. Recognition reads
 * the coefficients, has the conic classified and written, then returns a list or passes a new node
 * to CasConicParametric. Writing the equation may change the coefficients, so the list is copied
 * from them only afterwards.
 */
#include "backup/algebra/functions/conics/cas_conics_form.h"

#include "backup/algebra/functions/conics/cas_conic_shared.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"

namespace {

using cas::conics::Coefficients;

constexpr int kTangentKind = -1;
constexpr int kFirstDrawableKind = 18;
constexpr int kLastKind = 34;

CasNode* Flagged(CasNode* result) {
  result->flags |= kCasFlagKeepShape;
  return result;
}

// Kind −1: tangents to sine over cosine, evaluated when one was replaced.
CasNode* TangentsToSinCos(CasNode* expression) {
  // Each pass replaces one tangent, and the copied argument may hold others: tan(tan(x)) takes
  // three passes.
  bool replaced = false;
  while (CasTanToSinCosFirst(&expression)) replaced = true;
  return replaced ? CasEvaluate(expression) : expression;
}

// The list {A, B, C, D, E, F} (copies).
CasNode* CoefficientList(const Coefficients& k) {
  CasNode* list = CasNewNode(kOpList, 0);
  for (const CasNode* c : k.c) CasAppendOperand(list, CasCopyTree(c));
  CasUpdateConstFlag(list);
  return list;
}

// Kinds 0 to 18.
CasNode* Recognise(CasNode* node, int kind) {
  // x and y are needed only by kind 18; the other exits free them.
  CasNode* x = CasCopyTree(CasThirdOperand(node));
  CasNode* y = CasCopyTree(CasFourthOperand(node));
  CasNode* expression = CasCopyTree(node->u.links.first);
  CasFreeTree(node);
  Coefficients k;
  if (CasNode* error = cas::conics::ConicCoefficientsOf(expression, &k)) {
    CasFreeTree(x);
    CasFreeTree(y);
    return Flagged(error);
  }
  const int requested = kind == kFirstDrawableKind ? 0 : kind;
  int form = 0;
  CasNode* equation = cas::conics::ConicWriteForm(&k, cas::conics::ConicClassOf(k), requested, &form);
  if (equation == nullptr) {
    // Only kind 0 gets past this test; a specific form or a drawing has nothing to fall back on.
    if (requested != 0 || kind == kFirstDrawableKind) {
      CasFreeTree(x);
      CasFreeTree(y);
      return CasNewErrorNode(kCasErrCantSolve);
    }
    equation = cas::conics::CasConicGeneralEquation(k);
    // The general equation is built before the coefficients are cleared. Six zeros with form 0
    // then mark a conic that was not recognised.
    for (int i = 0; i < 6; ++i) k.Set(i, CasNewZero());
    form = 0;
  }
  if (kind == kFirstDrawableKind) {
    CasFreeTree(equation);
    CasNode* drawable = CasNewNode(kOpConicsForm, 0);
    CasAppendOperand(drawable, CoefficientList(k));
    // Drawable kinds lie 17 above the forms, so a circle in form 7 is passed on as kind 24.
    CasAppendOperand(drawable, CasNewIntegerFromByte(static_cast<std::uint8_t>(form + 17)));
    CasAppendOperand(drawable, x);
    CasAppendOperand(drawable, y);
    CasNode* result = CasConicParametric(drawable);
    return result->opcode == kOpError ? result : Flagged(result);
  }
  CasFreeTree(x);
  CasFreeTree(y);
  CasNode* list = CoefficientList(k);
  CasAppendOperand(list, CasNewIntegerFromByte(static_cast<std::uint8_t>(form)));
  CasAppendOperand(list, cas::conics::CasConicOrderResult(equation, form));
  return Flagged(list);
}

}  // namespace

int CasTanToSinCosFirst(CasNode** slot) {
  CasNode* t = *slot;
  if (t->opcode == kOpTan && t->count == 1) {
    CasNode* u = CasUnwrap(t);
    *slot = CasMakeQuotient(CasNewUnary(kOpSin, CasCopyTree(u)), CasNewUnary(kOpCos, u));
    return 1;
  }
  // Leaves store their value in the same union as the links, so they must be ruled out before
  // descending.
  if (CasIsLeaf(t) || t->count == 0) return 0;
  if (CasTanToSinCosFirst(&t->u.links.first)) return 1;
  for (CasOperandCell* cell = t->u.links.cells; cell != nullptr; cell = cell->next)
    if (CasTanToSinCosFirst(&cell->operand)) return 1;
  return 0;
}

CasNode* CasEvalConicsForm(CasNode* node) {
  if (node == nullptr || node->opcode != kOpConicsForm || node->count != 4) CasRaiseError(kCasErrInternal);
  const CasNode* kindNode = CasSecondOperand(node);
  if (kindNode->opcode != kOpInteger) return CasReplaceByError(node, kCasErrArgumentType);
  // Magnitudes are compared, so −1 passes and −2 fails, while 34 is the upper limit. Checking
  // first keeps the conversion to short in range.
  if (BigIsNegative(kindNode->u.integer) ? BigCompareAbsByte(kindNode->u.integer, 1) == 1
                                         : BigCompareAbsByte(kindNode->u.integer, kLastKind) == 1)
    return CasReplaceByError(node, kCasErrDomain);
  const int kind = BigToShort(kindNode->u.integer);
  if (kind == kTangentKind) {
    CasNode* expression = CasCopyTree(node->u.links.first);
    CasFreeTree(node);
    return TangentsToSinCos(expression);
  }
  if (kind > kFirstDrawableKind) {
    CasNode* result = CasConicParametric(node);
    return result->opcode == kOpError ? result : Flagged(result);
  }
  if (CasCheckOperandsStrict(&node)) return Flagged(node);
  return Recognise(node, kind);
}
