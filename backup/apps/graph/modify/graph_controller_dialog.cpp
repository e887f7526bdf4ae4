// The Graph Controller dialog hook and its default.

#include "backup/apps/graph/modify/graph_controller_dialog.h"

#include "backup/core/core_stop_resets.h"

namespace {

// Keeps one replaceable dialog function: a run calls the installed one, or answers start without
// it.
int StartWithStoredRanges() { return kControllerDialogStart; }

GraphControllerDialogFn controllerDialogInstalled = nullptr;

}  // namespace

int GraphRunControllerDialog() {
  return (controllerDialogInstalled != nullptr ? controllerDialogInstalled : StartWithStoredRanges)();
}

int GraphInstallControllerDialog(GraphControllerDialogFn fn) {
  // The reset is registered before the pointer is set, so an installed dialog has its reset in
  // place.
  if (SysAddStopReset(GraphResetControllerDialog) == 0) return 0;
  controllerDialogInstalled = fn;
  return 1;
}

void GraphResetControllerDialog() { controllerDialogInstalled = nullptr; }
