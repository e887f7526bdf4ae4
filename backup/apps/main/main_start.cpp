#include "backup/apps/main/main_start.h"

#include "backup/apps/main/history_sheet_window.h"
#include "backup/framework/app_interface.h"
#include "backup/framework/keyboard/soft_keyboard_window.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/program/prg_statement.h"

int MainStartApplication() {
  AppServices services;
  // The statement runner the program core installed is kept: the whole
  // table is installed at once, and a null member would reset it.
  services.CasExecuteStatementText = &PrgRunCommandLine;
  if (FwInstallAppServices(services) == 0) return 0;
  if (FwInstallSoftKeyboard() == 0) return 0;
  AppWindowRow row;
  row.type = history::kTypeCode;
  row.build = [](const Rect& pane, AppMainWindow* main) { return MainMakeHistoryWindow(main, pane, nullptr); };
  return AppRegisterWindow(history::kTypeCode, row);
}
