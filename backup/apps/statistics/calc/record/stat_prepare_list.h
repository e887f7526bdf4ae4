#pragma once
// Turning a list argument into a list of finite reals. A list of reals is
// used where it is (converted 0); a list holding stored expressions is
// evaluated element by element into the work list (converted 1). Never
// leaves a half-filled work list: on any error the work list is deleted.

#include <cstdint>

#include "backup/apps/statistics/calc/record/stat_lists.h"

namespace statcalc {

// 0, or 65 (missing), 43 (not a list, or a non-finite real), 32 (complex,
// string or other expression elements), 9 (empty), 4 (store), 23 (element
// not written), 1 (break), 16 (an expression with a complex value), or the
// error of an expression's evaluation.
uint16_t StatPrepareRealList(const StatListRef& source, const StatListRef& work, int* converted);

}  // namespace statcalc
