#pragma once
// One preparation pass over the statistics graph set: every graph that is
// switched on has its lists made usable, its calculation run (points,
// normal scores, histogram bins, box plot and outliers, normal curve,
// regression curve), its results left in two lists of folder "system"
// named by its record, and its label set; in automatic mode the View
// Window is fitted to all graphs. Graph 0 is the Previous Reg curve and
// never fails the pass: its failures only switch it off.
//
// Work lists ("sta_WKX0".. of "@APLWORK") live only during the pass. On an
// error every result list is deleted, every record's drawn flag cleared,
// and the cancelled flag set.

#include <cstdint>

#include "backup/apps/statistics/calc/items/stat_graph_record.h"

namespace statwin {

struct StatGraphPrepOptions {
  int automatic = 1;       // the statistics View Window is automatic
  int graphFunctions = 0;  // graph functions are drawn too
  int fromProgram = 0;
  int showErrors = 0;
  // Confirms the histogram interval (HStart, HStep) before the bins are
  // counted: 1002 to go on, 1167 when a program-run dialog was closed,
  // anything else cancels. Null: the interval is taken as it stands.
  int (*confirmInterval)(int fromProgram) = nullptr;
};

// 0 when every graph that is on was prepared; *cancelled tells the caller
// that nothing is to be drawn.
uint16_t StatGraphPreparation(statcalc::StatGraphSet& records, const StatGraphPrepOptions& options,
                              bool* cancelled);

// The three work list names of graph g (0..9); without keepFrequency the
// frequency name is empty. False for g outside 0..9.
bool StatGraphWorkListNames(int g, char x[9], char y[9], char frequency[9], bool keepFrequency);

// The names of graph g's two result lists in folder "system".
void StatGraphResultListNames(int g, char list1[9], char list2[9]);

// The graph set builder installed into the calculations' window interface
// (graphRecords is a StatGraphSet): it shows its error when asked, and its
// Set Interval dialog is a program's when the drawing is.
uint16_t StatBuildGraphSetFromSettings(void* graphRecords, int showErrors, int fromProgram);

}  // namespace statwin
