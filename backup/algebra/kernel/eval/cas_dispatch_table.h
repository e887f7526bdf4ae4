#pragma once
// Internal to the dispatcher: the handler of every opcode that has one, one
// table per engine. A handler takes over its node (operands already
// evaluated) and returns the node's value. Handlers that take a mode
// argument get it from their entry. An entry without a function names a
// command whose handler is not built yet (a Todo row of the opcode list):
// dispatching it raises an error that names the command.

#include <array>
#include <cstdint>
#include <memory>

#include "backup/algebra/kernel/eval/cas_handlers.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {

struct HandlerEntry {
  Handler handler = nullptr;
  ModeHandler handlerWithMode = nullptr;
  int mode = 0;
  // The command's name for the error raised while its handler is missing;
  // null for opcodes that the dispatcher returns unchanged.
  const char* missingName = nullptr;

  bool HasHandler() const { return handler != nullptr || handlerWithMode != nullptr; }
  bool Dispatched() const { return HasHandler() || missingName != nullptr; }
};

struct HandlerTable {
  std::array<HandlerEntry, 256> entries{};
};

// A table with no handlers yet: each kind that the opcode list gives to a
// part of the engine names itself as missing until its handler registers.
std::unique_ptr<HandlerTable> NewHandlerTable();

// Hard internal error when a kind marked built has no handler in the table.
void CheckBuiltHandlers(const HandlerTable& table);

const HandlerEntry& HandlerFor(std::uint8_t opcode);

// Calls the entry's handler with its mode; a missing handler raises 200
// with the text "No <name> yet".
CasNode* CallHandler(const HandlerEntry& entry, CasNode* node);

}  // namespace cas
