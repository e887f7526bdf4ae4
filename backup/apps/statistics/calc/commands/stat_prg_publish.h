#pragma once
// Publishing a command's results: the result variables in order, then
// STATCALC; and the command frame that clears the published results
// first, deletes the command's work items on every exit and clears the
// results again after a failure.

#include <cstdint>
#include <initializer_list>

#include "backup/apps/statistics/calc/record/stat_lists.h"
#include "backup/apps/statistics/calc/record/stat_real.h"

namespace statcalc {

struct StatPublished {
  uint16_t code;
  const Real* value;
};

// Writes each variable (a value holding an error value is left absent),
// then STATCALC. 0, or 4 when a variable cannot be written.
uint16_t StatPublish(std::initializer_list<StatPublished> values, uint32_t kind, uint32_t flags);

// Starts the busy clock, clears the results, deletes prg_k1..prg_k4 and
// stmp of "@APLWORK".
void StatCommandBegin();
// Deletes the work items; after a failure (e != 0) clears the results
// again. Returns e.
uint16_t StatCommandEnd(uint16_t e);

// A list argument made into finite reals: the list itself, or the work
// item prg_k<slot> (1..4) holding its evaluated elements.
uint16_t StatCommandList(StatListRef& list, int slot);

}  // namespace statcalc
