#pragma once
// What the framework needs of the Main, Program and Variable Manager
// applications, which sit above it. The framework owns this table; the
// applications fill it in and install it once the core is up. The defaults
// answer as if there were no applications: no statement runs and no
// widget is the program editor.
//
// Installing hands the reset to core stop (SysAddStopReset), so the
// defaults are back whenever the core stops; the applications install
// again after a new start. One thread (the calculator thread).

#include <cstdint>

class Widget;
struct EditorViewFields;

// The answer of CasExecuteStatementText without the applications: the
// engine's internal-error code, since only an application's panel runs
// statements and none is there.
inline constexpr std::uint16_t kFwNoStatementRunner = 156;

struct AppServices {
  // Runs one program statement given as token text and writes its answer
  // into `answer` as a stored expression. Returns 0, a result word (18,
  // 106, 201, 246, 247) or another engine error code; on an error the
  // answer buffer is left as it was. May run as long as the statement does
  // (the engine's break check ends it).
  std::uint16_t (*CasExecuteStatementText)(const char* tokenText, std::uint8_t* answer) = nullptr;
  // The view fields and the text length of the program editor's text
  // widget. Returns 1 when the widget is that editor, else 0 (outputs
  // untouched).
  int (*ProgramEditorReadView)(Widget& editor, EditorViewFields& fields, std::uint16_t& textLength) = nullptr;
  // Writes the view fields back (flag bit 0 through the widget's own
  // setter) and fits the shared caret to the widget again.
  void (*ProgramEditorWriteView)(Widget& editor, const EditorViewFields& fields) = nullptr;
};

// The table in force: the installed one, else the defaults.
const AppServices& FwAppServices();

// Installs the applications' table; a null member keeps its default.
// Returns 0 when core stop could not take the reset (nothing installed),
// else 1.
int FwInstallAppServices(const AppServices& services);

// Puts the defaults back.
void FwResetAppServices();
