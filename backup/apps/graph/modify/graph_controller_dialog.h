#pragma once
// The Graph Controller dialog in front of the controller form of Modify:
// it sets the Gcon ranges and answers 1020 (start), 1023 (Set: stored, no
// mode) or 1003 (Cancel). The graph's dialog registration installs it at
// application start; until then the default starts at once with the
// stored ranges.

inline constexpr int kControllerDialogStart = 1020;

using GraphControllerDialogFn = int (*)();

int GraphRunControllerDialog();
// Installs the dialog (null puts the default back); 0 when core stop
// could not take the reset (nothing installed), else 1.
int GraphInstallControllerDialog(GraphControllerDialogFn fn);
void GraphResetControllerDialog();
