// The number table's program commands.

#include "backup/apps/tables/table/table_program_commands.h"

#include "backup/apps/graph/program/graph_program_draw.h"
#include "backup/apps/graph/window/graph_window.h"
#include "backup/apps/tables/table/number_table_generator.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/program/prg_command_table.h"
#include "backup/program/prg_errors.h"

namespace {

// Three program statements around the number table: one opens the table window, two draw the
// table's points through the graph window. Each skips past its own statement first, then returns
// 0, an error code, or prg::kSilent when no window or drawing came about. The stored table is
// deleted before the window opens, so a newly built table window finds no old item to take over.
int DispFTableCommand(const char** cursor) {
  PrgSkipStatement(cursor);
  McsDeleteItem("system", "\xE4\x2F");
  return AppOpenWindow(3102, nullptr, 1) != nullptr ? 0 : prg::kSilent;
}

// The table generated afresh from the selected functions, then drawn by
// the graph window as its recorded drawing (so that Cls repeats it).
int DrawTableGraph(const char** cursor, int request) {
  PrgSkipStatement(cursor);
  NumberTableGenerator table;
  table.CollectSources();
  // Without sources the command ends with 49, the code TableWindow::Regenerate also uses for that
  // case.
  if (table.SourceCount() == 0) return 49;
  if (const int code = table.Generate(); code != 0) return code;
  GraphWindow* w = GraphWindowForProgram();
  if (w == nullptr || GraphPrepareForProgram(w) != 0) return prg::kSilent;
  w->SetProgramDrawId(static_cast<std::uint16_t>(request));
  return w->ClearScreen() != 0 ? prg::kSilent : 0;
}

int DrawFTGConCommand(const char** cursor) { return DrawTableGraph(cursor, 3109); }
int DrawFTGPlotCommand(const char** cursor) { return DrawTableGraph(cursor, 3110); }

const PrgNamedCommand kTableRows[] = {
    {"DispFTable", DispFTableCommand},
    {"DrawFTGCon", DrawFTGConCommand},
    {"DrawFTGPlot", DrawFTGPlotCommand},
};

}  // namespace

int TableStartProgramCommands() {
  // The core answers 0 for success, which becomes 1 here.
  return PrgRegisterNamedCommands(kOwnerGraph, kTableRows, static_cast<int>(sizeof kTableRows / sizeof kTableRows[0])) ==
                 0
             ? 1
             : 0;
}
