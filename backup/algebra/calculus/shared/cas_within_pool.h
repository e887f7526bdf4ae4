#pragma once
// Work that may give up for lack of room: run guarded, and where it ends
// with one of the codes it may give up with (running out of room, an
// overflow), what it took from the pool is given back and the caller goes
// on without its result. Any other code is raised again. Where the error
// frames run short the work runs unguarded.

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"

// true when the work ran to its end; false when it gave up with
// kCasErrMemory, or kCasErrOverflow where overflowOk is set.
template <typename Work>
bool CasRunWithinPool(Work&& work, bool overflowOk) {
  if (CasErrorDepth() >= kCasErrorFrameSlots / 2) {
    work();
    return true;
  }
  cas::PoolMark mark;
  const CasErrorCode code = cas::RunGuarded(work);
  if (code == kCasOk) return true;
  if (code != kCasErrMemory && !(overflowOk && code == kCasErrOverflow)) CasRaiseError(code);
  mark.ReleaseNewBlocks();
  return false;
}
