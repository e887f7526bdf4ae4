#include "backup/apps/start/apps_start.h"

#include "backup/apps/graph/editor/graph_editor_window.h"
#include "backup/apps/graph/window/graph_window.h"
#include "backup/apps/graph/windows/value_dialogs.h"
#include "backup/apps/program/prg_program_windows.h"
#include "backup/apps/tables/table/table_window.h"

int AppsStart() {
  if (PrgInstallProgramWindows() == 0) return 0;
  GraphRegisterWindows();
  GraphEditorRegisterWindows();
  GraphRegisterDialogs();
  TableRegisterWindows();
  return 1;
}
