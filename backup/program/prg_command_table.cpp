/*
 * Connects command codes to the functions that carry them out. The fixed rows supply each code's
 * name and owner, and a parallel static array, indexed by code minus the first table code, holds
 * the handlers. Applications fill the array by code or by name, and PrgRunTableCommand consults
 * the owner first and the handler second.
 */
#include "backup/program/prg_command_table.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "backup/algebra/kernel/engine/engine.h"
#include "backup/program/prg_errors.h"
#include "backup/program/prg_scan.h"

namespace {

// Returned as a reference to the whole array, so the reset loop can run over it; 0xE82B, for
// example, uses slot 2.
PrgCommandHandler (&Handlers())[kPrgCommandSlots] {
  static PrgCommandHandler handlers[kPrgCommandSlots] = {};
  return handlers;
}

bool InTable(std::uint16_t code) { return code >= kPrgFirstTableCode && code <= kPrgLastTableCode; }

}  // namespace

// The text goes through "%s", so a percent sign in it is printed as it stands; text too long for
// the buffer is cut.
int PrgOwnTextError(const char* text) {
  std::snprintf(cas::TheEngine().errorMessage, kCasErrorMessageBytes, "%s", text);
  return prg::kOwnText;
}

int PrgSkipStatement(const char** cursor) {
  int length = 0;
  prg::ScanToTerminator(*cursor, prg::kScanPlain, &length);
  *cursor += length;
  return 0;
}

int PrgRegisterCommands(PrgCommandOwner owner, const PrgCommandRegistration* rows, int count) {
  // All rows are checked before the first is stored, so a bad code or a foreign owner leaves the
  // table unchanged.
  for (int i = 0; i < count; ++i) {
    if (!InTable(rows[i].code)) return 1;
    if (PrgCommandRows()[rows[i].code - kPrgFirstTableCode].owner != owner) return 1;
  }
  for (int i = 0; i < count; ++i) Handlers()[rows[i].code - kPrgFirstTableCode] = rows[i].handler;
  return 0;
}

int PrgRegisterGraphCommands(const PrgCommandRegistration* rows, int count) {
  return PrgRegisterCommands(kOwnerGraph, rows, count);
}

int PrgRegisterStatisticsCommands(const PrgCommandRegistration* rows, int count) {
  return PrgRegisterCommands(kOwnerStatistics, rows, count);
}

// An empty name never matches, even against a row whose name is empty; 0 can mean "not found"
// because table codes start at 0xE829.
std::uint16_t PrgCommandCode(const char* name) {
  for (int i = 0; i < kPrgCommandSlots; ++i)
    if (name[0] != 0 && std::strcmp(PrgCommandRows()[i].name, name) == 0) return PrgCommandRows()[i].code;
  return 0;
}

int PrgRegisterNamedCommands(PrgCommandOwner owner, const PrgNamedCommand* rows, int count) {
  std::vector<PrgCommandRegistration> coded;
  for (int i = 0; i < count; ++i) {
    const std::uint16_t code = PrgCommandCode(rows[i].name);
    if (code == 0) return 1;
    coded.push_back({code, rows[i].handler});
  }
  return PrgRegisterCommands(owner, coded.data(), count);
}

PrgCommandHandler PrgCommandHandlerOf(std::uint16_t code) {
  return InTable(code) ? Handlers()[code - kPrgFirstTableCode] : nullptr;
}

int PrgRunTableCommand(std::uint16_t code, const char** cursor) {
  if (!InTable(code)) return prg::kSyntax;
  const PrgCommandRow& row = PrgCommandRows()[code - kPrgFirstTableCode];
  if (row.owner == kOwnerNone) return prg::kSyntax;
  // Skipped rows return before the handler lookup, so a handler registered for one would not run.
  if (row.owner == kOwnerSkip) return PrgSkipStatement(cursor);
  if (const PrgCommandHandler handler = Handlers()[code - kPrgFirstTableCode]; handler != nullptr)
    return handler(cursor);
  char text[48];
  std::snprintf(text, sizeof text, "No %s yet", row.name);
  return PrgOwnTextError(text);
}

// After this, core, graph and statistics commands report "No ... yet" until they are registered
// again.
void PrgResetCommandTable() {
  for (PrgCommandHandler& handler : Handlers()) handler = nullptr;
}
