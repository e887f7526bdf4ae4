/*
 * Keeps one shared table of application callbacks that the framework reads through FwAppServices.
 * Before an install and after a reset it holds defaults that do nothing or return a fixed code, so
 * callers need no null test.
 */
#include "backup/framework/app_interface.h"

#include "backup/core/core_stop_resets.h"

namespace {

std::uint16_t NoStatementRunner(const char*, std::uint8_t*) { return kFwNoStatementRunner; }

int NoProgramEditor(Widget&, EditorViewFields&, std::uint16_t&) { return 0; }

void NoProgramEditorView(Widget&, const EditorViewFields&) {}

constexpr AppServices kNoApplications = {NoStatementRunner, NoProgramEditor, NoProgramEditorView};

AppServices& installed() {
  static AppServices services = kNoApplications;
  return services;
}

}  // namespace

const AppServices& FwAppServices() { return installed(); }

int FwInstallAppServices(const AppServices& services) {
  // The reset is registered before the table changes, so a failed registration returns 0 with the
  // old entries intact.
  if (SysAddStopReset(FwResetAppServices) == 0) return 0;
  AppServices& s = installed();
  // A null entry selects the default; it does not keep a callback from an earlier install.
  s.CasExecuteStatementText = services.CasExecuteStatementText != nullptr ? services.CasExecuteStatementText
                                                                          : kNoApplications.CasExecuteStatementText;
  s.ProgramEditorReadView =
      services.ProgramEditorReadView != nullptr ? services.ProgramEditorReadView : kNoApplications.ProgramEditorReadView;
  s.ProgramEditorWriteView = services.ProgramEditorWriteView != nullptr ? services.ProgramEditorWriteView
                                                                        : kNoApplications.ProgramEditorWriteView;
  return 1;
}

void FwResetAppServices() { installed() = kNoApplications; }
