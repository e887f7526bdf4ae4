/*
 * Connects the program core to the layers below it at start and disconnects it at stop. The stop
 * reset is handed over first, so a start that breaks off later is still undone. Success is 1 here,
 * while the row registration it calls reports success as 0.
 */
#include "backup/program/prg_core_start.h"

#include "backup/algebra/kernel/eval/cas_program_services.h"
#include "backup/core/core_stop_resets.h"
#include "backup/framework/app_interface.h"
#include "backup/memstore/program/prg_function_store.h"
#include "backup/program/prg_define_function.h"
#include "backup/program/prg_command_table.h"
#include "backup/program/prg_core_commands.h"
#include "backup/program/prg_flow.h"
#include "backup/program/prg_runner.h"
#include "backup/program/prg_wait.h"
#include "backup/program/prg_graph_services.h"
#include "backup/program/prg_statement.h"
#include "backup/program/prg_status_error.h"

namespace {

// PrgGraph is asked at each call, not once at start, so graph services installed after the core
// has started are the ones these two tests reach.
int TestPixel(std::int16_t column, std::int16_t row) { return PrgGraph().TestPixel(column, row); }
int TestPoint(const BcdReal& x, const BcdReal& y) { return PrgGraph().TestPoint(x, y); }

void StopProgramCore() {
  PrgResetCommandTable();
  TokSetFunctionDefiner(nullptr);
  cas::ResetProgramServices();
}

}  // namespace

int PrgStartProgramCore() {
  if (SysAddStopReset(StopProgramCore) == 0) return 0;
  PrgResetCommandTable();
  PrgInstallFlowHandlers();
  PrgSetWaitHandler(PrgWaitSeconds);
  if (PrgRegisterCoreCommands() != 0) return 0;
  cas::ProgramServices services{};
  services.runFromExpression = PrgRunFunction;
  services.mcsStatusToError = PrgMcsStatusToError;
  services.testPixel = TestPixel;
  services.testPoint = TestPoint;
  cas::InstallProgramServices(services);
  TokSetFunctionDefiner(PrgDefineFunction);
  AppServices app{};
  app.CasExecuteStatementText = PrgRunCommandLine;
  return FwInstallAppServices(app);
}
