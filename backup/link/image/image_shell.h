#pragma once
// Stopping and restarting the calculator core around memory images, and
// showing an error code. Run on the thread that owns the core.

// Stops the core (SysStopCore): 1.
int ShellStopCore();

// Starts the core in the language; unless skipDialog is set, then asks for
// an image file (McsFileDialog) and loads it (a file that is refused leaves
// the new, empty store).
void ShellStartCoreWithImage(int skipDialog, int language);

// For a non-zero code, the box "Error Code: %lu".
void ShellShowErrorCode(unsigned long code);
