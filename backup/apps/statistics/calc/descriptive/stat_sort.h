#pragma once
// Sorting a key list of the memory store ascending or descending, with any
// number of companion lists rearranged by the same permutation (MultiSortA,
// MultiSortD, the list editor's sort). The permutation is built by a
// quicksort with an insertion pass for short runs, in exactly the steps
// that decide where equal keys end up; reals, complex values (by modulus),
// strings (after every number) and stored expressions (by their value)
// compare. Nothing is changed until every list has been checked; each list
// is then rewritten whole.

#include <cstdint>
#include <vector>

#include "backup/apps/statistics/calc/record/stat_lists.h"

namespace statcalc {

// 0, or 65 / 43 / 4 (a list missing, no list, unreadable), 8 (an empty key,
// or a list named twice), 9 (a companion of another length), 47 (locked
// or read-only), 16 (an element that does not compare), 15, 1 (break).
uint16_t StatSortAscending(const StatListRef& key, const std::vector<StatListRef>& companions);
uint16_t StatSortDescending(const StatListRef& key, const std::vector<StatListRef>& companions);

// Read-only: the locked bit, or a list of "system" other than list1..list6.
int StatIsListReadOnly(const char* folder, const char* name);

}  // namespace statcalc
