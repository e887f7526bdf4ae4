#pragma once
// The screen capture into the current presentation: a new page item
// (type 'M') holding the calculator screen as one-bit rows, recorded in the
// presentation's page list. The PC link's capture command calls
// PrgCaptureCommand.

// Runs a capture when setup flag 46 is set (else 0): 0, or 1 after a
// failure was shown.
int PrgCaptureCommand();

// One capture: 0 with the presentation folder and page name (9 bytes
// each), or 1 after showing the error. With blank the page is empty.
int PrgCapturePage(char* folder, char* page, int blank);

// 1 while a capture error is being shown (-1 reads; 0 or 1 write); the
// previous value.
int PrgCaptureFlag(int value);
