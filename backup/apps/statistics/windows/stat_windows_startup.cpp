#include "backup/apps/statistics/windows/stat_windows_startup.h"

#include "backup/apps/statistics/calc/commands/stat_app_services.h"
#include "backup/apps/statistics/windows/graphprep/stat_graph_preparation.h"
#include "backup/apps/statistics/windows/graphprep/stat_graph_side.h"
#include "backup/apps/statistics/windows/results/stat_result_window.h"

namespace statwin {

void StatWindowsStart() {
  statcalc::StatAppServices services;
  services.showResults = StatShowResultWindow;
  services.buildGraphSet = StatBuildGraphSetFromSettings;
  statcalc::StatInstallAppServices(services);
}

void StatWindowsStop() {
  statcalc::StatResetAppServices();
  StatResetGraphSide();
}

}  // namespace statwin
