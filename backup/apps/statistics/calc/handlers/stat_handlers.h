#pragma once
// The statistics command handlers of the program language's command table
// and the start call that registers them.

#include "backup/program/prg_command_table.h"

namespace statcmd {

// The calculation, graph-setting, sort and list editor commands (21 rows).
const PrgNamedCommand* StatCalcHandlers(int* count);
// The tests, intervals and distributions (32 rows).
const PrgNamedCommand* StatTestHandlers(int* count);

}  // namespace statcmd

// Registers every statistics handler in the command table (after the
// program core's start); 1 on success, 0 when a row cannot be registered.
int StatStartProgramCommands();
