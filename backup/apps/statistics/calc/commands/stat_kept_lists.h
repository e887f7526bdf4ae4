#pragma once
// Result lists named as arguments. A command clears the published results
// before it computes, and residual and ModeStat are among them: a list
// argument naming one is copied to a work item first, so the command reads
// what the user named. The copies are deleted when the keeper goes.

#include <cstdint>

#include "backup/apps/statistics/calc/record/stat_lists.h"

namespace statcalc {

class StatKeptLists {
 public:
  StatKeptLists() = default;
  StatKeptLists(const StatKeptLists&) = delete;
  StatKeptLists& operator=(const StatKeptLists&) = delete;
  ~StatKeptLists();

  // A result list is copied and the reference re-pointed to the copy;
  // any other list is left as it is. 0, or 4 when no copy can be made
  // (more than four result lists, or the store is full).
  uint16_t Keep(StatListRef& list);

 private:
  int used_ = 0;
};

}  // namespace statcalc
