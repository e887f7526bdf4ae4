#pragma once
// The command table: one handler per command code 0xE829 to 0xE921. The
// program core registers its rows at start; the graph and statistics
// applications register theirs by their own start calls, after the core's.
// A row nobody registered answers 200 with "No <command> yet"; a skipped
// row moves past the statement; the last code (no command) answers 2.
// Rows go back to unregistered at core stop.

#include <cstdint>

#include "backup/program/prg_command_rows.h"

// A handler takes the cursor just after the command token and returns a
// program error number, leaving the cursor on the statement's terminator.
using PrgCommandHandler = int (*)(const char** cursor);

struct PrgCommandRegistration {
  std::uint16_t code;
  PrgCommandHandler handler;
};

// Registers handlers for rows of one owner. 0, or 1 when a code lies
// outside the table or its row belongs to another owner (nothing is
// registered then: a start-up that gets 1 must stop).
int PrgRegisterCommands(PrgCommandOwner owner, const PrgCommandRegistration* rows, int count);

// The same by command name (the row's name in the table); 1 also for a
// name no row has.
struct PrgNamedCommand {
  const char* name;
  PrgCommandHandler handler;
};
int PrgRegisterNamedCommands(PrgCommandOwner owner, const PrgNamedCommand* rows, int count);

// The code of the row with this name, 0 when none.
std::uint16_t PrgCommandCode(const char* name);

// The start calls of the applications above the program core.
int PrgRegisterGraphCommands(const PrgCommandRegistration* rows, int count);
int PrgRegisterStatisticsCommands(const PrgCommandRegistration* rows, int count);

// Runs the row of code (0xE829 to 0xE921): its handler, the skip for a
// skipped row, 200 "No <name> yet" for an unregistered row, 2 for the code
// without a command.
int PrgRunTableCommand(std::uint16_t code, const char** cursor);

// The handler of a row, null when none is registered.
PrgCommandHandler PrgCommandHandlerOf(std::uint16_t code);

// Every row back to unregistered (core stop).
void PrgResetCommandTable();

// Moves the cursor to the statement's terminator; 0.
int PrgSkipStatement(const char** cursor);

// The engine's own-text answer: the text is kept as the message of code
// 200 and 200 returned.
int PrgOwnTextError(const char* text);
