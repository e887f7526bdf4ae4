// The frame every exchange operation of the calculator endpoint runs in:
// the progress scope, the connected check and the rule that tells the
// calculator with control 0 that an operation ended early.
#include "backup/link/protocol/link_limits.h"
#include "backup/link/protocol/link_protocol.h"
#include "backup/link/protocol/link_state.h"

int CalculatorConnection::runOperation(TransferRecord& record, const std::function<Outcome()>& body) {
  host().EnterProgressScope(record.dialog);
  Outcome outcome;
  if (connected_) {
    outcome = body();
    applyCancelRule(outcome);
  }
  host().LeaveProgressScope(record.dialog, outcome.result == 1);
  return outcome.result;
}

void CalculatorConnection::applyCancelRule(const Outcome& outcome) {
  const bool send = outcome.result == 0 ? !outcome.sentCancel : (ExchangeCancelFlag != 0 || outcome.passedOver);
  if (send) LinkSendControl(linkproto::kCtlCancel);
}
