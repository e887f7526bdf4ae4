#pragma once
// The calculator applications' one start-up call: after core start and the
// program core, each application registers what it offers (the program
// windows as the program core's screen, window makers by request id,
// dialogs). Core stop undoes each registration through its stop reset.

// 1 when every application registered, 0 when one could not.
int AppsStart();
