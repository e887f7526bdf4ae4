/*
 * Brings up the calculator's applications in one pass and reports 1 or 0. Control runs straight
 * down AppsStart: the program windows and the main application first, then the window and dialog
 * registrations, then the program commands of graph, table, sequence and summary. The steps that
 * return a status can end the pass early, and what was registered before that point stays
 * registered on return.
 */
#include "backup/apps/start/apps_start.h"

#include "backup/apps/graph/editor/graph_editor_window.h"
#include "backup/apps/graph/graph3d/graph3d_window.h"
#include "backup/apps/graph/program/graph_program_commands.h"
#include "backup/apps/graph/sequence/seq_editor_window.h"
#include "backup/apps/graph/sequence/seq_history_window.h"
#include "backup/apps/graph/sequence/seq_program_commands.h"
#include "backup/apps/graph/window/graph_window.h"
#include "backup/apps/graph/windows/value_dialogs.h"
#include "backup/apps/main/main_start.h"
#include "backup/apps/numsolve/num_solve_window.h"
#include "backup/apps/program/prg_output_window.h"
#include "backup/apps/program/prg_program_windows.h"
#include "backup/apps/statistics/windows/stat_windows_startup.h"
#include "backup/apps/tables/conics/conics_window.h"
#include "backup/apps/tables/table/table_program_commands.h"
#include "backup/apps/tables/seqtable/seq_table_window.h"
#include "backup/apps/tables/summary/summary_program_commands.h"
#include "backup/apps/tables/summary/summary_table_window.h"
#include "backup/apps/tables/table/table_window.h"
#include "backup/apps/varmgr/var_manager_window.h"

int AppsStart() {
  // The || stops at the first failure, so the main application isn't started when the program
  // windows could not be installed.
  if (PrgInstallProgramWindows() == 0 || MainStartApplication() == 0) return 0;
  // The output window's button opens the Variable Manager over its main window.
  PrgSetVariableManagerOpener([](AppMainWindow* main) { VarRunManager(main); });
  // From here to the statistics windows no call's result is looked at, so none of these steps can
  // turn the answer into 0.
  NumSolveStartApplication();
  GraphRegisterWindows();
  GraphEditorRegisterWindows();
  Graph3DRegisterWindow();
  GraphRegisterDialogs();
  TableRegisterWindows();
  ConicsRegisterWindows();
  SeqTableRegisterWindows();
  SeqHistoryRegisterWindow();
  SeqEditorRegisterWindow();
  SummaryTableRegisterWindows();
  statwin::StatWindowsStart();
  // The graph and table rows of the program's command table.
  if (GraphStartProgramCommands() == 0 || TableStartProgramCommands() == 0) return 0;
  if (SeqStartProgramCommands() == 0) return 0;
  if (SummaryStartProgramCommands() == 0) return 0;
  return 1;
}
