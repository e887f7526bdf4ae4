#pragma once
// What the statistics calculations ask of the windows and graphs above
// them: the result window (DispStat), the list editor window (window
// factory), refreshing and resetting open list editors, drawing the
// statistics graphs (DrawStat), building the graph set of the statistics
// graph window, and telling the graph windows that graph data changed.
//
// The graph and windows applications install their members at start-up
// (each member they do not have stays null and keeps its default); core
// stop puts the defaults back. Defaults answer as if the higher layers
// were absent: refresh, reset and broadcast do nothing; the others answer
// 200 with the engine's message "No <command> yet" (when an engine is
// current). One thread; the members may run modal loops.

#include <cstdint>

namespace statcalc {

struct StatCalcRecord;

struct StatAppServices {
  // Runs the result window over a loaded record; 0, or 134 when a program
  // was asked to stop while it showed.
  uint16_t (*showResults)(StatCalcRecord& record) = nullptr;
  // Opens (or reuses) the list editor window.
  uint16_t (*openListEditor)() = nullptr;
  // Every open list editor re-reads its lists and redraws.
  void (*refreshListEditors)() = nullptr;
  // The list editor back to its first column and row (DefaultListEditor).
  void (*resetListEditor)() = nullptr;
  // Draws the statistics graphs (DrawStat); 0 or an error number.
  uint16_t (*drawStat)() = nullptr;
  // Builds the statistics graph set for the graph window; 0 or an error.
  // showErrors: the builder shows its error itself; fromProgram: a
  // program's drawing (its dialogs answer a close request as a program's).
  uint16_t (*buildGraphSet)(void* graphRecords, int showErrors, int fromProgram) = nullptr;
  // Graph data changed (flag as the graph application defines it).
  void (*broadcastUpdate)(int flag) = nullptr;
};

// Installs the members that are set; the first install also registers
// the reset with core stop.
void StatInstallAppServices(const StatAppServices& services);
// Every member back to its default.
void StatResetAppServices();

// The members in force (defaults filled in).
uint16_t StatShowResults(StatCalcRecord& record);
uint16_t StatOpenListEditor();
void StatRefreshListEditors();
void StatResetListEditor();
uint16_t StatDrawStat();
uint16_t StatBuildGraphSet(void* graphRecords, int showErrors, int fromProgram);
void StatBroadcastUpdate(int flag);

}  // namespace statcalc
