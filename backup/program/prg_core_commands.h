#pragma once
// The command rows the program core answers for, gathered from the
// command modules. Each module hands its registrations here.

#include "backup/program/prg_command_table.h"

// Registers every core handler; 0, or 1 when a row is not the core's.
int PrgRegisterCoreCommands();

// The registrations of each command module.
int PrgStringCommandRows(const PrgNamedCommand** rows);
int PrgFolderCommandRows(const PrgNamedCommand** rows);
int PrgDefinitionCommandRows(const PrgNamedCommand** rows);
int PrgSetupCommandRows(const PrgNamedCommand** rows);
int PrgIoCommandRows(const PrgNamedCommand** rows);
int PrgComCommandRows(const PrgNamedCommand** rows);
