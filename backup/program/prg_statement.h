#pragma once
// Running one statement of the program language: an expression (with an
// optional store arrow and target), a comment, or a command dispatched by
// its token code. The statement mode says where it runs: 0 the Main
// application's command line, 1 a user function body, 2 a program.

#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/program/prg_var_ref.h"

enum PrgStatementMode : int {
  kModeCommandLine = 0,
  kModeFunction = 1,
  kModeProgram = 2,
};

// One per call level.
struct PrgContext {
  BcdReal value;             // For's limit or Switch's value
  std::uint8_t firstPass;    // For: the first test is still to come
  std::uint8_t condition;    // the last condition's truth
  std::uint8_t callKind;     // how the level was entered
  std::uint8_t spare;
};
static_assert(sizeof(PrgContext) == 16);

// What a handler may ask about the statement it runs in.
struct PrgStatementState {
  PrgContext* context = nullptr;
  int mode = kModeCommandLine;
  std::uint8_t* answer = nullptr;
  std::uint32_t answerCapacity = 0;
  bool returned = false;  // a Return ran
};

// The innermost statement being run (a default state outside any).
PrgStatementState& PrgCurrentStatement();

// Runs the statement at *cursor. answer receives an expression
// statement's value as a stored expression (capacity bytes, at most
// 15,360 are used). Returns 0, an error, or 105, 106, 122; *end is set
// when the text or body ends with this statement.
int PrgExecuteStatement(const char** cursor, std::uint8_t* answer, std::uint32_t capacity, PrgContext* context,
                        int mode, bool* end);

// One statement typed on the command line (mode 0, a fresh context); the
// answer buffer holds kPrgAnswerBytes.
std::uint16_t PrgRunCommandLine(const char* tokenText, std::uint8_t* answer);

// 0 when the command may run in the mode, else 41 (command line) or 42
// (function body).
int PrgStatementAllowed(std::uint16_t code, int mode);

// The store target after an arrow: blanks skipped, the reference up to the
// terminator; *consumed the offset of the terminator. A second arrow: 2.
int PrgParseStoreTarget(const char* text, PrgVarRef* ref, int* consumed, int usage);

// Block-statement and program-flow handlers the dispatcher calls by code;
// installed by the block-statement module. Null: the code answers 2.
using PrgFlowHandler = int (*)(const char** cursor, PrgContext* context);
void PrgSetFlowHandler(std::uint16_t code, PrgFlowHandler handler);
