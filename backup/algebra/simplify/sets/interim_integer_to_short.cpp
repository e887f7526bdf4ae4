// Interim body until the operand-set services land.

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/simplify/sets/cas_operand_sets.h"

std::int16_t CasIntegerToShort(const CasNode* leaf) {
  if (leaf == nullptr || leaf->opcode != kOpInteger) CasRaiseError(kCasErrInternal);
  // Special values are turned away before the magnitude is compared. The comparison ignores the
  // sign, so the accepted range is -32767 to 32767.
  if (BigIsSpecial(leaf->u.integer) || BigCompareAbsUShort(leaf->u.integer, 32767) == 1) CasRaiseError(kCasErrOverflow);
  return BigToShort(leaf->u.integer);
}
