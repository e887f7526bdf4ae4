// The summary table's program command.

#include "backup/apps/tables/summary/summary_program_commands.h"

#include <cstdint>

#include "backup/apps/tables/summary/summary_table.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/framework/windows/app_work_window.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/program/prg_command_table.h"
#include "backup/program/prg_errors.h"
#include "backup/widgets/gui_message.h"

namespace {

constexpr int kSummaryWindowRequest = 218;
constexpr int kSummaryBuildRequest = 3103;

// The table is thrown away first, so the window builds it from the
// selected function as it is now; a window that cannot open or build
// (its error already shown) answers silently.
int DispSmryTblCommand(const char** cursor) {
  PrgSkipStatement(cursor);
  McsDeleteItem("system", kSummaryItem);
  AppWorkWindow* w = AppOpenWindow(kSummaryWindowRequest, nullptr, 1);
  if (w == nullptr) return prg::kSilent;
  GuiMessage m(static_cast<std::uint16_t>(kSummaryBuildRequest * 16 + 136), w);
  m.code = kSummaryBuildRequest;
  return w->Message(m) == 0 ? 0 : prg::kSilent;
}

const PrgNamedCommand kSummaryRows[] = {
    {"DispSmryTbl", DispSmryTblCommand},
};

}  // namespace

int SummaryStartProgramCommands() {
  return PrgRegisterNamedCommands(kOwnerGraph, kSummaryRows,
                                  static_cast<int>(sizeof kSummaryRows / sizeof kSummaryRows[0])) == 0
             ? 1
             : 0;
}
