#include "backup/apps/statistics/windows/stat_windows_startup.h"

#include <new>

#include "backup/framework/windows/app_window_factory.h"
#include "backup/apps/statistics/calc/commands/stat_app_services.h"
#include "backup/apps/statistics/windows/dialogs/redefine_list_dialog.h"
#include "backup/apps/statistics/windows/editor/stat_cell_input.h"
#include "backup/apps/statistics/windows/editor/stat_editor_window.h"
#include "backup/apps/statistics/windows/editor/stat_list_editor.h"
#include "backup/apps/statistics/windows/editor/stat_list_grid.h"
#include "backup/apps/statistics/calc/items/stat_list_cal.h"
#include "backup/apps/statistics/calc/items/stat_list_slots.h"
#include "backup/core/stat_items.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/apps/statistics/windows/graphprep/stat_graph_preparation.h"
#include "backup/apps/statistics/windows/graphprep/stat_graph_side.h"
#include "backup/apps/statistics/windows/numberbase/number_base_dialog.h"
#include "backup/apps/statistics/windows/results/stat_result_window.h"
#include "backup/apps/graph/editor/graph_picture_target.h"
#include "backup/apps/graph/window/stat_graph_window.h"
#include "backup/apps/statistics/windows/dialogs/stat_graph_set_dialog.h"
#include "backup/apps/statistics/calc/record/stat_calc_record.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/memstore/system/sys_setup_flags.h"

namespace statwin {

namespace {

void RefreshListEditors();

StatListEditor* OpenEditor() {
  AppMainWindow* main = AppFindMainWindow();
  if (main == nullptr) return nullptr;
  auto* shown = static_cast<StatEditorWindow*>(main->FindPaneByType(StatEditorWindow::kTypeCode));
  return shown != nullptr ? shown->Editor() : nullptr;
}

// DispListEditor: the list editor in the main window's pane (reused when
// one is shown); 0, or 4 without a main window or room for the window.
std::uint16_t OpenListEditor() {
  AppMainWindow* main = AppFindMainWindow();
  if (main == nullptr) return 4;
  // A missing or damaged slot table (a restored backup) starts again from
  // the default one.
  ListSysEnsure();
  StatDropStaleSlots();
  if (main->PaneHasType(StatEditorWindow::kTypeCode)) {
    RefreshListEditors();
    return 0;
  }
  auto* window = new (std::nothrow) StatEditorWindow(main->PaneRect(nullptr), main, 0, 1, 1);
  if (window == nullptr) return 4;
  main->ShowOrReuse(nullptr, window, 1);
  if (StatListEditor* editor = OpenEditor()) editor->FocusCursor();
  return 0;
}

void RefreshListEditors() {
  if (StatListEditor* editor = OpenEditor()) {
    editor->Grid()->RefreshCells();
    editor->ShowEntry();
  }
}

void ResetListEditor() {
  if (StatListEditor* editor = OpenEditor()) {
    editor->Grid()->Select(1, 1);
    editor->ShowEntry();
  }
}

// The graph application's View Window and picture, as the graph
// preparation asks for them.
void InstallGraphSide() {
  StatGraphSide side;
  side.checkRange = [](const statcalc::Real& value) -> uint16_t {
    return static_cast<uint16_t>(GraphCheckRange(value.v));
  };
  side.xLog = GraphGetXLog;
  side.yLog = GraphGetYLog;
  side.setAutoView = [](int on) { GraphSetAutoView(on); };
  side.notifyStatGraph = GraphUpdatePictureTarget;
  // Setup flag 24 holds the statistics window's automatic setting (0 on).
  side.statViewIsAutomatic = [] { return SysGetSetupFlag(24) == 0 ? 1 : 0; };
  StatInstallGraphSide(side);
}

// What the statistics graph window shows through this folder: DispStat's
// result window and the Set StatGraphs dialog.
void InstallGraphWindowServices() {
  StatGraphWindowServices services;
  services.showResults = []() -> int { return StatShowPublishedResults(); };
  services.runGraphSettings = []() -> int {
    auto* dialog = new (std::nothrow) StatGraphSetDialog();
    if (dialog == nullptr) return 0;
    return dialog->RunModalAndDestroy() == 1002 ? 1 : 0;
  };
  GraphInstallStatWindowServices(services);
  StatGraphRegisterWindows();
}

}  // namespace

void StatGraphsStart() {
  statcalc::StatAppServices services;
  services.buildGraphSet = StatBuildGraphSetFromSettings;
  statcalc::StatInstallAppServices(services);
  InstallGraphSide();
  InstallGraphWindowServices();
}

void StatWindowsStart() {
  statcalc::StatAppServices services;
  services.showResults = StatShowResultWindow;
  services.openListEditor = OpenListEditor;
  services.refreshListEditors = RefreshListEditors;
  services.resetListEditor = ResetListEditor;
  statcalc::StatInstallAppServices(services);
  StatGraphsStart();
  StatCellDialogs dialogs;
  dialogs.confirmRedefine = StatConfirmRedefineAsList;
  dialogs.runNumberBase = StatRunNumberBaseDialog;
  StatSetCellDialogs(dialogs);
  // The list editor opens by its type code, from the Main area's choice of
  // applications as from DispListEditor.
  AppWindowRow editor;
  editor.type = StatEditorWindow::kTypeCode;
  editor.build = [](const Rect& pane, AppMainWindow* main) -> AppWorkWindow* {
    return new (std::nothrow) StatEditorWindow(pane, main, 0, 1, 1);
  };
  AppRegisterWindow(StatEditorWindow::kTypeCode, editor);
}

void StatWindowsStop() {
  statcalc::StatResetAppServices();
  StatResetGraphSide();
  GraphResetStatWindowServices();
  StatSetCellDialogs({});
}

}  // namespace statwin
