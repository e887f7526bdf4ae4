#include "backup/link/image/image_shell.h"

#include <cstdio>

#include "backup/apps/statistics/calc/handlers/stat_handlers.h"
#include "backup/apps/start/apps_start.h"
#include "backup/program/prg_core_start.h"
#include "backup/matheditor/edit/math_editor_install.h"
#include "backup/link/image/image_message_box.h"
#include "backup/link/image/mcs_file_dialog.h"
#include "backup/link/image/mcs_image_file.h"
#include "backup/core/core_startup.h"

int ShellStopCore() {
  SysStopCore();
  return 1;
}

void ShellStartCoreWithImage(int skipDialog, int language) {
  SysStartCore(language);
  PrgStartProgramCore();
  StatStartProgramCommands();
  // Refused only when a main window came first (its rows would be read
  // back as stand-in nodes): said, not run on quietly.
  if (MathEditorInstall() == 0) std::fprintf(stderr, "Backup: the math editor was refused\n");
  AppsStart();
  if (skipDialog == 0 && McsFileDialog(1) == 1) McsOpenImageFile(McsImageFileName());
}

void ShellShowErrorCode(unsigned long code) {
  if (code == 0) return;
  char text[48];
  std::snprintf(text, sizeof text, "Error Code: %lu", code);
  link_image::ShowMessageBox(text);
}
