/*
 * Keeps one table of function pointers through which the statistics commands reach windows and
 * graphs without linking to them. Installing merges pointers into the table, and each Stat
 * function forwards to its pointer or falls back when it is null. The fallback is silent for the
 * functions returning void and an error with a message for the others. The table is shared by all
 * callers and has no lock.
 */
#include "backup/apps/statistics/calc/commands/stat_app_services.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/core/core_stop_resets.h"

namespace statcalc {

namespace {

StatAppServices g_services;

// 200 with "No <command> yet" (or "No <command>" when that does not fit
// the engine's message field).
uint16_t NotThereYet(const char* command) {
  if (cas::Engine* engine = cas::CurrentEngine()) {
    std::string text = std::string("No ") + command + " yet";
    // The longer text is dropped when its length reaches the field size, because the terminating
    // zero needs a byte too.
    if (text.size() >= kCasErrorMessageBytes) text = std::string("No ") + command;
    // Even the short form is cut to one byte less than the field, so the copy of size + 1 bytes
    // below always fits.
    text.resize(std::min(text.size(), kCasErrorMessageBytes - 1));
    std::memcpy(engine->errorMessage, text.c_str(), text.size() + 1);
  }
  return kCasErrOwnText;
}

}  // namespace

void StatInstallAppServices(const StatAppServices& services) {
  static bool registered = false;
  // The flag is not cleared by StatResetAppServices, so installing again after a reset does not
  // add the reset a second time.
  if (!registered) {
    SysAddStopReset(StatResetAppServices);
    registered = true;
  }
  // Null members are skipped, so several applications can each install their part without wiping
  // the others'. It also means a member can't be removed by installing null; only the reset does
  // that.
  if (services.showResults != nullptr) g_services.showResults = services.showResults;
  if (services.openListEditor != nullptr) g_services.openListEditor = services.openListEditor;
  if (services.refreshListEditors != nullptr) g_services.refreshListEditors = services.refreshListEditors;
  if (services.resetListEditor != nullptr) g_services.resetListEditor = services.resetListEditor;
  if (services.drawStat != nullptr) g_services.drawStat = services.drawStat;
  if (services.buildGraphSet != nullptr) g_services.buildGraphSet = services.buildGraphSet;
  if (services.broadcastUpdate != nullptr) g_services.broadcastUpdate = services.broadcastUpdate;
}

void StatResetAppServices() { g_services = StatAppServices{}; }

uint16_t StatShowResults(StatCalcRecord& record) {
  return g_services.showResults != nullptr ? g_services.showResults(record) : NotThereYet("DispStat");
}

uint16_t StatOpenListEditor() {
  return g_services.openListEditor != nullptr ? g_services.openListEditor() : NotThereYet("DispListEditor");
}

void StatRefreshListEditors() {
  if (g_services.refreshListEditors != nullptr) g_services.refreshListEditors();
}

void StatResetListEditor() {
  if (g_services.resetListEditor != nullptr) g_services.resetListEditor();
}

uint16_t StatDrawStat() { return g_services.drawStat != nullptr ? g_services.drawStat() : NotThereYet("DrawStat"); }

uint16_t StatBuildGraphSet(void* graphRecords, int showErrors, int fromProgram) {
  return g_services.buildGraphSet != nullptr ? g_services.buildGraphSet(graphRecords, showErrors, fromProgram)
                                             : NotThereYet("StatGraph");
}

void StatBroadcastUpdate(int flag) {
  if (g_services.broadcastUpdate != nullptr) g_services.broadcastUpdate(flag);
}

}  // namespace statcalc
