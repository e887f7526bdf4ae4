#pragma once
// Whether a constant is told apart from 0 by its guaranteed bounds alone,
// without simplifying it: a tiny difference such as 10^-15 beside two equal
// values is a true weight, not a rounding leftover.

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"

// False where no bounds can be had (an approximation that raises, or no
// error frame left to catch it in); a break or a full pool still raise.
inline bool CasBoundsKeepOffZero(const CasNode* x) {
  if (CasErrorDepth() >= kCasErrorFrameSlots) return false;
  CasBounds bounds{};
  bool known = false;
  const CasErrorCode code = cas::RunGuarded([&] { known = CasValueBounds(x, &bounds); });
  if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
  if (code != kCasOk || !known) return false;
  const int sign = CasBoundsSign(bounds);
  return sign == kCasSignPositive || sign == kCasSignNegative;
}
