#pragma once
// The Program application's windows as the program core's screen: the
// output window for Print, Locate, ClrText and DispText, and the dialogs
// of Message, Input, InputStr, InputFunc and PrintNatural, and the view of
// a program item that holds only text. Installed after
// each core start (core stop puts the core's defaults back).

// 1, or 0 when the core could not take the reset.
int PrgInstallProgramWindows();
