#include "backup/apps/statistics/windows/stat_windows_startup.h"

#include <new>

#include "backup/apps/statistics/calc/commands/stat_app_services.h"
#include "backup/apps/statistics/windows/editor/stat_editor_window.h"
#include "backup/apps/statistics/windows/editor/stat_list_editor.h"
#include "backup/apps/statistics/windows/editor/stat_list_grid.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/apps/statistics/windows/graphprep/stat_graph_preparation.h"
#include "backup/apps/statistics/windows/graphprep/stat_graph_side.h"
#include "backup/apps/statistics/windows/results/stat_result_window.h"

namespace statwin {

namespace {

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
  if (main->PaneHasType(StatEditorWindow::kTypeCode)) return 0;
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

}  // namespace

void StatWindowsStart() {
  statcalc::StatAppServices services;
  services.showResults = StatShowResultWindow;
  services.openListEditor = OpenListEditor;
  services.refreshListEditors = RefreshListEditors;
  services.resetListEditor = ResetListEditor;
  services.buildGraphSet = StatBuildGraphSetFromSettings;
  statcalc::StatInstallAppServices(services);
}

void StatWindowsStop() {
  statcalc::StatResetAppServices();
  StatResetGraphSide();
}

}  // namespace statwin
