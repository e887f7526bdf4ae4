#pragma once
// What the graph preparation asks of the graph application above it: the
// View Window's range test, its logarithmic axes, its automatic-view flag,
// telling the front graph window that the statistics graphs changed, and
// whether the statistics View Window is automatic. The graph application
// installs its members at start-up (a null member keeps its default);
// core stop puts the defaults back.
//
// Defaults answer as if the graph application were absent: the range test
// is the View Window's own rule (finite, decimal exponent below 998), the
// axes are linear, the statistics View Window is automatic, and the
// notifications do nothing. One thread.

#include <cstdint>

#include "backup/apps/statistics/calc/record/stat_real.h"

namespace statwin {

struct StatGraphSide {
  // 0, or 84 for a value the View Window cannot take.
  uint16_t (*checkRange)(const statcalc::Real& value) = nullptr;
  int (*xLog)() = nullptr;
  int (*yLog)() = nullptr;
  void (*setAutoView)(int on) = nullptr;
  void (*notifyStatGraph)() = nullptr;
  int (*statViewIsAutomatic)() = nullptr;
};

void StatInstallGraphSide(const StatGraphSide& side);
void StatResetGraphSide();

uint16_t StatGraphCheckRange(const statcalc::Real& value);
int StatGraphXLog();
int StatGraphYLog();
void StatGraphSetAutoView(int on);
void StatGraphNotify();
int StatGraphViewIsAutomatic();

}  // namespace statwin
