#pragma once
// The statistics commands of the program language that run calculations,
// show results, open windows and set the statistics graphs, one function
// per command over arguments the command's handler has already parsed
// (the handlers read the cursor with the program language's argument
// services and map keywords to the numbers below).

#include <cstdint>
#include <vector>

#include "backup/apps/statistics/calc/record/stat_lists.h"

namespace statcalc {

// OneVariable .. LogisticReg (calculation types 1 .. 13): the lists as
// parsed (y ignored for type 1; freq null or an empty name: frequency 1;
// types 12 and 13 never use one), the graph function that receives the
// formula (0 none) and whether the residual list is made. Previous
// results are gone even when the command fails; a failure publishes
// nothing.
struct StatCalcCommandArgs {
  StatListRef x{"system", "\xe4\x5d"};
  StatListRef y{"system", "\xe4\x5e"};
  const StatListRef* freq = nullptr;
  int copyFunction = 0;
  uint8_t residual = 0;
};
uint16_t StatCommandCalc(int type, const StatCalcCommandArgs& args);

// DispStat: the last results in the result window; 33 when there are none.
uint16_t StatCommandDispStat();
uint16_t StatCommandDrawStat();
uint16_t StatCommandDispListEditor();
// Setup flag 6 to 1, the slot table back to list1 .. list6, the list
// editor reset and opened again.
uint16_t StatCommandDefaultListEditor();

// StatGraph n (1..9): on, and when given the graph type (1..19), lists
// and mark; null or empty lists leave their fields; a freq given as "1"
// (empty name) stores no frequency list. 2 for n outside 1..9.
struct StatGraphArgs {
  int n = 0;
  uint8_t on = 0;
  int graphType = 0;  // 0: keep
  const StatListRef* x = nullptr;
  const StatListRef* y = nullptr;
  const StatListRef* freq = nullptr;
  int mark = 0;  // 0: keep
};
uint16_t StatCommandStatGraph(const StatGraphArgs& args);
// StatGraphSel On|Off[, "Reg"|"Graph"]: selector 0 graphs 1..9, 1 the
// Previous Reg graph, 2 the graph-function flag.
uint16_t StatCommandStatGraphSel(uint8_t on, int selector);

// MultiSortA / MultiSortD: the first list is the key, up to five more are
// sorted along; the list editors re-read their lists whatever the outcome.
uint16_t StatCommandMultiSort(bool ascending, const std::vector<StatListRef>& lists);

}  // namespace statcalc
