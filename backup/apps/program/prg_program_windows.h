#pragma once
// The Program application's windows as the program core's screen: the
// output window for Print, Locate, ClrText and DispText, and the dialogs
// of Message, Input, InputStr and InputFunc. PrintNatural's dialog shows a
// two-dimensional expression and waits for the math editor: until then it
// keeps the core's default answer. Installed after each core start (core
// stop puts the core's defaults back).

// 1, or 0 when the core could not take the reset.
int PrgInstallProgramWindows();
