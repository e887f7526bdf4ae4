/*
 * Forwards the statistics graph code's questions and notices through one shared table of function
 * pointers, g_side. StatInstallGraphSide fills the table and the small functions below read it at
 * each call, answering with a fixed default when a pointer is null.
 */
#include "backup/apps/statistics/windows/graphprep/stat_graph_side.h"

#include "backup/core/core_stop_resets.h"

namespace statwin {

namespace {

StatGraphSide g_side;

// The View Window's rule: finite, |value| below 10^998.
uint16_t DefaultCheckRange(const statcalc::Real& value) {
  if (!value.IsFinite()) return 84;
  // The limit itself is refused: 9.99·10^997 passes, 10^998 gives 84.
  const statcalc::Real limit = statcalc::ScalePow10(statcalc::Real::Int(1), 998);
  if (limit.IsFinite() && statcalc::GreaterEq(statcalc::Abs(value), limit)) return 84;
  return 0;
}

}  // namespace

// Merges rather than replaces: a null member leaves whatever is installed now, so the table can be
// filled in several calls. The static flag registers the stop reset only once however often this
// runs.
void StatInstallGraphSide(const StatGraphSide& side) {
  static bool registered = false;
  if (!registered) {
    SysAddStopReset(StatResetGraphSide);
    registered = true;
  }
  if (side.checkRange != nullptr) g_side.checkRange = side.checkRange;
  if (side.xLog != nullptr) g_side.xLog = side.xLog;
  if (side.yLog != nullptr) g_side.yLog = side.yLog;
  if (side.setAutoView != nullptr) g_side.setAutoView = side.setAutoView;
  if (side.notifyStatGraph != nullptr) g_side.notifyStatGraph = side.notifyStatGraph;
  if (side.statViewIsAutomatic != nullptr) g_side.statViewIsAutomatic = side.statViewIsAutomatic;
}

void StatResetGraphSide() { g_side = StatGraphSide{}; }

uint16_t StatGraphCheckRange(const statcalc::Real& value) {
  return g_side.checkRange != nullptr ? g_side.checkRange(value) : DefaultCheckRange(value);
}
int StatGraphXLog() { return g_side.xLog != nullptr ? g_side.xLog() : 0; }
int StatGraphYLog() { return g_side.yLog != nullptr ? g_side.yLog() : 0; }
void StatGraphSetAutoView(int on) {
  if (g_side.setAutoView != nullptr) g_side.setAutoView(on);
}
void StatGraphNotify() {
  if (g_side.notifyStatGraph != nullptr) g_side.notifyStatGraph();
}
int StatGraphViewIsAutomatic() { return g_side.statViewIsAutomatic != nullptr ? g_side.statViewIsAutomatic() : 1; }

}  // namespace statwin
