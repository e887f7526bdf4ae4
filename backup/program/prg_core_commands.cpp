/*
 * Collects the rows of six command modules in turn and registers them under the core's owner mark,
 * stopping with 1 at the first refused module.
 */
#include "backup/program/prg_core_commands.h"

int PrgRegisterCoreCommands() {
  using RowsOf = int (*)(const PrgNamedCommand**);
  constexpr RowsOf kModules[] = {PrgStringCommandRows, PrgFolderCommandRows, PrgDefinitionCommandRows,
                                 PrgSetupCommandRows, PrgIoCommandRows, PrgComCommandRows};
  for (const RowsOf module : kModules) {
    const PrgNamedCommand* rows = nullptr;
    const int count = module(&rows);
    if (PrgRegisterNamedCommands(kOwnerCore, rows, count) != 0) return 1;
  }
  return 0;
}
