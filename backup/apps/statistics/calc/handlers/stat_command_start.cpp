/*
 * Joins the two static handler tables into one temporary vector and registers them in a single
 * call under the statistics owner, turning that call's zero into 1 and a nonzero result into 0.
 */
#include "backup/apps/statistics/calc/handlers/stat_handlers.h"

#include <vector>

int StatStartProgramCommands() {
  int calcCount = 0;
  int testCount = 0;
  const PrgNamedCommand* calc = statcmd::StatCalcHandlers(&calcCount);
  const PrgNamedCommand* tests = statcmd::StatTestHandlers(&testCount);
  std::vector<PrgNamedCommand> rows(calc, calc + calcCount);
  rows.insert(rows.end(), tests, tests + testCount);
  return PrgRegisterNamedCommands(kOwnerStatistics, rows.data(), static_cast<int>(rows.size())) == 0 ? 1 : 0;
}
