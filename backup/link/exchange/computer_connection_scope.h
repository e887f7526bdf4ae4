#pragma once
// Internal to the PC endpoint: the progress scope every operation runs in.

#include "backup/link/exchange/computer_connection.h"

namespace computer_connection_detail {

// Runs an operation inside the record's progress scope; marks it
// successful when the operation returns 1. An exception counts as failure.
template <class Body>
int inProgressScope(TransferRecord& record, Body body) {
  auto& host = linkproto::CurrentLinkHost();
  host.EnterProgressScope(record.dialog);
  int result = 0;
  try {
    result = body();
  } catch (...) {
    result = 0;
  }
  host.LeaveProgressScope(record.dialog, result == 1);
  return result;
}

}  // namespace computer_connection_detail
