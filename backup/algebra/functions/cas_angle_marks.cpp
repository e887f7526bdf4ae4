/*
 * Checks that the node carries the angle mark's opcode and hands it back untouched.
 */
#include "backup/algebra/functions/cas_angle_marks.h"

#include "backup/algebra/kernel/engine/cas_error.h"

CasNode* CasEvalMarkEE0B(CasNode* node) {
  if (node == nullptr || node->opcode != kOpAngleMark) CasRaiseError(kCasErrInternal);
  return node;
}
