/*
 * Hands the algebra engine one table of this application's four handlers.
 */
#include "backup/apps/main/prg_program_services.h"

#include "backup/algebra/kernel/eval/cas_program_services.h"
#include "backup/apps/main/prg_expression_call.h"
#include "backup/apps/main/prg_graph_tests.h"
#include "backup/apps/main/prg_status_error.h"

void PrgInstallProgramServices() {
  cas::ProgramServices services{};
  services.runFromExpression = PrgRunFromExpression;
  services.mcsStatusToError = PrgMcsStatusToError;
  // These forwarders look up the installed test at each call, so later graph installs still count.
  services.testPixel = PrgTestPixel;
  services.testPoint = PrgTestPoint;
  cas::InstallProgramServices(services);
}
