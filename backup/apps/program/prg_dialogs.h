#pragma once
// The dialogs of Message, Input, InputStr, InputFunc and PrintNatural: one frame (a
// titled dialog at (5,10)-(155,130) with the button 0xEEA4 (id 1) and OK),
// a text box with the message or prompt, and for the input dialogs an
// entry line. Each runner returns 0 after OK (the input dialogs: their
// store's error), 1 for the other button, 134 when the dialog is closed.
#include <cstdint>

#include "backup/program/prg_screen.h"

int PrgRunMessageDialogWindow(const char* title, const char* text);
// PrintNatural's dialog: the text evaluated again and shown in two
// dimensions in a read-only math edit box (id 1805).
int PrgRunNaturalDialogWindow(const char* title, const char* text);
int PrgRunInputDialogWindow(const char* title, const char* prompt, const PrgVarRef& target, int kind);
int PrgRunInputFuncDialogWindow(const char* title, const char* prompt, const PrgInputFunctionTarget& target);
