#pragma once
// Running the bodies of stored programs ('G') and of functions made of
// statements ('H'): call levels, argument binding, program calls, Pause
// and its resumption, and a statement budget that ends runs that would
// not end by themselves.

#include <cstdint>
#include <string>

#include "backup/program/prg_statement.h"

// Runs folder\name (an empty folder is resolved for reading) with the
// argument text (the arguments as typed between the parentheses, token
// form). 0 when the program ended or stopped; 105 when it paused; else the
// error (every level is emptied and every in-use mark cleared).
int PrgRunProgram(const char* folder, const char* name, const char* argumentText);

// Continues the program that paused. 104 when there is no pause record
// or it does not fit the item it names.
int PrgResumeProgram();

// The engine's call of a function item: the argument list is a stored
// list in buffer (3,072 bytes), the result comes back there.
int PrgRunFunction(const char* folder, const char* name, std::uint8_t* buffer);

// At most `statements` statements per run (0: no limit); a run that
// reaches the limit ends with 1 (Break).
void PrgSetStatementBudget(std::uint64_t statements);
// Statements and function calls run since the last reset.
std::uint64_t PrgStatementsRun();
std::uint64_t PrgFunctionCallsRun();
void PrgResetRunCounters();

// Pause's part: the running item, the cursor's offset and the context
// saved in @APLWORK; returns 105.
int PrgPauseRun(const char* cursor, const PrgContext& context);

// True while a function body runs inside an engine evaluation.
bool PrgInsideFunction();
