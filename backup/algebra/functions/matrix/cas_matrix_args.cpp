/*
 * Checks and prepares the matrix arguments of commands: tests for empty matrices and unsuitable
 * elements, conversion of angle marks, and reduction of an argument to a matrix value.
 */
#include "backup/algebra/functions/matrix/cas_matrix_args.h"

#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"

int CasIsEmptyMatrixNode(const CasNode* x) {
  return x != nullptr && x->opcode == kOpMatrix &&
         (x->count == 0 || x->u.links.first == nullptr ||
          (x->u.links.first->opcode == kOpMatrix && x->u.links.first->count == 0));
}

CasNode* CasResolveAngleMarks(CasNode* matrix) {
  if (CasTreeHasOpcode(matrix, kOpAngleMark)) return CasMakeUnary(kOpToRect, matrix);
  return matrix;
}

int CasMatrixHasForeignElement(const CasNode* matrix) {
  return CasListHasNestedOrString(matrix) || CasTreeHasOpcode(matrix, kOpString) ? 1 : 0;
}

// Takes the argument over and returns a matrix or an error node. A matrix comes back unevaluated.
CasNode* CasMatrixValueOf(CasNode* argument) {
  if (CasIsMatrix(argument)) return argument;
  // Evaluation is tried only where a matrix occurs inside some other expression; lists and bare
  // rows are refused outright.
  if (CasIsLeaf(argument) || argument->opcode == kOpList || argument->opcode == kOpMatrix ||
      !CasTreeHasOpcode(argument, kOpMatrix)) {
    CasFreeTree(argument);
    return CasNewErrorNode(kCasErrArgumentType);
  }
  CasNode* value = CasEvaluate(argument);
  if (value->opcode == kOpError) return value;
  if (!CasIsMatrix(value)) {
    CasFreeTree(value);
    return CasNewErrorNode(kCasErrArgumentType);
  }
  // Evaluation can bring in nonreal values, so the result is tested against the current mode; a
  // matrix returned at the top skips this.
  if (!CasComplexAllowed() && CasContainsNonReal(value)) return CasReplaceByError(value, kCasErrNonReal);
  return value;
}
