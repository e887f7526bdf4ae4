#pragma once
// The program screen: what a running program shows and asks through, owned
// here and implemented by the Program application's windows (or by
// prgline's transcript). Each entry returns a program error number; the
// dialogs give 0 after OK (the input dialog: its store's error), 1 for the
// button with id 1, 134 when closed. Without an implementation every entry
// answers 200 "No program output window". Core stop puts the defaults
// back.

#include <cstdint>

#include "backup/program/prg_var_ref.h"

// The function an InputFunc dialog defines.
struct PrgInputFunctionTarget {
  char folder[9];
  char name[9];
  const char* params;  // inside the statement, the byte after "("
  std::int32_t paramsLength;
};

struct PrgScreen {
  int (*OutputClearText)() = nullptr;
  int (*OutputDisplay)() = nullptr;
  int (*OutputPrintLine)(const char* text, int flag) = nullptr;
  int (*OutputLocateText)(int x, int y, const char* text) = nullptr;
  int (*RunMessageDialog)(const char* title, const char* text) = nullptr;
  // kind 1 Input, 2 InputStr, 3 Input into a real system variable.
  int (*RunInputDialog)(const char* title, const char* prompt, const PrgVarRef& target, int kind) = nullptr;
  int (*RunInputFuncDialog)(const char* title, const char* prompt, const PrgInputFunctionTarget& target) = nullptr;
  int (*RunNaturalDialog)(const char* title, const char* text) = nullptr;
  // Shows a text item ('G' with kind word 0) in the editor's view mode.
  int (*OpenTextView)(const char* folder, const char* name) = nullptr;
  // Told of each wait (milliseconds asked) and key poll (the code found,
  // 0 for none), for transcripts; the defaults do nothing.
  void (*NoteWait)(std::uint32_t ms) = nullptr;
  void (*NoteKey)(int code) = nullptr;
};

const PrgScreen& PrgScreenServices();
// Installs (a null member keeps its default); hands the reset to core
// stop. 0 when core stop could not take it.
int PrgInstallScreen(const PrgScreen& screen);
void PrgResetScreen();

// Locate's entry: 8 when x or y is beyond 290, else the screen's.
int PrgOutputLocateText(int x, int y, const char* text);

// What an input dialog does with its entry on OK: *done with the store's
// error in *code, or not done with the error to show (the dialog stays).
// kind 1, 2, 3 as RunInputDialog.
void PrgAcceptInput(int kind, const PrgVarRef& target, const char* entry, bool* done, int* code);
// The same for InputFunc's dialog.
void PrgAcceptInputFunction(const PrgInputFunctionTarget& target, const char* entry, bool* done, int* code);
