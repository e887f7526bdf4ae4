// The handler table: built for each engine from the opcode list, filled by
// the parts of the engine as it starts. Kinds whose handlers are not built
// stay in the table by name only, so that dispatching them raises an error
// naming the command instead of passing the node on as if it were a value.

#include "backup/algebra/kernel/eval/cas_dispatch_table.h"

#include <cstdio>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_opcode.h"
#include "backup/algebra/kernel/engine/engine.h"

namespace cas {
namespace {

// Names for the opcodes without a printed command name.
struct Label {
  std::uint8_t opcode;
  const char* name;
};
constexpr Label kLabels[] = {
    {kOpFactorial, "factorial"},      {kOpEqual, "equation"},        {kOpLess, "inequality"},
    {kOpGreater, "inequality"},       {kOpLessEqual, "inequality"},  {kOpGreaterEqual, "inequality"},
    {kOpAnd, "and"},                  {kOpOr, "or"},                 {kOpXor, "xor"},
    {kOpWith, "with"},                {kOpMatrix, "matrix"},         {kOpNotEqual, "not-equal"},
    {kOpDegreeMark, "degree mark"},   {kOpRadianMark, "radian mark"}, {kOpDegreeMarkInExponent, "degree mark"},
    {kOpRadianMarkInExponent, "radian mark"}, {kOpPostfixPercent, "% sign"}, {kOpDEigVc, "deigvc"},
};

// The modes that handlers taking one are called with.
struct Mode {
  std::uint8_t opcode;
  int mode;
};
constexpr Mode kModes[] = {
    {kOpElement, 0}, {kOpFactor, 1}, {kOpFMin, 1}, {kOpFMax, 0}, {kOpCompleteSqr, 1},
};

const char* PrintedName(std::uint8_t opcode) {
  switch (opcode) {
#define CAS_OPCODE_NAME_CASE(enumerator, code, text, owner, state) \
  case code:                                                       \
    return text;
    CAS_OPCODE_LIST(CAS_OPCODE_NAME_CASE)
#undef CAS_OPCODE_NAME_CASE
    default:
      return nullptr;
  }
}

const char* MissingName(std::uint8_t opcode) {
  for (const Label& label : kLabels)
    if (label.opcode == opcode) return label.name;
  const char* printed = PrintedName(opcode);
  return printed != nullptr ? printed : "command";
}

HandlerEntry& EntryToRegister(Engine& engine, std::uint8_t opcode) {
  if (CasOpcodeOwner(opcode) == CasOwner::kNone || !CasOpcodeBuilt(opcode)) {
    char text[96];
    std::snprintf(text, sizeof text, "a handler was registered for opcode %u, which the opcode list marks unowned or Todo",
                  static_cast<unsigned>(opcode));
    FatalInternalError(text);
  }
  HandlerEntry& entry = engine.handlers->entries[opcode];
  entry.missingName = nullptr;
  return entry;
}

}  // namespace

std::unique_ptr<HandlerTable> NewHandlerTable() {
  auto table = std::make_unique<HandlerTable>();
  for (unsigned op = 0; op < 256; ++op) {
    if (CasOpcodeOwner(op) == CasOwner::kNone) continue;
    table->entries[op].missingName = MissingName(static_cast<std::uint8_t>(op));
  }
  for (const Mode& mode : kModes) table->entries[mode.opcode].mode = mode.mode;
  return table;
}

void CheckBuiltHandlers(const HandlerTable& table) {
  for (unsigned op = 0; op < 256; ++op) {
    if (CasOpcodeOwner(op) == CasOwner::kNone || !CasOpcodeBuilt(op) || table.entries[op].HasHandler()) continue;
    char text[96];
    std::snprintf(text, sizeof text, "opcode %u is marked built but no handler registered for it", op);
    FatalInternalError(text);
  }
}

void RegisterHandler(Engine& engine, std::uint8_t opcode, Handler handler) {
  EntryToRegister(engine, opcode).handler = handler;
}

void RegisterModeHandler(Engine& engine, std::uint8_t opcode, ModeHandler handler) {
  EntryToRegister(engine, opcode).handlerWithMode = handler;
}

bool HandlerRegistered(std::uint8_t opcode) { return HandlerFor(opcode).HasHandler(); }

const HandlerEntry& HandlerFor(std::uint8_t opcode) { return TheEngine().handlers->entries[opcode]; }

CasNode* CallHandler(const HandlerEntry& entry, CasNode* node) {
  if (entry.handler != nullptr) return entry.handler(node);
  if (entry.handlerWithMode != nullptr) return entry.handlerWithMode(node, entry.mode);
  char text[32];
  std::snprintf(text, sizeof text, "No %s yet", entry.missingName != nullptr ? entry.missingName : "command");
  CasRaiseErrorText(text);
}

}  // namespace cas
