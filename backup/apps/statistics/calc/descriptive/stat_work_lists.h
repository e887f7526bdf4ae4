#pragma once
// Helpers over list and matrix items of the store for the code that keeps
// intermediate data there (the graph preparation): in-place heap sorts of
// one list or of three lists moved together, element-wise arithmetic, the
// sum of a list and the product of two real matrices. The sorts walk the
// element data directly, so they take only lists of 12-byte reals
// (anything else gives 8).

#include <cstdint>
#include <vector>

#include "backup/apps/statistics/calc/record/stat_lists.h"

namespace statcalc {

// Sorts the first count elements ascending in place. 0, 8, 4, or the break.
uint16_t StatListHeapSort(uint32_t count, const char* folder, const char* name);
// The same heap sort over values held in memory: 0 or the break (the
// values are then partly sorted).
uint16_t StatHeapSortValues(std::vector<Real>& values);
// Sorts the key list ascending, moving the other two alike.
uint16_t StatHeapSortByKey(uint32_t count, const char* folder, const char* key, const char* second,
                           const char* third);

// C_i = A_i op B_i for i < count (C must have count elements; any of the
// lists may be the same). 0, 4, the arithmetic's error, or the break.
uint16_t StatListAdd(uint32_t count, const StatListRef& a, const StatListRef& b, const StatListRef& c);
uint16_t StatListSub(uint32_t count, const StatListRef& a, const StatListRef& b, const StatListRef& c);
uint16_t StatListMul(uint32_t count, const StatListRef& a, const StatListRef& b, const StatListRef& c);
uint16_t StatListSquare(uint32_t count, const StatListRef& a, const StatListRef& c);
// 0 with the sum; 1 with an error value in out (65, 4, 16, 8, the break).
int StatListSum(const StatListRef& list, Real& out);
// C = A·B. Mode 1 takes every element as real and writes 12-byte real
// elements; any other mode multiplies complex numbers (real elements with
// imaginary part 0) and writes each real result as a 12-byte real element,
// any other as a 24-byte complex one. 0, 4 or the break.
uint16_t StatMatrixProduct(const StatListRef& a, const StatListRef& b, const StatListRef& c, int mode);

}  // namespace statcalc
