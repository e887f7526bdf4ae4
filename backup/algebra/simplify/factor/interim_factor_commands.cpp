// Interim bodies until the factoring commands land: neither factors, each
// answers its argument unchanged (a true, unfactored equal).
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/simplify/factor/cas_factor_commands.h"

CasNode* CasEvalFactor(CasNode* node, int /*mode*/) {
  if (node == nullptr || node->opcode != kOpFactor || node->count != 1) CasRaiseError(kCasErrInternal);
  return CasUnwrap(node);
}

CasNode* CasRealFactor(CasNode* tree, int /*mode*/) { return tree; }
