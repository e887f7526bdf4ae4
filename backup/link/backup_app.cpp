// The library's application object: loading libBackup.so starts the
// calculator core it carries, unloading it stops the core again. One static
// instance, constructed by the library's static initialisation; its
// destruction runs when the library is unloaded or the process ends.
#include <cstdio>

#include "backup/apps/statistics/calc/handlers/stat_handlers.h"
#include "backup/shell/shell_break.h"
#include "backup/apps/start/apps_start.h"
#include "backup/program/prg_core_start.h"
#include "backup/matheditor/edit/math_editor_install.h"
#include "backup/core/core_startup.h"

class BackupApp {
 public:
  BackupApp() {
    // The engine breaks long computations through the PC's break check.
    SysSetBreakPoll(&ShellEngineBreakPoll);
    SysStartCore(1);
    PrgStartProgramCore();
    StatStartProgramCommands();
    // Refused only when a main window came first: its rows would then be
    // read back as stand-in nodes, so say so rather than run on quietly.
    if (MathEditorInstall() == 0) std::fprintf(stderr, "Backup: the math editor was refused\n");
    AppsStart();
  }
  ~BackupApp() { SysStopCore(); }
  BackupApp(const BackupApp&) = delete;
  BackupApp& operator=(const BackupApp&) = delete;
};

namespace {
BackupApp theApp;
}  // namespace
