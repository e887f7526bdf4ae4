/*
 * Measures the stored size of an answer inside a guard, so that a memory error while measuring
 * becomes a plain no.
 */
#include "backup/algebra/calculus/shared/cas_answer_room.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/service/cas_command.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"

bool CasFitsAnswerRoom(const CasNode* answer) {
  cas::PoolMark mark;
  bool fits = false;
  const CasErrorCode code = cas::RunGuarded([&] { fits = CasStoredExprSize(answer) <= kCasCommandStoredBytes; });
  if (code == kCasErrMemory) {
    mark.ReleaseNewBlocks();
    return false;
  }
  // Other errors say nothing about size, so they go on to the caller.
  if (code != kCasOk) CasRaiseError(code);
  return fits;
}
