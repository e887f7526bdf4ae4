#pragma once
// Reading the data lists of a statistics calculation. Every routine tests
// its lists in the same order: a missing list 65, any other store failure
// 4, complex elements 16, strings, other expressions or an empty list 8,
// then the counts: 0, above 9999 or unequal 9. The values are then read
// into memory once; only lists of 12-byte reals are walked (a list that
// still holds stored expressions gives 8), so no element is ever read as
// a real that is not one. A break poll follows each element read.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "backup/apps/statistics/calc/record/stat_real.h"

namespace statcalc {

// A list item named by folder and item texts (each at most 8 bytes).
struct StatListRef {
  const char* folder = "";
  const char* name = "";
};

constexpr uint32_t kStatMaxListCount = 9999;

// The kind and count checks over the lists in order; the common count.
uint16_t StatCheckLists(std::initializer_list<StatListRef> lists, uint32_t* count);

// The checks on one list, then its values (only 12-byte reals: else 8).
uint16_t StatReadList(const StatListRef& list, std::vector<Real>& values);

// The checks on the lists in order, then all their values.
uint16_t StatReadLists(std::initializer_list<StatListRef> lists, std::initializer_list<std::vector<Real>*> values);

// The element count of a list item; -1 when it is missing or no list.
int32_t StatListLength(const StatListRef& list);

// Sum of a frequency list (kind tests, no count test): false and the sum
// when usable; true with the error value in sum otherwise (all zero: 9).
bool StatFreqListSum(const std::vector<Real>& freq, Real& sum);

// Replaces the list by one of the values (12-byte reals), written in one
// pass; 0 or 4 (the list is then gone).
uint16_t StatWriteRealList(const StatListRef& list, const std::vector<Real>& values);

// ShellPollBreak: 1 when the user asked for a break.
uint16_t StatPollBreak();

}  // namespace statcalc
