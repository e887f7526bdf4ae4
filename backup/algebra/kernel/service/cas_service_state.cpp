// Resets of the per-command state that the applications call between
// commands, and the pool resets they are allowed to ask for.

#include "backup/algebra/calculus/cas_const_counters.h"
#include "backup/algebra/kernel/print/cas_display.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/parse/cas_parse.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/simplify/canonical/cas_infinite_power.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/cas_simplify_flags.h"

// Puts the per-command flags and counters back to their starting values and passes pool resets on
// to the engine. The two constant counters restart at 1, the flags at 0. EvalTextWork calls this
// reset between parsing and evaluation.
void CasResetCommandState() {
  CasSetFactorActive(0);
  CasSetProductSortMode(0);
  CasSetProductRestart(0);
  CasSetIndeterminateOneFlag(0);
  CasClearExpandFlag();
  CasSetDisplayAssist(0);
  CasSetConstCounter(1);
  CasSetConstnCounter(1);
  CasSetSolveAnsweredNone(0);
}

void CasStartAssistCommand() {
  // Has to come first: the reset turns assistant display off, and would undo the setting made
  // below.
  CasResetCommandState();
  CasSetParserVariant(kCasParseAssistant);
  CasSetDisplayAssist(1);
  CasSetAssistMode(1);
}

// A stored result from CasEvalText is a pool block, so the application must be done with it before
// calling this.
void CasAppResetPool() { CasResetPool(); }

void CasAppResetPoolNoClear() { CasResetPoolNoFill(); }
